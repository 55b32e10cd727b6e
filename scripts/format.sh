#!/usr/bin/env bash
# Formats the C++ sources with clang-format, or with --check lists the files that are not
# formatted and exits 1. The build's `format` and `check-format` targets call this.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = "--check" ] && check=1
clang_format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$clang_format" ]; then
  echo "format.sh: clang-format not found (apt-get install clang-format)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                       'fuzz/*.cpp' 'fuzz/*.h' 'bench/*.cpp' 'bench/*.h' | sort -u)
else
  mapfile -t files < <(find src tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
files=("${existing[@]}")
if [ "$check" = 1 ]; then
  bad=()
  for f in "${files[@]}"; do
    "$clang_format" --style=file --dry-run --Werror "$f" > /dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted (run scripts/format.sh or the build's format target):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
  fi
  echo "check-format: ${#files[@]} files formatted"
else
  "$clang_format" --style=file -i "${files[@]}"
fi
