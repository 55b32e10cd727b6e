#!/usr/bin/env bash
# Whole varnoke-cli bind processes against the floor, the same bytes decoded from CP932 and
# encoded back once by an iconv pipeline, for the two speed workloads:
#
#   bench/bind_floor.sh [--runs N] [--one-core] [--keep DIR] CLI [CLI...]
#
#   W1  make_board.py --pages 20 --articles 50 --overlap 10 --serial --output-articles 30000
#   W2  make_board.py --pages 1000 --articles 50 --overlap 10
#
# Each run is a pair, the bind and the floor back to back; medians of N pairs (5 unless given)
# are printed, with the bind's CPU time (user and system) and peak memory (maximum resident set)
# against the bytes bound.
# --one-core runs every process under taskset -c 0. With more binaries, each is timed in the same
# rounds, one after another (old against new), and its output files are compared byte for byte
# with those of the first.
# The workloads are made by bench/make_board.py, in a temporary directory unless --keep names one.
set -euo pipefail

runs=5
pin=()
keep=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --one-core) pin=(taskset -c 0); shift ;;
    --keep) keep="$2"; shift 2 ;;
    *) break ;;
    esac
done
[[ $# -ge 1 ]] || { echo "usage: $0 [--runs N] [--one-core] [--keep DIR] CLI [CLI...]" >&2; exit 2; }
clis=("$@")
make_board="$(dirname "$0")/make_board.py"

work="${keep:-$(mktemp -d)}"
[[ -n "$keep" ]] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

make_workload() { # NAME ARGS...
    local name="$1"
    shift
    [[ -d "$work/$name" ]] && return
    python3 "$make_board" "$work/$name" "$@" >/dev/null
    if [[ -f "$work/$name/out.htm" ]]; then cp "$work/$name/out.htm" "$work/$name/out.orig"; fi
}

reset() { # HOME
    local home="$1"
    find "$home" -maxdepth 1 -type f ! -name 'bbs.lst' ! -name 'varnoke.ini' ! -name 'out.orig' \
        ! -name 'type.lst' -delete
    if [[ -f "$home/out.orig" ]]; then cp "$home/out.orig" "$home/out.htm"; fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Seconds, peak KiB and CPU seconds (user, system) of one command, as "S K U Y".
timed() {
    local log start end
    log=$(mktemp)
    start=$EPOCHREALTIME
    /usr/bin/time -o "$log" -f '%M %U %S' "${pin[@]}" "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $(tail -1 "$log")"
    rm -f "$log"
}

floor() { # HOME
    local home="$1"
    local files=("$home"/in/*)
    [[ -f "$home/out.orig" ]] && files+=("$home/out.orig")
    timed sh -c 'cat "$@" | iconv -f CP932 -t UTF-16LE | iconv -f UTF-16LE -t CP932' sh "${files[@]}"
}

bytes_of() { # HOME
    local home="$1"
    local files=("$home"/in/*)
    [[ -f "$home/out.orig" ]] && files+=("$home/out.orig")
    cat "${files[@]}" | wc -c
}

measure() { # NAME
    local name="$1" home="$work/$1"
    local bytes
    bytes=$(bytes_of "$home")
    declare -A times peaks cpus
    local floors=()
    for ((r = 0; r < runs; ++r)); do
        for ((c = 0; c < ${#clis[@]}; ++c)); do
            reset "$home"
            read -r s k u y < <(timed "${clis[c]}" bind --home "$home" --all)
            times[$c]+="$s "
            peaks[$c]+="$k "
            cpus[$c]+="$(awk -v u="$u" -v y="$y" 'BEGIN { print u + y }') "
            if [[ $r -eq 0 ]]; then
                mkdir -p "$work/result-$c-$name"
                cp "$home"/*.htm "$work/result-$c-$name/"
            fi
        done
        read -r s _ < <(floor "$home")
        floors+=("$s")
    done
    local f
    f=$(printf '%s\n' "${floors[@]}" | median)
    for ((c = 0; c < ${#clis[@]}; ++c)); do
        local t p u
        t=$(tr " " "\n" <<<"${times[$c]}" | median)
        u=$(tr " " "\n" <<<"${cpus[$c]}" | median)
        p=$(tr " " "\n" <<<"${peaks[$c]}" | sort -g | tail -1)
        awk -v n="$name" -v c="${clis[c]}" -v t="$t" -v f="$f" -v p="$p" -v b="$bytes" -v u="$u" 'BEGIN {
            printf "%s  %-28s bind %6.3f s  floor %6.3f s  ratio %4.2f  cpu %5.2f s  peak %5.1f MiB = %4.2f x %.1f MB\n",
                n, c, t, f, t / f, u, p / 1024, p * 1024 / b, b / 1e6 }'
    done
    for ((c = 1; c < ${#clis[@]}; ++c)); do
        if diff -r "$work/result-0-$name" "$work/result-$c-$name" >/dev/null; then
            echo "$name  ${clis[c]}: output files identical to ${clis[0]}'s"
        else
            echo "$name  ${clis[c]}: OUTPUT FILES DIFFER from ${clis[0]}'s"
        fi
    done
}

make_workload W1 --pages 20 --articles 50 --overlap 10 --serial --output-articles 30000
make_workload W2 --pages 1000 --articles 50 --overlap 10
echo "$runs pairs each${pin:+, taskset -c 0}"
measure W1
measure W2
