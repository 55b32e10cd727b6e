#!/usr/bin/env bash
# Starts the program under Xvfb on a sample program directory made from examples/, opens the
# main window, its list's menu, a bind log and each dialog with the keyboard, as a user would
# (the settings of a new board, and a type worked out from a board's pages among them), and
# saves a PNG of each window.
#
#   scripts/screenshots.sh [--display :N] [OUTDIR]     (default :99 and doc/screenshots)
#
# The README and the AppStream file show main-window.png, bind-log.png and bbs-setting-new.png.
# Needs Xvfb, openbox (the window frames), xdotool, xwininfo and xprop (x11-utils) and
# ImageMagick's import; installs them with apt-get when missing (through sudo when not root).
# Builds the program first when build/ has none.
set -euo pipefail
cd "$(dirname "$0")/.."
display=:99
out=doc/screenshots
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display=$2; shift ;;
    --display=*) display=${1#--display=} ;;
    -*) echo "usage: scripts/screenshots.sh [--display :N] [OUTDIR]" >&2; exit 2 ;;
    *) out=$1 ;;
  esac
  shift
done

scripts/deps.sh xvfb openbox xdotool x11-utils imagemagick
[ -x build/src/varnoke ] || scripts/build.sh

# The sample program directory: the example boards registered, each board's pages in a folder of
# its own under bbs/, the output files beside them. HOME and XDG_DATA_HOME keep the user's own
# files out of it.
work=$(mktemp -d /tmp/varnoke-sample.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/data/varnoke" "$work/bbs" "$out"
cp -r examples/tcup examples/minibbs-v8 examples/aaa-type-a examples/waidonetto examples/photo-board \
  "$work/bbs/"
scripts/example-bbs-list.sh "$work/bbs" > "$work/data/varnoke/bbs.lst"

export DISPLAY=$display HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/home/.config
export LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

build/src/varnoke > "$work/varnoke.log" 2>&1 &
app=$!
pids+=("$app")

# Waits for the window of that exact caption, makes it the active one and gives its id.
window() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1) || {
    echo "screenshots.sh: no window \"$1\" appeared" >&2
    exit 1
  }
  xdotool windowactivate --sync "$id" 2> /dev/null || true
  sleep 0.5
  echo "$id"
}
# Waits for a message box (captioned as the main window is) and gives its id.
message() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "^Varnoke for Web BBS\$" 2> /dev/null); do
      if [ "$id" != "$main" ]; then
        xdotool windowactivate --sync "$id" 2> /dev/null || true
        sleep 0.5
        echo "$id"
        return
      fi
    done
    sleep 0.2
  done
  echo "screenshots.sh: no message box appeared" >&2
  exit 1
}
shot() { # window id, file name
  import -frame -window "$1" "$out/$2"
  echo "$out/$2"
}
keys() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

main=$(window "Varnoke for Web BBS")
# The list has the focus (Alt+L would open its menu now): the arrows choose the first board.
keys Down Up
shot "$main" main-window.png

# The list's context menu (the リスト項目 menu) on the second board: a menu is a window of its
# own, so the screen is taken where the main window's frame lies, the menu open inside it.
x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
w=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')
h=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
IFS=', ' read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //')
xdotool mousemove $((x + 60)) $((y + 60)) click 3
sleep 0.8
import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
  +repage "$out/list-menu.png"
echo "$out/list-menu.png"
keys Escape

# Every board bound: the bind log opens after the bind.
keys ctrl+a alt+b
log=$(window 結合操作ログ)
xdotool windowsize --sync "$log" 760 560
sleep 0.5
shot "$log" bind-log.png
keys Return

# The first board's settings, and the dialogs reached from it. The list has the focus again
# after the log.
keys Down Up alt+s
setting=$(window "BBS の設定")
shot "$setting" bbs-setting.png
keys Tab Tab Tab space # 設 定 beside the BBS type
shot "$(window "BBS タイプの設定")" type-setting.png
keys Tab space # ページで確認, next to the type name in the tab order as on the screen
shot "$(message)" check-with-pages.png
keys Return
window "BBS タイプの設定" > /dev/null
keys Escape
window "BBS の設定" > /dev/null
# 参照 beside the input folder, past 削 除, 新規登録, ページから判定, 文字コード and the folder
keys Tab Tab Tab Tab Tab Tab space
shot "$(window "ディレクトリ名の指定")" dir-picker.png
keys Escape
window "BBS の設定" > /dev/null
keys Tab Tab space # 参照 beside the output file
shot "$(window "ファイル名の指定")" file-picker.png
keys Escape
window "BBS の設定" > /dev/null
keys Tab space Tab space # 連番ファイルを作成する, then its 設 定
shot "$(window "連番ファイルの設定")" serial-setting.png
keys Escape
window "BBS の設定" > /dev/null
keys Escape # nothing stored

# New registration from a folder of saved pages, up to the choice of its title.
window "Varnoke for Web BBS" > /dev/null
keys alt+n
new=$(window "BBS の新規登録")
xdotool type --delay 20 "$work/bbs/tcup"
sleep 0.3
shot "$new" new-registration.png
keys Return
shot "$(window "BBS タイトルを指定")" title-list.png
# The title chosen: the settings of the new board, no type chosen yet, the line under the type
# box naming the type that cuts its pages.
keys Return # the one title starts chosen
message > /dev/null # the folder's board is registered already: O K registers one more
keys Return
message > /dev/null # 引き続き、登録する BBS の設定を行なってください。
keys Return
shot "$(window "BBS の設定")" bbs-setting-new.png
keys Escape # the registration is taken back

# A board of no built-in type saved once: ページから判定 finds no type that cuts it, and one page
# of two posts is too few to work one out, which the message says.
window "Varnoke for Web BBS" > /dev/null
keys alt+n
window "BBS の新規登録" > /dev/null
xdotool type --delay 20 "$work/bbs/photo-board"
sleep 0.3
keys Return
window "BBS タイトルを指定" > /dev/null
keys Return # the one title starts chosen
message > /dev/null
keys Return
window "BBS の設定" > /dev/null
keys Tab Tab Tab Tab Tab Tab space # ページから判定, past the type box and its three buttons
shot "$(message)" guess-few-pages.png
keys Return
window "BBS の設定" > /dev/null
keys Escape # the registration is taken back

window "Varnoke for Web BBS" > /dev/null
keys alt+o e
shot "$(window 環境設定)" environment-setting.png
keys Escape
window "Varnoke for Web BBS" > /dev/null
keys alt+o l
stored=$(window 結合操作ログ)
xdotool windowsize --sync "$stored" 760 560
sleep 0.5
shot "$stored" stored-bind-log.png
keys Return
window "Varnoke for Web BBS" > /dev/null
keys alt+h a
shot "$(window About)" about.png
keys Return

window "Varnoke for Web BBS" > /dev/null
keys alt+q
for _ in $(seq 50); do kill -0 "$app" 2> /dev/null || break; sleep 0.1; done
echo "screenshots.sh: saved in $out"
