#!/usr/bin/env bash
# Fails when a source in src/ includes a header of a layer above its own (CONTRIBUTING.md has the
# map), or a Qt module's header other than QtCore's in a QtCore-only layer. Reads every
# #include <dir/...> and #include "..." and names the file and line of each include that goes
# against the map. A folder under src/ that is on no layer fails too, so that a new one is placed
# on the map before it is used.
#
#   scripts/check-layers.sh [ROOT]     ROOT: the tree to check (default: this checkout)
#
# Windows and shared widget parts may sit directly in src/ui/ (a tree not yet split) or in
# src/ui/forms/ and src/ui/widgets/. A file directly in src/ui/ stands where the windows do: it
# may include the widget parts, and they may not include it.
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2
[ -d src ] || { echo "check-layers: no src/ in $root" >&2; exit 2; }

# layer_of PATH sets `layer` to the layer of PATH (relative to src/), empty when it is on none.
layer_of() {
  case "$1" in
    model/*) layer=model ;;
    bind/*) layer=bind ;;
    guess/*) layer=guess ;;
    ui/logic/*) layer=ui/logic ;;
    ui/widgets/*) layer=ui/widgets ;;
    ui/forms/*) layer=ui/forms ;;
    ui/*) layer=ui ;; # windows and widget parts of a tree not yet split: the windows' place
    cli/*) layer=cli ;;
    app/*) layer=app ;;
    tools/*) layer=tools ;;
    *) layer="" ;;
  esac
}

# The layers each layer may include, its own among them.
declare -A allowed=(
  [model]="model"
  [bind]="model bind"
  [guess]="model bind guess"
  [ui/logic]="model bind guess ui/logic"
  [ui/widgets]="model bind guess ui/logic ui/widgets"
  [ui/forms]="model bind guess ui/logic ui/widgets ui/forms ui"
  [ui]="model bind guess ui/logic ui/widgets ui/forms ui"
  [cli]="model bind guess cli"
  [app]="model bind guess ui/logic ui/widgets ui/forms ui app"
  [tools]="model tools"
)

# The layers that build on QtCore alone. Their libraries link no other Qt module, so <QWidget>
# does not compile there, but <QtWidgets/QWidget> would, through Qt's shared include folder.
core_only=" model bind guess ui/logic cli tools "

# normalize PATH sets `normal` to PATH without its "." and ".." steps (the file need not exist).
normalize() {
  local IFS=/ part
  local -a out=()
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  normal="${out[*]}"
}

failed=0
checked=0
mapfile -d '' -t files < <(find src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print0 | sort -z)
for file in "${files[@]}"; do
  layer_of "${file#src/}"
  if [ -z "$layer" ]; then
    echo "$file: on no layer of the map (CONTRIBUTING.md); place its folder there first" >&2
    failed=1
  fi
done
[ ${#files[@]} -gt 0 ] || { echo "check-layers: no sources in src/" >&2; exit 2; }

include_pattern='^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
for file in "${files[@]}"; do
  rel=${file#src/}
  layer_of "$rel"
  from=$layer
  [ -n "$from" ] || continue
  dir=${rel%/*}
  while IFS= read -r line; do
    [[ $line =~ $include_pattern ]] || continue
    number=${BASH_REMATCH[1]}
    quote=${BASH_REMATCH[2]}
    name=${BASH_REMATCH[3]}
    if [[ $core_only == *" $from "* && $name =~ ^Qt[[:alnum:]]+/ && $name != QtCore/* ]]; then
      echo "$file:$number: $from builds on QtCore alone ($name)" >&2
      failed=1
      continue
    fi
    # A quoted name is looked for beside the file first, then (as any name) through src/;
    # generated headers such as model/version.h are known by their folder. Anything else is a
    # system or Qt header.
    normal=""
    if [ "$quote" = '"' ] && [ -e "src/$dir/$name" ]; then
      normalize "$dir/$name"
    else
      normalize "$name"
      layer_of "$normal"
      [ -e "src/$name" ] || [ -n "$layer" ] || normal=""
    fi
    [ -n "$normal" ] || continue
    checked=$((checked + 1))
    layer_of "$normal"
    if [ -z "$layer" ]; then
      echo "$file:$number: includes $normal, which is on no layer of the map" >&2
      failed=1
    elif [[ " ${allowed[$from]} " != *" $layer "* ]]; then
      echo "$file:$number: $from may not include $layer ($normal)" >&2
      failed=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
done

if [ "$failed" -ne 0 ]; then
  echo "check-layers: an include goes against the layer map (CONTRIBUTING.md)" >&2
  exit 1
fi
echo "check-layers: $checked project includes follow the layer map"
