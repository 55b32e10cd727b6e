#!/usr/bin/env bash
# What each script installs: starting the program (scripts/run.sh, through scripts/build.sh)
# takes what building and running need and none of the test tools; the test command takes those
# too.
#
#   tst_deps.sh SCRIPTS_DIR
set -uo pipefail
scripts=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

build_needs=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools fonts-noto-cjk qt6-translations-l10n)
test_only=(clang-14 libclang-rt-14-dev llvm-14 clang-format)

# The deps.sh call of a script, as it stands in the script.
deps_call() { grep -E '(^|[[:space:]])scripts/deps\.sh( |$)' "$scripts/$1" | grep -v '^[[:space:]]*#'; }

for script in run.sh build.sh test.sh; do
  [ -f "$scripts/$script" ] || fail "$script is missing"
done
grep -q 'scripts/build.sh' "$scripts/run.sh" || fail "run.sh does not build through build.sh"
deps_call run.sh | grep -q . && fail "run.sh installs packages itself: $(deps_call run.sh)"
build_call=$(deps_call build.sh)
[ -n "$build_call" ] || fail "build.sh installs nothing"
case $build_call in *--test*) fail "build.sh installs the test tools: $build_call" ;; esac
deps_call test.sh | grep -q -- '--test' || fail "test.sh does not install the test tools"

run_list=$("$scripts/deps.sh" --list) || fail "deps.sh --list failed"
test_list=$("$scripts/deps.sh" --list --test) || fail "deps.sh --list --test failed"
for p in "${build_needs[@]}"; do
  grep -qx -- "$p" <<<"$run_list" || fail "starting the program does not install $p"
  grep -qx -- "$p" <<<"$test_list" || fail "the test command does not install $p"
done
for p in "${test_only[@]}"; do
  grep -qx -- "$p" <<<"$run_list" && fail "starting the program installs $p"
  grep -qx -- "$p" <<<"$test_list" || fail "the test command does not install $p"
done

[ $failed -eq 0 ] && echo "tst_deps: passed"
exit $failed
