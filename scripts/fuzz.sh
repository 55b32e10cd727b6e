#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ (clang-14, libFuzzer, ASan + UBSan) and runs them.
#
#   scripts/fuzz.sh --bounded            every target for a short, fixed run from the seed corpus,
#                                        all at once (scripts/test.sh runs this)
#   scripts/fuzz.sh [--seconds N] [TARGET...]
#                                        longer runs (default 600 s each, all targets at once) that
#                                        keep their corpus in build-fuzz/corpus/TARGET between runs
#
# Every input must finish within a second. A target that crashes, reports a sanitizer error,
# breaks a property or times out leaves its input in build-fuzz/crashes/TARGET/ and makes the
# script exit 1; rerun the input with build-fuzz/fuzz/TARGET FILE. Inputs that once broke a
# property are kept in fuzz/regressions/TARGET/ and join every run.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(fuzz_codec fuzz_eucjp fuzz_utf8 fuzz_liststores fuzz_postdate fuzz_extract fuzz_bind
             fuzz_typeguess)
bounded=0
seconds=600
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bounded) bounded=1; seconds=20 ;;
    --seconds) seconds="$2"; shift ;;
    --seconds=*) seconds="${1#--seconds=}" ;;
    fuzz_*) targets+=("$1") ;;
    *) echo "usage: scripts/fuzz.sh [--bounded | --seconds N] [TARGET...]" >&2; exit 2 ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# The longest input each target is given: pages for the cutter and the bind, less elsewhere.
max_len() {
  case "$1" in
    fuzz_postdate) echo 1024 ;;
    fuzz_codec | fuzz_eucjp | fuzz_utf8) echo 4096 ;;
    fuzz_liststores) echo 8192 ;;
    *) echo 16384 ;;
  esac
}

scripts/deps.sh --test
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DVARNOKE_WERROR=ON \
  -DVARNOKE_FUZZ=ON -DBUILD_TESTING=OFF -DVARNOKE_BENCH=OFF > /dev/null
cmake --build build-fuzz --target "${targets[@]}" fuzz_seeds -- -j 6

out=build-fuzz/fuzz-run
rm -rf "$out"
mkdir -p "$out"
build-fuzz/fuzz/fuzz_seeds "$out/seeds"

# The targets write their temporary pages and list files; tmpfs spares the disk their syncs.
scratch=""
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/varnoke-fuzz.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
fi

pids=()
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t"
  if [ "$bounded" -eq 0 ]; then
    corpus="build-fuzz/corpus/$t"
  fi
  mkdir -p "$corpus" "build-fuzz/crashes/$t"
  cp -n "$out/seeds/$t"/* "$corpus"/
  # Inputs that once broke a property stay in every run.
  if [ -d "fuzz/regressions/$t" ]; then cp -n "fuzz/regressions/$t"/* "$corpus"/; fi
  options=(-max_total_time="$seconds" -timeout=1 -max_len="$(max_len "$t")" -rss_limit_mb=2048
           -dict="$out/seeds/pages.dict" -artifact_prefix="build-fuzz/crashes/$t/" -print_final_stats=1)
  # A bounded run is the same run every time: a fixed seed over the seed corpus alone.
  [ "$bounded" -eq 1 ] && options+=(-seed=1)
  (
    [ -n "$scratch" ] && export TMPDIR="$scratch"
    exec "build-fuzz/fuzz/$t" "${options[@]}" "$corpus" > "$out/$t.log" 2>&1
  ) &
  pids+=($!)
done

failed=0
for k in "${!targets[@]}"; do
  t="${targets[$k]}"
  if wait "${pids[$k]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log")
    echo "$t: passed, ${runs:-?} inputs in ${seconds} s"
  else
    failed=1
    echo "$t: FAILED (log: $out/$t.log)"
    grep -E 'property broken|ERROR:|SUMMARY:|Test unit written' "$out/$t.log" | head -5 | sed 's/^/  /'
  fi
done
exit "$failed"
