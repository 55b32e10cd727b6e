#!/usr/bin/env bash
# Builds everything (warnings as errors), checks the formatting, lints (clang-tidy, shellcheck),
# runs every test, then the engine's tests under ThreadSanitizer, a short fixed run of each fuzz
# target, and last the Windows build with every test under wine (scripts/windows.sh --test).
# Says which phase failed and that the later ones did not run.
#
#   scripts/test.sh            every phase, as CI runs it
#   scripts/test.sh --quick    all but the Windows phase, for local work
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

phases=("build" "check-format" "lint" "unit and window tests" "ThreadSanitizer run" "fuzz runs"
        "Windows build and tests under wine")
run_phase() {
  local index=$1
  shift
  echo "== ${phases[$index]}"
  if ! "$@"; then
    echo "test.sh: phase \"${phases[$index]}\" failed." >&2
    local later=("${phases[@]:$((index + 1))}")
    if [ ${#later[@]} -gt 0 ]; then
      local joined
      joined=$(IFS=,; echo "${later[*]}")
      printf 'test.sh: not run: %s\n' "${joined//,/, }" >&2
    fi
    exit 1
  fi
}

# The build installs only what building and running need; the later phases need the rest.
run_phase 0 scripts/deps.sh --test
run_phase 0 scripts/build.sh -DVARNOKE_WERROR=ON
run_phase 1 cmake --build build --target check-format
run_phase 2 scripts/lint.sh
run_phase 3 ctest --test-dir build --output-on-failure -j "$(nproc)"
run_phase 4 scripts/tsan.sh
run_phase 5 scripts/fuzz.sh --bounded
if [ "$quick" -eq 1 ]; then
  echo "test.sh: every phase passed but \"${phases[6]}\" (--quick)."
  exit 0
fi
run_phase 6 scripts/windows.sh --test
echo "test.sh: every phase passed."
