#!/usr/bin/env bash
# Installs with apt-get what building and running need, when it is missing; with --test also
# what the test command needs beside (the sanitizers' and fuzzers' compiler, its runtime and
# symbolizer, clang-format, and man with the Japanese locale's sources for the manual pages'
# check); and the further packages a script names (scripts/deps.sh [--test] PACKAGE...).
# --list prints the packages instead of installing them.
set -euo pipefail
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk qt6-translations-l10n)
test_packages=(clang-14 libclang-rt-14-dev llvm-14 clang-format man-db groff-base locales
               clang-tidy-14 shellcheck)
packages=("${build_packages[@]}")
list=false
while [ $# -gt 0 ]; do
  case $1 in
    --test) packages+=("${test_packages[@]}") ;;
    --list) list=true ;;
    *) break ;;
  esac
  shift
done
packages+=("$@")
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
