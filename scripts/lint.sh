#!/usr/bin/env bash
# Lints the sources: clang-tidy-14 with the checks of .clang-tidy on every file of src/, through
# the compile database of build/ (scripts/build.sh makes it and the headers moc generates),
# several files at once; then shellcheck on the shell scripts. Any finding makes it exit 1.
#
#   scripts/lint.sh [-j N]       N files at once (all cores unless given)
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=$(nproc)
if [ "${1:-}" = "-j" ] && [ -n "${2:-}" ]; then jobs=$2; fi
scripts/deps.sh --test
if [ ! -f build/compile_commands.json ]; then
  echo "lint.sh: build/compile_commands.json missing: run scripts/build.sh first" >&2
  exit 2
fi
status=0

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if run-clang-tidy-14 -p build -quiet -j "$jobs" "$PWD/src/" > "$log" 2>&1; then
  echo "clang-tidy: no findings in src/"
else
  # The findings only: not the command lines, nor the count of warnings kept out of Qt's headers.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^clang-tidy-14 ' -e '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' \
    -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter=' >&2 || true
  echo "lint.sh: clang-tidy found the above in src/ (checks and accepted exceptions: .clang-tidy)" >&2
  status=1
fi

if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t scripts < <(git ls-files --cached --others --exclude-standard -- '*.sh')
else
  mapfile -t scripts < <(find scripts tests -name '*.sh' | sort)
fi
# Warnings and errors; its style and info notes are suggestions, not faults.
if shellcheck --severity=warning "${scripts[@]}"; then
  echo "shellcheck: no findings in ${#scripts[@]} scripts"
else
  echo "lint.sh: shellcheck found the above" >&2
  status=1
fi
exit "$status"
