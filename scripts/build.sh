#!/usr/bin/env bash
# Configures and builds into build/ (packages installed first when missing), with the compile
# database that scripts/lint.sh reads. Arguments are passed to the configure (scripts/test.sh
# passes -DVARNOKE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@"
cmake --build build
