#!/usr/bin/env bash
# The manual pages read in the C locale (ASCII: the captions in English), C.UTF-8 and
# ja_JP.UTF-8 (the captions as the window shows them), with no warning from man or groff.
#
#   tst_manpages.sh PAGES_DIR     the built varnoke.1 and varnoke-cli.1
set -uo pipefail
pages=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# ja_JP.UTF-8 made for this run, so that the check needs no locale set up on the system.
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"
localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>"$work/err" || fail "ja_JP.UTF-8: $(head -3 "$work/err")"

# page, then the words it shows where Japanese shows and where it does not
check_page() {
  local page=$1 japanese=$2 english=$3
  [ -f "$pages/$page" ] || { fail "$page was not built"; return; }
  for loc in C C.UTF-8 ja_JP.UTF-8; do
    env LC_ALL="$loc" MANWIDTH=80 MANPAGER=cat man --warnings -l "$pages/$page" >"$work/out" 2>"$work/err"
    [ -s "$work/err" ] && fail "$page under $loc: $(head -3 "$work/err")"
    [ -s "$work/out" ] || fail "$page under $loc: nothing shown"
    local charmap
    charmap=$(env LC_ALL="$loc" locale charmap 2>/dev/null)
    if [ "$loc" = C ]; then
      [ "$charmap" = ANSI_X3.4-1968 ] || fail "C is $charmap here, not ASCII"
      LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/out" && fail "$page under $loc shows characters ASCII has not"
      grep -qF -- "$english" "$work/out" || fail "$page under $loc lacks \"$english\""
    else
      [ "$charmap" = UTF-8 ] || fail "$loc is not set up here ($charmap)"
      grep -qF -- "$japanese" "$work/out" || fail "$page under $loc lacks \"$japanese\""
    fi
  done
}

check_page varnoke.1 "結合" "Help -> Manual"
check_page varnoke-cli.1 "★中止しました。" "output file not updated"

[ $failed -eq 0 ] && echo "tst_manpages: passed"
exit $failed
