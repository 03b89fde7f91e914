#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Each program against the floor of its own I/O: a run's read and write calls, recorded with
# strace, are made again by bench/replay.cpp with no work on the bytes. Prints a table of
# program time / replay time for each shape of text (bench/shapes.sh), the median over the
# rounds of a program and its replay run one right after the other, output to a file. Prints
# why, and exits 0, where strace or the replay is missing.
#
#   bench/floor.sh [--build DIR] [--size MIB] [--rounds N] [--only NAME,NAME...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
build=$top/build size=64 rounds=7 only=
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift ;;
    --size) size=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--build DIR] [--size MIB] [--rounds N] [--only NAME,NAME...]" >&2; exit 2 ;;
    esac
    shift
done
command -v strace >/dev/null || { echo "The floor skipped: no strace"; exit 0; }
build=$(cd "$build" && pwd)
[ -x "$build/replay" ] || { echo "The floor skipped: no replay in $build"; exit 0; }
export LC_ALL=C

. "$here/shapes.sh"
. "$top/tests/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(prose lf cr x_crlf random sub_words controls)
[ -z "$only" ] || names=(${only//,/ })

# record PROGRAM SHAPE: the run's reads of its input and writes to standard output, as the
# replay's plan. The loader's reads come before the input is open and are left out.
record() {
    strace -o "$work/trace" -e trace=openat,read,write -e signal=none -s 0 \
        "$build/$1" "$work/$2" >"$work/out"
    perl -e 'binmode STDOUT; my $fd;
        while (<STDIN>) {
            if (/^openat\(.*"\Q$ARGV[0]\E".*\)\s+= (\d+)$/) { $fd = $1; next }
            if (defined $fd && /^read\($fd, .*, (\d+)\)\s+= \d+$/) { print pack "v", $1; next }
            if (/^write\(1, .*\)\s+= (\d+)$/) { print pack "v", 0x8000 | $1 }
        }' "$work/$2" <"$work/trace" >"$work/$1.$2.plan"
    [ -s "$work/$1.$2.plan" ] || { echo "no calls recorded for $1 on $2" >&2; exit 1; }
}

seconds() { # COMMAND...
    rm -f "$work/out"
    local start=$EPOCHREALTIME
    "$@" >"$work/out"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }'
}

declare -A ratios
for name in "${names[@]}"; do
    shape_title "$name" | grep -q . || { echo "no shape $name" >&2; exit 2; }
    # A shape's generator is cut short by design, which pipefail would count as a failure.
    (set +e +o pipefail; make_shape "$name" "$work/$name" $((size * 1024 * 1024))) ||
        { echo "could not make $name" >&2; exit 1; }
    for program in "${programs[@]}"; do record "$program" "$name"; done
done
for round in $(seq "$rounds"); do
    for name in "${names[@]}"; do
        for program in "${programs[@]}"; do
            a=$(seconds "$build/$program" "$work/$name")
            b=$(seconds "$build/replay" "$work/$program.$name.plan" "$work/$name")
            ratios[$program.$name]+="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }') "
        done
    done
done
median() {
    echo "${ratios[$1]}" | tr ' ' '\n' | grep . | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Goals: at most 1.10 on every shape, 1.05 on prose.
goal() { [ "$1" = prose ] && echo 1.05 || echo 1.10; }
verdict() { # GOAL RATIO...
    awk -v g="$1" 'BEGIN { for (i = 2; i < ARGC; i++) if (ARGV[i] > g) missed = 1; print (missed ? "NOT MET" : "met") }' "$@"
}
printf '| text, %s MiB, median of %s pairs |' "$size" "$rounds"
printf ' `%s` / floor |' "${programs[@]}"
echo " goal | |"
printf '|---|'
printf -- '---|%.0s' "${programs[@]}"
echo "---|---|"
for name in "${names[@]}"; do
    ratios_of=()
    for program in "${programs[@]}"; do ratios_of+=("$(median "$program.$name")"); done
    g=$(goal "$name")
    echo "| $(shape_title "$name") |$(printf ' %s |' "${ratios_of[@]}") at most $g | $(verdict "$g" "${ratios_of[@]}") |"
done
