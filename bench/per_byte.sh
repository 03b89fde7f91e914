#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Instructions per input byte for each shape of text (bench/shapes.sh), counted exactly by
# callgrind, for each program of programs/list and `tr -d '\n'` side by side. Prints a table; prints why, and
# exits 0, where valgrind is missing. Fails where a program's bytes are not the expected ones.
#
#   bench/per_byte.sh [--build DIR] [--size KIB] [--only NAME,NAME...] [--jobs N] [--step NAME]
#
# --step: the inner step to force, in a build whose programs take it from TEXTOUT_STEP
# (configured with -DCMAKE_CXX_FLAGS=-DTEXTOUT_STEP_FROM_ENVIRONMENT): one of those that
# `bench/steps.sh --list DIR` prints.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
build=$top/build size=4096 only= jobs=$(nproc)
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift ;;
    --size) size=$2; shift ;;
    --only) only=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --step) export TEXTOUT_STEP=$2; shift ;;
    *) echo "usage: $0 [--build DIR] [--size KIB] [--only NAME,NAME...] [--jobs N] [--step NAME]" >&2; exit 2 ;;
    esac
    shift
done
command -v valgrind >/dev/null || { echo "Instructions per byte skipped: no valgrind"; exit 0; }
build=$(cd "$build" && pwd)
export LC_ALL=C

. "$here/shapes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$only" ]; then names=(${only//,/ }); else mapfile -t names < <(shape_names); fi
bytes=$((size * 1024))

# A small pool of background jobs, as many at a time as there are cores.
pool() { # COMMAND...
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    "$@" &
}
drain() { while [ -n "$(jobs -rp)" ]; do wait -n || true; done; }

# counted PROGRAM SHAPE: the run's instruction count goes to PROGRAM.SHAPE.ir, its output to
# PROGRAM.SHAPE.out; a failed run leaves no count.
counted() {
    local in=$work/$2 run=$work/$1.$2
    local cg=(valgrind --tool=callgrind --callgrind-out-file="$run.cg")
    case $1 in
    tr) "${cg[@]}" tr -d '\n' <"$in" ;;
    *) "${cg[@]}" "$build/$1" "$in" ;;
    esac >"$run.out" 2>"$run.log" || return 0
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$run.log" >"$run.ir"
    rm -f "$run.cg"
}
expected() { expect_of "$1" "$work/$2" >"$work/expected.$1.$2"; } # PROGRAM SHAPE

for name in "${names[@]}"; do
    shape_title "$name" | grep -q . || { echo "no shape $name" >&2; exit 2; }
    pool make_shape "$name" "$work/$name" "$bytes"
done
: >"$work/empty"
drain
for name in empty "${names[@]}"; do
    for program in "${programs[@]}" tr; do pool counted "$program" "$name"; done
    [ "$name" = empty ] || for program in "${programs[@]}"; do pool expected "$program" "$name"; done
done
drain

# Each count, less the program's start-up (its count on an empty file), per input byte.
startup() { cat "$work/$1.empty.ir"; }
per_byte() { # PROGRAM SHAPE
    [ -s "$work/$1.$2.ir" ] || { echo "$1 failed on $2: $(tail -3 "$work/$1.$2.log")" >&2; exit 1; }
    awk -v t="$(cat "$work/$1.$2.ir")" -v s="$(startup "$1")" -v b="$bytes" 'BEGIN { printf "%.2f", (t - s) / b }'
}
for program in "${programs[@]}" tr; do
    [ -s "$work/$program.empty.ir" ] || { echo "$program failed on an empty file" >&2; exit 1; }
done

# The bytes must be right, or the count means nothing.
for name in "${names[@]}"; do
    for program in "${programs[@]}"; do
        cmp -s "$work/$program.$name.out" "$work/expected.$program.$name" ||
            { echo "$program gave the wrong bytes on $name" >&2; exit 1; }
    done
done

# Goals for the steps that every processor of a kind runs (the first of a platform's run-time
# steps, SSE2 on x86, or its only step, plain C++): at most 8 for a program that puts CRs in and
# 6 for one that does not, and 3 and 2.5 on prose of 40 bytes a line or more; and a program
# that gives the bytes of `tr -d '\n'` at or below it. The other run-time steps (the
# shuffle steps of x86) have none: their counts show where the work goes, and their speed is the
# wall time against the floor. Unforced, such a build runs the widest step that the processor
# has, which a forced run of the first one covers.
steps=$(bash "$here/steps.sh" --list "$build")
shuffles=
case ${TEXTOUT_STEP:-} in
"") [ "$(wc -w <<<"$steps")" -le 1 ] || shuffles=1 ;;
*) [ "$TEXTOUT_STEP" = "${steps%% *}" ] || shuffles=1 ;;
esac
goal() { # PROGRAM SHAPE: its goal, or - where it has none
    local goal
    case $2 in
    prose | prose40) goal=$(expands "$1" && echo 3 || echo 2.5) ;;
    *) goal=$(expands "$1" && echo 8 || echo 6) ;;
    esac
    [ -n "$shuffles" ] && goal=-
    echo "$goal"
}
verdict() { # SHAPE: each program against its goal, and against tr where it gives tr's bytes
    local program count goal missed= any=
    for program in "${programs[@]}"; do
        count=$(per_byte "$program" "$1") goal=$(goal "$program" "$1")
        [ "$goal" = - ] && continue
        any=1
        awk -v c="$count" -v g="$goal" 'BEGIN { exit !(c > g) }' && missed+=", \`$program\`"
        cmp -s "$work/$program.$1.out" "$work/tr.$1.out" &&
            awk -v c="$count" -v t="$(per_byte tr "$1")" 'BEGIN { exit !(c > t) }' && missed+=", \`$program\` over \`tr\`"
    done
    if [ -z "$any" ]; then echo "a diagnostic"; elif [ -z "$missed" ]; then echo met; else echo "NOT MET: ${missed:2}"; fi
}
shown=$([ $((size % 1024)) -eq 0 ] && echo "$((size / 1024)) MiB" || echo "$size KiB")
echo "| text, $shown |$(printf ' `%s` |' "${programs[@]}") \`tr -d '\\n'\` | goal | |"
echo "|---|$(printf -- '---|%.0s' "${programs[@]}")---|---|---|"
for name in "${names[@]}"; do
    counts= goals=
    for program in "${programs[@]}"; do
        counts+=" $(per_byte "$program" "$name") |" goals+=", $(goal "$program" "$name")"
    done
    echo "| $(shape_title "$name") |$counts $(per_byte tr "$name") | ${goals:2} | $(verdict "$name") |"
done
echo
startups=
for program in "${programs[@]}"; do startups+="$(startup "$program") for \`$program\`, "; done
echo "User instructions per input byte (callgrind's total Ir, the C library included), output to a"
echo "file, less each program's start-up, counted on an empty file: $startups$(startup tr) for"
echo "\`tr\`. The goal column gives the most for each program in turn; one that gives the bytes of"
echo "\`tr -d '\\n'\` must also be at or below it."
