#!/usr/bin/env bash
# Builds Varnoke for 64-bit Windows on Debian, and tests it under wine.
#
#   scripts/windows.sh            the toolchain (when missing), the project in build-win/, and
#                                 build-win/varnoke-VERSION-win64.zip
#   scripts/windows.sh --test     the same, then every test under wine, then a bind of the
#                                 examples by varnoke-cli.exe compared with the Linux build's
#   scripts/windows.sh --toolchain   only the cross-built ICU and Qt
#
# Debian has no MinGW build of Qt or ICU, so both are cross-built from Debian's own source
# packages (apt-get source) into ~/.cache/varnoke/, in folders named by the versions of the
# compiler and the sources: built once, then reused. Qt 6.4 on Windows decodes Shift-JIS and
# EUC-JP only through ICU, so ICU is not optional. Installs with apt-get what it needs and is
# missing. VARNOKE_JOBS sets the parallel jobs (default: the cores, at most 8).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=build
case "${1:-}" in
  "") ;;
  --test) mode="test" ;;
  --toolchain) mode="toolchain" ;;
  *) echo "usage: scripts/windows.sh [--test|--toolchain]" >&2; exit 2 ;;
esac
jobs=${VARNOKE_JOBS:-$(nproc)}
[ "$jobs" -le 8 ] || jobs=8
triple=x86_64-w64-mingw32
cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnoke
log() { printf '== %s\n' "$*"; }
now() { date +%s; }

# Packages: the cross compiler, wine, the host Qt whose tools (moc, rcc, uic) the cross build
# uses, and what the two source builds need.
scripts/deps.sh g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 dpkg-dev \
  python3 zip unzip xvfb xauth fonts-noto-cjk

# apt-get source needs a deb-src entry: one that mirrors each of the system's own deb entries.
ensure_deb_src() {
  if apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    return
  fi
  local list=/etc/apt/sources.list.d/varnoke-src.sources
  log "adding deb-src entries ($list)"
  local entries=""
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    [ "$f" = "$list" ] && continue
    # Each stanza whose Types has deb, with Types: deb-src in its place.
    entries+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f")
    entries+=$'\n\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    local line
    while read -r line; do
      entries+="${line/#deb /deb-src }"$'\n'
    done < <(grep -E '^deb[[:space:]]' /etc/apt/sources.list || true)
  fi
  if grep -q '^Types:' <<<"$entries"; then
    printf '%s\n' "$entries" > "$list"
  else
    printf '%s\n' "$entries" > /etc/apt/sources.list.d/varnoke-src.list
  fi
  apt-get update
}

# The version of a source package that apt-get source would fetch, for the cache's key.
source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'
}

# Unpacks Debian's source of a package into $2 (once), and prints the source folder.
fetch_source() {
  local pkg=$1 dest=$2
  if [ ! -f "$dest/.fetched" ]; then
    rm -rf "$dest"
    mkdir -p "$dest"
    (cd "$dest" && apt-get source --download-only "$pkg" >/dev/null &&
       dpkg-source --no-check --no-copy -x ./*.dsc src >/dev/null)
    touch "$dest/.fetched"
  fi
  echo "$dest/src"
}

timings=()
timed() {
  local what=$1 start status=0
  shift
  start=$(now)
  "$@" || status=$?
  timings+=("$what: $(($(now) - start)) s")
  return "$status"
}

gcc_version=$("$triple-g++-posix" -dumpversion 2>/dev/null || echo none)
toolchain_dirs() {
  icu_version=$(source_version icu)
  qt_version=$(source_version qt6-base)
  icu_prefix="$cache/icu-${icu_version}-mingw-${gcc_version}"
  qt_prefix="$cache/qt-${qt_version}-icu-${icu_version}-mingw-${gcc_version}"
}

build_icu() {
  local work="$cache/work/icu-$icu_version" src
  src=$(fetch_source icu "$work")
  # ICU's cross build needs a build of its tools for this machine first.
  rm -rf "$work/host" "$work/cross"
  mkdir -p "$work/host" "$work/cross"
  (cd "$work/host" && "$src/source/configure" --disable-tests --disable-samples \
     --disable-extras --disable-icuio --disable-layoutex >/dev/null &&
     make -j"$jobs" >/dev/null)
  (cd "$work/cross" &&
     CC=$triple-gcc-posix CXX=$triple-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 \
     "$src/source/configure" --host="$triple" --with-cross-build="$work/host" \
       --prefix="$icu_prefix.part" --enable-shared --disable-static --disable-tests \
       --disable-samples --disable-extras --disable-icuio --disable-layoutex \
       --disable-tools >"$work/cross.log" 2>&1 &&
     make -j"$jobs" >>"$work/cross.log" 2>&1 && make install >>"$work/cross.log" 2>&1) ||
    { tail -40 "$work/cross.log" >&2; exit 1; }
  rm -rf "$icu_prefix"
  mv "$icu_prefix.part" "$icu_prefix"
  rm -rf "$work/host" "$work/cross"
}

build_qt() {
  local work="$cache/work/qt-$qt_version" src
  src=$(fetch_source qt6-base "$work")
  rm -rf "$work/build"
  mkdir -p "$work/build"
  # Only what the program and its tests link: Core, Gui, Widgets and Test. The host Qt in /usr
  # gives moc, rcc and uic. The source lacks the tablet headers, hence no tabletevent.
  local host_cmake_dir
  host_cmake_dir=$(dirname "$(dirname "$(readlink -f /usr/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake)")")
  (
    cd "$work/build"
    export VARNOKE_MINGW_PREFIXES="$icu_prefix"
    if ! "$src/configure" -prefix "$qt_prefix.part" -xplatform win32-g++ -qt-host-path /usr \
       -release -shared -no-opengl -no-feature-tabletevent -icu \
       -nomake examples -nomake tests -nomake benchmarks -nomake manual-tests \
       -nomake minimal-static-tests -no-pch \
       -no-feature-network -no-feature-sql -no-feature-xml -no-feature-dbus \
       -no-feature-printsupport -no-feature-concurrent -no-feature-testlib_selfcover \
       -no-feature-vulkan -no-feature-opengl -no-feature-sql-sqlite \
       -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz \
       -no-feature-gif -- \
       -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
       -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" -DICU_ROOT="$icu_prefix" \
       >"$work/configure.log" 2>&1; then
      tail -40 "$work/configure.log" >&2
      exit 1
    fi
    if ! cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1; then
      grep -B2 -A12 '^FAILED' "$work/build.log" | head -60 >&2
      exit 1
    fi
    cmake --install . >/dev/null
  )
  rm -rf "$qt_prefix"
  mv "$qt_prefix.part" "$qt_prefix"
  rm -rf "$work/build"
}

build_toolchain() {
  ensure_deb_src
  toolchain_dirs
  mkdir -p "$cache"
  if [ -f "$icu_prefix/lib/libicuuc.dll.a" ]; then
    log "ICU $icu_version: cached ($icu_prefix)"
  else
    log "ICU $icu_version: cross-building into $icu_prefix"
    timed "ICU" build_icu
  fi
  if [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    log "Qt $qt_version: cached ($qt_prefix)"
  else
    log "Qt $qt_version: cross-building into $qt_prefix"
    timed "Qt" build_qt
  fi
}

timed "toolchain" build_toolchain
if [ "$mode" = toolchain ]; then
  printf '%s\n' "${timings[@]}"
  exit 0
fi

build=$root/build-win
mingw_dlls=("/usr/lib/gcc/$triple/$gcc_version" "/usr/$triple/lib")
# A Unix path as a Windows program under wine sees it (drive Z: is the root).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# The crossing emulator: runs a Windows program of the build under wine, for CTest and for the
# build's own steps (the manual's CP932 copy). Wine hands a Windows program no Unix variable
# named QT_*, but passes WINEQT_* on under the name without WINE; without a console Qt Test logs
# to OutputDebugString unless QT_FORCE_STDERR_LOGGING is set.
write_launcher() {
  local winepath="" dir
  for dir in "$qt_prefix/bin" "$icu_prefix/bin" "${mingw_dlls[@]}"; do
    winepath+="$(winpath "$dir");"
  done
  mkdir -p "$build"
  cat > "$build/wine-run" <<LAUNCHER
#!/usr/bin/env bash
# Written by scripts/windows.sh: runs a program of this build under wine.
export WINEPREFIX='$build/wineprefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPATH='$winepath'
export VARNOKE_UNDER_WINE=1 QT_FORCE_STDERR_LOGGING=1 QT_PLUGIN_PATH='$(winpath "$qt_prefix/plugins")'
while IFS= read -r name; do
  case \$name in QT_*) export "WINE\$name=\${!name}" ;; esac
done < <(compgen -e)
# A wine service the program starts (the desktop, a console host) inherits its output and keeps
# it open after the program ends, and CTest would wait for it: the output goes through files,
# shown once the program is done.
out=\$(mktemp) err=\$(mktemp)
trap 'rm -f "\$out" "\$err"' EXIT
# Under wine a window test sometimes does not end (after a bind in the window: its main thread
# gone, a thread left waiting on the wine server). Once Qt Test's closing line has stood for
# 15 s, or the main thread has been gone that long, the program is ended; its totals, when it
# wrote them, give the status.
wine "\$@" >"\$out" 2>"\$err" </dev/null &
pid=\$!
stuck_for=0
while kill -0 "\$pid" 2>/dev/null; do
  if grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of ' "\$out" "\$err" ||
     [ "\$(ps -o stat= -p "\$pid" | cut -c1)" = Z ]; then
    stuck_for=\$((stuck_for + 1))
    if [ "\$stuck_for" -ge 150 ]; then
      kill -9 "\$pid"
      wait "\$pid" 2>/dev/null
      cat "\$out"
      cat "\$err" >&2
      echo "wine-run: the program did not end under wine; ended, its totals give the status" >&2
      grep -q '^Totals: .* 0 failed,' "\$out" "\$err" && exit 0
      exit 1
    fi
  fi
  sleep 0.1
done
status=0
wait "\$pid" || status=\$?
cat "\$out"
cat "\$err" >&2
exit "\$status"
LAUNCHER
  chmod +x "$build/wine-run"
}

# The wine services start with the first program and keep its output open, so a test would wait
# for them until its timeout: start the server and the prefix first, and stop them after.
wine_up() {
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null || true # one already running for the prefix serves as well
  wine wineboot --init >/dev/null 2>&1 || true
  # The desktop process starts with the first program that opens a window station.
  "$build/wine-run" cmd /c exit >/dev/null 2>&1 || true
}
wine_down() {
  WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
}

build_project() {
  write_launcher
  trap wine_down EXIT
  wine_up
  local host_cmake_dir
  host_cmake_dir=$(dirname "$(dirname "$(readlink -f /usr/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake)")")
  VARNOKE_MINGW_PREFIXES="$qt_prefix:$icu_prefix" cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt_prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-run" -DVARNOKE_WERROR=ON >/dev/null
  VARNOKE_MINGW_PREFIXES="$qt_prefix:$icu_prefix" cmake --build "$build" --parallel "$jobs"
  wine_down
  trap - EXIT
}

# The DLLs an executable or DLL loads that come from Qt, ICU or the MinGW runtime, and theirs.
dll_closure() {
  local -A seen=()
  local queue=("$@") file dll dir
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
      [ -n "${seen[$dll]:-}" ] && continue
      for dir in "$qt_prefix/bin" "$icu_prefix/bin" "${mingw_dlls[@]}"; do
        if [ -f "$dir/$dll" ]; then
          seen[$dll]=$dir/$dll
          queue+=("$dir/$dll")
          break
        fi
      done
    done < <("$triple-objdump" -p "$file" | awk '/DLL Name:/ { print $3 }')
  done
  printf '%s\n' "${seen[@]}"
}

make_zip() {
  local version name stage
  version=$(awk -F= '/^CMAKE_PROJECT_VERSION:/ { print $2 }' "$build/CMakeCache.txt")
  name=varnoke-$version-win64
  stage=$build/zip/$name
  rm -rf "$build/zip" "$build/$name.zip"
  mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
  cp "$build/varnoke.exe" "$build/varnoke-cli.exe" "$stage/"
  cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  local dll
  while read -r dll; do
    cp "$dll" "$stage/"
  done < <(dll_closure "$stage/varnoke.exe" "$stage/varnoke-cli.exe" "$stage/platforms/qwindows.dll" \
             "$stage/styles/qwindowsvistastyle.dll")
  "$triple-strip" "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
  # Qt's own Japanese translation (standard buttons, its dialogs). qt.conf points Qt at the
  # folder's own translations; plugins are found beside the executable.
  cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"
  printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' > "$stage/qt.conf"
  cp "$build/manual-cp932/varnoke.txt" "$stage/varnoke.txt"
  cp -r examples "$stage/examples"
  (cd "$build/zip" && zip -qr -X "../$name.zip" "$name")
  zip_file=$build/$name.zip
  log "$zip_file: $(du -h "$zip_file" | cut -f1) ($(du -sh "$stage" | cut -f1) unpacked)"
}

timed "project" build_project
timed "zip" make_zip
if [ "$mode" = build ]; then
  printf '%s\n' "${timings[@]}"
  exit 0
fi

# The four example boards bound by the Linux varnoke-cli and by varnoke-cli.exe under wine (its
# program directory and paths written as Windows users write them, with "\"): the output files
# must be the same bytes.
compare_examples_bind() {
  if [ ! -x build/src/varnoke-cli ]; then
    [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target varnoke-cli >/dev/null
  fi
  local work side
  work=$(mktemp -d)
  for side in linux windows; do
    mkdir -p "$work/$side/home" "$work/$side/bbs"
    cp -r examples/tcup examples/minibbs-v8 examples/aaa-type-a examples/waidonetto "$work/$side/bbs/"
    local base=$work/$side/bbs
    [ "$side" = windows ] && base=$(winpath "$base")
    local sep=/
    [ "$side" = windows ] && sep="\\"
    scripts/example-bbs-list.sh "$base" "$sep" > "$work/$side/home/bbs.lst"
  done
  build/src/varnoke-cli bind --home "$work/linux/home" --all > "$work/linux.out"
  "$build/wine-run" "$build/varnoke-cli.exe" bind --home "$(winpath "$work/windows/home")" --all \
    > "$work/windows.out"
  local failed=0 name
  for name in garden.html train.html kitchen.html books.html; do
    if [ ! -s "$work/windows/bbs/$name" ] || ! cmp "$work/linux/bbs/$name" "$work/windows/bbs/$name"; then
      echo "windows.sh: $name differs from the Linux bind" >&2
      failed=1
    fi
  done
  if [ "$failed" -ne 0 ]; then
    cat "$work/windows.out" >&2
  else
    log "the examples bound by varnoke-cli.exe are the Linux bind's bytes"
  fi
  rm -rf "$work"
  return "$failed"
}

run_tests() {
  trap wine_down EXIT
  wine_up
  local status=0
  # Wine's programs are heavy: half the jobs, at least one. A window test that wine left
  # without its totals (wine-run) runs once more.
  ctest --test-dir "$build" --output-on-failure -j "$(((jobs + 1) / 2))" --repeat until-pass:2 || status=1
  compare_examples_bind || status=1
  wine_down
  trap - EXIT
  return "$status"
}

test_status=0
timed "tests under wine" run_tests || test_status=1
printf '%s\n' "${timings[@]}"
[ "$test_status" -eq 0 ] # the script's status
