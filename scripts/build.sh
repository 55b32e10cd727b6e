#!/usr/bin/env bash
# Configures and builds into build/ (packages installed first when missing). Arguments are
# passed to the configure (scripts/test.sh passes -DVARNOKE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build
