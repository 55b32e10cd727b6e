#!/usr/bin/env bash
# Installs the build into a temporary prefix (cmake --install) and checks what lands there: every
# file, the executables and the units naming the prefix, the manual and its link. The desktop
# entry, the AppStream file and the units also go through their validators when those are
# installed (scripts/package.sh installs them).
#
#   check-install.sh BUILD_DIR VERSION APP_ID
set -uo pipefail
build=$1
version=$2
app_id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if ! log=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
  echo "$log"
  fail "cmake --install"
  exit 1
fi

expected=(
  bin/varnoke bin/varnoke-cli
  share/varnoke/varnoke.txt share/doc/varnoke/varnoke.txt share/doc/varnoke/copyright
  share/doc/varnoke/changelog.gz
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
  share/man/man1/varnoke.1.gz share/man/man1/varnoke-cli.1.gz
  lib/systemd/user/varnoke-bind.service lib/systemd/user/varnoke-bind.timer
  "share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done

# The executables run from the prefix, and what names them names the prefix.
out=$("$prefix/bin/varnoke-cli" --version 2>&1)
[ "$out" = "varnoke-cli $version" ] || fail "varnoke-cli --version said: $out"
desktop="$prefix/share/applications/$app_id.desktop"
grep -qx "Exec=$prefix/bin/varnoke" "$desktop" || fail "desktop entry: $(grep '^Exec=' "$desktop")"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry: $(grep '^Icon=' "$desktop")"
service="$prefix/lib/systemd/user/varnoke-bind.service"
grep -qx "ExecStart=$prefix/bin/varnoke-cli bind --all" "$service" || fail "service: $(grep '^ExecStart=' "$service")"
cmp -s "$prefix/share/doc/varnoke/varnoke.txt" "$prefix/share/varnoke/varnoke.txt" ||
  fail "share/doc/varnoke/varnoke.txt is not the manual"
for page in varnoke varnoke-cli; do
  gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "man page $page is not gzip"
done

validate() { # name, command...
  local name=$1
  shift
  if "$@"; then echo "$name: passed"; else fail "$name"; fi
}
if command -v desktop-file-validate > /dev/null; then
  validate desktop-file-validate desktop-file-validate "$desktop"
else
  echo "desktop-file-validate not installed: not run"
fi
if command -v appstreamcli > /dev/null; then
  validate "appstreamcli validate" appstreamcli validate --no-net --no-color \
    "$prefix/share/metainfo/$app_id.metainfo.xml"
else
  echo "appstreamcli not installed: not run"
fi
if command -v systemd-analyze > /dev/null; then
  validate "systemd-analyze verify" env MANPATH="$prefix/share/man:" systemd-analyze verify \
    "$prefix"/lib/systemd/user/varnoke-bind.*
else
  echo "systemd-analyze not installed: not run"
fi
[ "$failed" -eq 0 ] && echo "installed into a temporary prefix: every file in place"
exit "$failed"
