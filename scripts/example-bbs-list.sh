#!/usr/bin/env bash
# Prints, in CP932, a bbs.lst that registers the four example boards of the built-in types,
# copied below BASE (each in the folder of its name in examples/). SEP joins BASE and the names:
# "/" unless given ("\" for a Windows program's list).
#   scripts/example-bbs-list.sh BASE [SEP] > bbs.lst
set -euo pipefail
base=$1
sep=${2:-/}
board() { # name, type, folder, output file
  printf '[%s]\r\nBbsTitle=%s\r\nBbsType=%s\r\nInputDirName=%s\r\nOutputFileName=%s\r\nComment=\r\n' \
    "$1" "$1" "$2" "$base$sep$3" "$base$sep$4"
  printf 'MakeSerial=0\r\nSerialMode=00\r\nSerialArticleSize=50\r\nOutputArticleSize=25\r\n'
  printf 'SerialByteSize=100\r\nOutputByteSize=50\r\nSerialNameRule=20\r\n'
}
{
  board 園芸の掲示板 tcup tcup garden.html
  board 鉄道の話題 "MiniBBS v8" minibbs-v8 train.html
  board 台所だより "AAA! BBS タイプ A" aaa-type-a kitchen.html
  board 本の感想文 わいどねっと waidonetto books.html
} | iconv -f UTF-8 -t CP932
