#!/usr/bin/env bash
# Builds the engine's tests with clang-14 and ThreadSanitizer in build-tsan/ and runs them
# (scripts/test.sh runs this). Any report fails the run. The tests are those that link no window
# code (CTest label `tsan`); scripts/tsan.supp covers what the sanitizer cannot follow inside
# Qt, which stays uninstrumented.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVARNOKE_WERROR=ON -DVARNOKE_TSAN=ON -DVARNOKE_BENCH=OFF > /dev/null
cmake --build build-tsan --target tsan_tests
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 exitcode=66 second_deadlock_stack=1 \
external_symbolizer_path=/usr/lib/llvm-14/bin/llvm-symbolizer"
# Half the cores: each sanitized test runs several threads of its own.
ctest --test-dir build-tsan -L tsan --output-on-failure -j "$(( ($(nproc) + 1) / 2 ))"
