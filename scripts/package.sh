#!/usr/bin/env bash
# Builds the Debian package in build-deb/ and checks what it installs.
#
#   scripts/package.sh            build varnoke_VERSION_ARCH.deb (in build-deb/), then check it
#   scripts/package.sh --check    only check: install into a temporary prefix and run the
#                                 validators on the files there, and lintian on the package
#
# The build uses Debian's hardening flags (dpkg-buildflags) and the prefix /usr; the package's
# dependencies come from dpkg-shlibdeps. The checks: desktop-file-validate on the desktop entry,
# appstreamcli validate --no-net on the AppStream file, systemd-analyze verify on the user
# units, lintian on the package (no error allowed). Installs with apt-get what it needs and is
# missing (through sudo when not root), beside what scripts/deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
check_only=0
[ "${1:-}" = "--check" ] && check_only=1

scripts/deps.sh dpkg-dev file lintian desktop-file-utils appstream systemd man-db

if [ "$check_only" -eq 0 ]; then
  # CMake reads CXXFLAGS and LDFLAGS from the environment; the preprocessor's flags go with them.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  eval "$(dpkg-buildflags --export=sh)"
  export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
  cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DVARNOKE_BENCH=OFF
  cmake --build build-deb
  rm -f build-deb/varnoke_*.deb
  (cd build-deb && cpack -G DEB)
fi
deb=$(ls build-deb/varnoke_*.deb)
echo "== $deb"
dpkg-deb --field "$deb"

failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "$what: passed"
  else
    echo "$what: FAILED" >&2
    failed=1
  fi
}

# What the package installs, unpacked into a temporary folder: the validators read it there.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
check "desktop-file-validate" desktop-file-validate "$root"/usr/share/applications/*.desktop
check "appstreamcli validate" appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
# The units name the installed executable and the manual page: point both at the unpacked copy.
units=$(mktemp -d -p "$root")
for unit in "$root"/usr/lib/systemd/user/varnoke-bind.*; do
  sed "s|/usr/bin/|$root/usr/bin/|" "$unit" > "$units/$(basename "$unit")"
done
check "systemd-analyze verify" env MANPATH="$root/usr/share/man:" systemd-analyze verify "$units"/*
# Lintian's errors fail the check; its warnings are listed.
lintian_out=$(lintian --tag-display-limit 0 "$deb" || true)
[ -n "$lintian_out" ] && echo "$lintian_out"
check "lintian (no errors)" bash -c '! grep -q "^E:" <<< "$1"' _ "$lintian_out"
exit "$failed"
