#!/usr/bin/env bash
# Builds everything (warnings as errors), checks the formatting, runs every test, then the
# engine's tests under ThreadSanitizer, a short fixed run of each fuzz target, and last the
# Windows build with every test under wine (scripts/windows.sh --test). Says which phase failed
# and that the later ones did not run.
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

phases=("build" "check-format" "unit and window tests" "ThreadSanitizer run" "fuzz runs"
        "Windows build and tests under wine")
run_phase() {
  local index=$1
  shift
  echo "== ${phases[$index]}"
  if ! "$@"; then
    echo "test.sh: phase \"${phases[$index]}\" failed." >&2
    local later=("${phases[@]:$((index + 1))}")
    if [ ${#later[@]} -gt 0 ]; then
      printf 'test.sh: not run: %s\n' "$(IFS=,; echo "${later[*]}" | sed 's/,/, /g')" >&2
    fi
    exit 1
  fi
}

run_phase 0 scripts/build.sh -DVARNOKE_WERROR=ON
run_phase 1 cmake --build build --target check-format
run_phase 2 ctest --test-dir build --output-on-failure -j "$(nproc)"
run_phase 3 scripts/tsan.sh
run_phase 4 scripts/fuzz.sh --bounded
if [ "$quick" -eq 1 ]; then
  echo "test.sh: every phase passed but \"${phases[5]}\" (--quick)."
  exit 0
fi
run_phase 5 scripts/windows.sh --test
echo "test.sh: every phase passed."
