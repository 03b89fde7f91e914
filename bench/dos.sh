#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The .COM programs against a plain 512-byte block copy, in DOSBox at a fixed cycle count, timed
# in emulated time by the BIOS tick counter, so that the host's load does not move the figures.
# Prints a table; prints why, and exits 0, where DOSBox or the .COM files are missing.
#
#   bench/dos.sh [--build DIR] [--size KIB] [--cycles N] [--repeats R]
#
# Each program converts the same prose R times in a row between two readings of the clock.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
build=$top/build size=2048 cycles=10000 repeats=4
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift ;;
    --size) size=$2; shift ;;
    --cycles) cycles=$2; shift ;;
    --repeats) repeats=$2; shift ;;
    *) echo "usage: $0 [--build DIR] [--size KIB] [--cycles N] [--repeats R]" >&2; exit 2 ;;
    esac
    shift
done

skip() { echo "DOS benchmark skipped: $*"; exit 0; }
command -v dosbox >/dev/null || skip "no dosbox"
. "$top/tests/cases.sh"
images=(bench/BLOCKCPY.COM bench/TICKS.COM)
for program in "${programs[@]}"; do images+=("dos/${program^^}.COM"); done
for image in "${images[@]}"; do
    [ -f "$build/$image" ] || skip "no $build/$image (the DOS build needs g++-multilib)"
done

drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
for image in "${images[@]}"; do cp "$build/$image" "$drive/"; done
make_text "$drive/PROSE.TXT" $((size * 1024))
for program in "${programs[@]}"; do expect_of "$program" "$drive/PROSE.TXT" >"$drive/PROSE.$(kind_of "$program")"; done

# The block copy first, then each program, by its DOS name.
programs=(BLOCKCPY "${programs[@]^^}")
{
    echo "@ECHO OFF"
    echo "TICKS > TICKS.TXT"
    for program in "${programs[@]}"; do
        for ((i = 0; i < repeats; i++)); do echo "$program PROSE.TXT > $program.OUT"; done
        echo "TICKS >> TICKS.TXT"
    done
} | sed 's/$/\r/' >"$drive/RUN.BAT"
printf '[cpu]\ncore=normal\ncycles=fixed %s\n' "$cycles" >"$drive/cycles.conf"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 \
    dosbox -conf "$top/tests/dosbox.conf" -conf "$drive/cycles.conf" -c "mount c \"$drive\"" \
    -c "c:" -c "call RUN.BAT" -c exit >"$drive/dosbox.log" 2>&1 ||
    { echo "DOSBox did not finish: $(tail -3 "$drive/dosbox.log")" >&2; exit 1; }

# The yardstick's result must be the program's, or the comparison means nothing.
for program in "${programs[@]}"; do
    expected=PROSE.TXT
    [ "$program" = BLOCKCPY ] || expected=PROSE.$(kind_of "${program,,}")
    cmp -s "$drive/$program.OUT" "$drive/$expected" || { echo "$program.COM gave the wrong bytes" >&2; exit 1; }
done

# Ticks between readings; the counter goes back to 0 at midnight, after 1800B0h ticks.
mapfile -t readings < <(tr -d '\r' <"$drive/TICKS.TXT")
[ ${#readings[@]} -eq $((${#programs[@]} + 1)) ] || { echo "the clock was not read" >&2; exit 1; }
declare -A ticks
for i in "${!programs[@]}"; do
    ticks[${programs[i]}]=$(((16#${readings[i + 1]} - 16#${readings[i]} + 0x1800B0) % 0x1800B0))
done
[ "${ticks[BLOCKCPY]}" -gt 0 ] || { echo "the block copy took no time" >&2; exit 1; }

ratio() { awk -v a="${ticks[$1]}" -v b="${ticks[BLOCKCPY]}" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT MET") }'; }
echo "| program, $size KiB of prose, $repeats runs | ticks | / block copy | goal | |"
echo "|---|---|---|---|---|"
echo "| block copy, 512 bytes a call | ${ticks[BLOCKCPY]} | 1 | | |"
# A program that puts a CR before each LF it keeps writes more than it reads.
for program in "${programs[@]:1}"; do
    size_bytes=$(wc -c <"$build/dos/$program.COM")
    goal=$(expands "${program,,}" && echo 2.0 || echo 1.5)
    echo "| \`$program.COM\` ($size_bytes bytes) | ${ticks[$program]} | $(ratio "$program") |" \
        "at most $goal | $(verdict "$(ratio "$program")" "$goal") |"
done
echo
echo "DOSBox \`core=normal\`, \`cycles=fixed $cycles\`; a tick is about 55 ms of emulated time."
