#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Measures both programs against the I/O floor of their design and against general tools, on
# the host, in DOSBox and under wine, and writes the tables to BENCHMARKS.md.
#
#   bench/bench.sh [--build DIR] [--windows DIR] [--steps DIR] [--size MIB] [--rounds N] [--out FILE] [--quick]
#   bench/bench.sh --shapes-only [--build DIR] [--only NAME,NAME...]
#
# --quick: small files, one round and a few shapes of text, to show that the script works; the
# tables then go to a scratch file unless --out names one. --shapes-only prints the table of
# instructions per byte alone (bench/per_byte.sh), for a quick look at the inner loops.
# --windows: the Windows build, whose start-up under wine is measured by bench/windows.sh
# (build-windows by default, where it was built; with --quick, only when named).
# --steps: a build that forces each inner step from TEXTOUT_STEP (bench/steps.sh), for the
# table of instructions per step (build-steps by default, where it was built; with --quick,
# only when named).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
build=$top/build windows= steps= size=128 rounds=7 out= quick= shapes_only= only=
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift ;;
    --windows) windows=$2; shift ;;
    --steps) steps=$2; shift ;;
    --size) size=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --out) out=$2; shift ;;
    --quick) quick=1 size=1 rounds=1 ;;
    --shapes-only) shapes_only=1 ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--build DIR] [--windows DIR] [--steps DIR] [--size MIB] [--rounds N] [--out FILE] [--quick]" >&2
       echo "       $0 --shapes-only [--build DIR] [--only NAME,NAME...]" >&2; exit 2 ;;
    esac
    shift
done
[ -z "$shapes_only" ] || exec "$here/per_byte.sh" --build "$build" ${only:+--only "$only"}
invocation="bench/bench.sh --size $size --rounds $rounds"
[ -n "$windows$quick" ] || windows=$top/build-windows
[ -n "$steps$quick" ] || steps=$top/build-steps
[ -n "$out" ] || out=$([ -n "$quick" ] && mktemp || echo "$top/BENCHMARKS.md")
export BUILD=$(cd "$build" && pwd)
. "$top/tests/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_text "$work/big" $((size * 1024 * 1024))
make_text "$work/4m" $((4 * 1024 * 1024))
make_text "$work/16k" $((16 * 1024))
lf_mib=$([ -n "$quick" ] && echo 1 || echo 64)
head -c $((lf_mib * 1024 * 1024)) /dev/zero | tr '\0' '\n' >"$work/lf"
: >"$work/empty"

# The commands, as shell text over the input "$f", each program's by its name; output always goes
# to a file, since on a character device such as /dev/null the programs write byte by byte.
declare -A command=(
    [dd]='dd bs=512 status=none if="$f"'
    [cat]='cat "$f"'
)
# Each program's yardstick is a general tool doing its job: tr where nothing is to be put in,
# a perl one-liner where each LF becomes CR LF.
declare -A yardstick
for program in "${programs[@]}"; do
    command[$program]="\"\$BUILD/$program\" \"\$f\""
    if expands "$program"; then
        command[$program.yardstick]="perl -pe \"s/[${drop_of[$program]}]//g; s/\\n/\\r\\n/\" \"\$f\""
        yardstick[$program]="a perl one-liner"
    else
        command[$program.yardstick]="tr -d \"${drop_of[$program]}\" <\"\$f\""
        yardstick[$program]="\`tr -d\`"
    fi
done

# seconds NAME FILE [N]: the wall time of N runs in a row (1 by default).
seconds() {
    # Truncating a large output of the run before would be timed with the first run here.
    rm -f "$work/out"
    local start=$EPOCHREALTIME
    f=$2 n=${3:-1} out=$work/out sh -c "i=0; while [ \$i -lt \$n ]; do ${command[$1]} >\"\$out\"; i=\$((i + 1)); done"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }'
}

# The yardstick's result must be the program's, or the comparison means nothing.
same() { # PROGRAM YARDSTICK FILE
    f=$3 sh -c "${command[$1]}" >"$work/a"
    f=$3 sh -c "${command[$2]}" >"$work/b"
    cmp -s "$work/a" "$work/b" || { echo "$1 and $2 disagree on $3" >&2; exit 1; }
}
for program in "${programs[@]}"; do same "$program" "$program.yardstick" "$work/4m"; done

# Paired ratios: in each round a program and its yardstick run one right after the other, and
# the median over the rounds of program time / yardstick time is reported.
declare -A ratios
pair() { # KEY PROGRAM YARDSTICK FILE [N]
    local a b
    a=$(seconds "$2" "$4" "${5:-1}")
    b=$(seconds "$3" "$4" "${5:-1}")
    ratios[$1]+="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }') "
}
# Where nothing else in the round shares the file's shape, the best time of each is kept.
declare -A fastest
best() { # KEY PROGRAM FILE
    local t
    t=$(seconds "$2" "$3")
    fastest[$1]=$(awk -v a="${fastest[$1]:-}" -v t="$t" 'BEGIN { print (a == "" || t < a ? t : a) }')
}
best_ratio() { awk -v a="${fastest[$1]}" -v b="${fastest[$2]}" 'BEGIN { printf "%.3f", a / b }'; }
runs=$([ -n "$quick" ] && echo 5 || echo 300)
for round in $(seq "$rounds"); do
    for program in "${programs[@]}"; do
        pair "dd $program" "$program" dd "$work/big"
        pair "yardstick $program" "$program" "$program.yardstick" "$work/big"
        pair "start $program" "$program" cat "$work/empty" "$runs"
        pair "small $program" "$program" "$program.yardstick" "$work/16k" "$runs"
        best "lf $program" "$program" "$work/lf"
    done
    best "lf dd" dd "$work/lf"
done
median() {
    echo "${ratios[$1]}" | tr ' ' '\n' | grep . | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Peak resident set in KiB, from GNU time.
peak_kib() { # PROGRAM FILE
    /usr/bin/time -f %M -o "$work/rss" "$BUILD/$1" "$2" >"$work/out"
    cat "$work/rss"
}
make_text "$work/1m" $((1024 * 1024))
if [ -n "$quick" ]; then cp "$work/big" "$work/huge"; else make_text "$work/huge" $((256 * 1024 * 1024)); fi
rss_small=$(peak_kib "${programs[0]}" "$work/1m")
rss_large=$(peak_kib "${programs[0]}" "$work/huge")
windows_start=
if [ -n "$windows" ] && [ -f "$windows/${programs[0]}.exe" ] && command -v wine >/dev/null; then
    windows_start=$(bash "$here/windows.sh" --build "$windows" $([ -n "$quick" ] && echo --quick || echo --rounds "$rounds"))
fi

# The instructions per byte of each shape of text, and the DOS programs in emulated time; each
# says so where its tool is missing.
if [ -n "$quick" ]; then
    "$here/per_byte.sh" --build "$build" --size 256 --only lf,crlf,source,prose >"$work/shapes"
    "$here/floor.sh" --build "$build" --size 1 --rounds 1 --only prose,lf >"$work/floor"
    "$here/steps.sh" --build "$steps" --size 256 --only prose >"$work/steps"
    "$here/dos.sh" --build "$build" --size 256 --repeats 1 >"$work/dos"
    clocks_size=16
else
    "$here/per_byte.sh" --build "$build" >"$work/shapes"
    "$here/floor.sh" --build "$build" --rounds "$rounds" >"$work/floor"
    "$here/steps.sh" --build "$steps" >"$work/steps"
    "$here/dos.sh" --build "$build" >"$work/dos"
    clocks_size=256
fi
# The 386 clock model says "skipped: why" and exits 77 where its Python modules or the DOS
# build are missing.
clocks_status=0
/usr/bin/python3 "$here/dos_clocks.py" "$build" --size "$clocks_size" >"$work/clocks" ||
    clocks_status=$?
[ "$clocks_status" -eq 0 ] || [ "$clocks_status" -eq 77 ] || { cat "$work/clocks" >&2; exit 1; }

# The processor's name and the vector units that decide the inner step.
processor() {
    local name flags
    name=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1)
    flags=$(sed -n 's/^flags[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1 | tr ' ' '\n' |
        grep -xE 'sse2|ssse3|popcnt|avx2|bmi2|avx512f|asimd' | tr '\n' ' ')
    echo "${name:-$(uname -m)}${flags:+, with ${flags% }}"
}
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT MET") }'; }
row() { # WHAT VALUE GOAL
    printf '| %s | %s | at most %s | %s |\n' "$1" "$2" "$3" "$(verdict "$2" "$3")"
}
{
    echo "# Benchmarks"
    echo
    echo "Made by \`$invocation\` on $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -sr)."
    echo
    echo "Processor: $(processor)."
    echo
    echo "## Wall time and memory"
    echo
    echo "Each ratio is the median, over $rounds rounds, of program time / yardstick time, both"
    echo "run one after the other in the same round. The text is prose wrapped at 72 columns, in"
    echo "paragraphs, with LF and CR LF line ends, a bare CR every 25 lines and SUB LF every 100."
    echo "The Windows rows (\`bench/windows.sh\`, under wine with one warm server) compare runs on"
    echo "an empty file with as many runs of a program that only calls \`ExitProcess\`."
    echo
    echo "| measure | value | goal | |"
    echo "|---|---|---|---|"
    # Writing a CR LF for every LF of the file costs twice the output.
    for program in "${programs[@]}"; do
        row "\`$program\` / \`dd bs=512\`, ${lf_mib} MiB of LF, best of $rounds" \
            "$(best_ratio "lf $program" "lf dd")" "$(expands "$program" && echo 2.0 || echo 0.8)"
    done
    for program in "${programs[@]}"; do
        row "\`$program\` / \`cat\`, empty file, start to exit" "$(median "start $program")" 0.8
    done
    for program in "${programs[@]}"; do
        expands "$program" ||
            row "\`$program\` / ${yardstick[$program]}, 16 KiB" "$(median "small $program")" 0.8
    done
    row "peak RSS, 256 MiB less 1 MiB input (KiB)" "$((rss_large - rss_small))" 128
    if [ -n "$windows_start" ]; then
        # One figure a program, in the order of the list.
        read -ra starts <<<"$windows_start"
        for i in "${!programs[@]}"; do
            row "\`${programs[i]}.exe\` / \`ExitProcess\` alone, under wine, start to exit" "${starts[i]}" 1.3
        done
    else
        echo "| Windows start-up under wine | not measured: no Windows build or no wine | at most 1.3 | |"
    fi
    echo
    echo "For the record, against general tools doing the same job:"
    echo
    echo "| measure | value |"
    echo "|---|---|"
    for program in "${programs[@]}"; do
        echo "| \`$program\` / \`dd bs=512\`, ${size} MiB | $(median "dd $program") |"
        echo "| \`$program\` / ${yardstick[$program]}, ${size} MiB | $(median "yardstick $program") |"
        if expands "$program"; then
            echo "| \`$program\` / ${yardstick[$program]}, 16 KiB | $(median "small $program") |"
        fi
    done
    echo "| peak RSS of \`${programs[0]}\`, 1 MiB and 256 MiB input (KiB) | $rss_small, $rss_large |"
    echo
    for program in "${programs[@]}"; do
        echo "The yardstick of \`$program\` is \`${command[$program.yardstick]}\`."
    done
    echo
    echo "## Against the floor of the programs' own I/O"
    echo
    echo "Each program's run is recorded with strace, and its reads and writes are made again by"
    echo "\`bench/replay.cpp\`, which does no work on the bytes (\`bench/floor.sh\`): the time over that"
    echo "floor is the programs' own. Each ratio is the median of program time / replay time, the two"
    echo "run one right after the other, output to a file."
    echo
    cat "$work/floor"
    echo
    echo "## Instructions per byte, by shape of text"
    echo
    echo "Where the work goes, counted exactly whatever the load. For the SSSE3 and AVX2 steps this is"
    echo "a diagnostic: their speed is the wall time against the floor above. The steps that every"
    echo "processor of a kind runs (SSE2, plain C++) have goals: at most 8 on any shape for a program"
    echo "that puts CRs in and 6 for one that does not, which is at or below \`tr -d '\\n'\` where it"
    echo "gives its bytes. Each shape is made at run time by \`bench/shapes.sh\`;"
    echo "\`bench/bench.sh --shapes-only\` prints this table alone."
    echo
    cat "$work/shapes"
    echo
    echo "Each inner step of the host's processor, forced in a build that takes it from"
    echo "\`TEXTOUT_STEP\` (\`bench/steps.sh\`); the programs above run the widest the processor has."
    echo
    cat "$work/steps"
    echo
    echo "## DOS, in 386 clocks"
    echo
    echo "What a real 386 pays for the .COM programs' own work, int 21h apart: each instruction that"
    echo "runs under the tests' emulator is charged its clocks from the 80386's real-mode timing table"
    echo "(\`bench/dos_clocks.py\`, checked against loops counted by hand), a REP string instruction"
    echo "by its count. The table is per input byte, on five shapes of text."
    echo
    cat "$work/clocks"
    echo
    echo "## DOS, in emulated time"
    echo
    echo "The .COM programs against a .COM of the benchmark's own that copies the file in 512-byte"
    echo "blocks with int 21h, on the same prose, timed by the BIOS tick counter in DOSBox at a fixed"
    echo "cycle count, so the host's load does not move the figures (\`bench/dos.sh\`)."
    echo
    cat "$work/dos"
} >"$out"
cat "$out"
