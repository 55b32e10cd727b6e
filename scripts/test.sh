#!/usr/bin/env bash
# Builds everything and runs every test, then a short fixed run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
scripts/fuzz.sh --bounded
