#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The start-up of the Windows programs under wine, on an empty file, against a program that
# only calls ExitProcess. Prints the median ratio of each, in the order of programs/list.
#
#   bench/windows.sh [--build DIR] [--runs N] [--rounds N] [--quick]
#
# DIR is the Windows build (build-windows by default). With WINEPREFIX set, its server is
# used as it is; otherwise a prefix of its own is made, and its server ended at exit.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build-windows runs=20 rounds=7
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift ;;
    --runs) runs=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --quick) runs=3 rounds=1 ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--rounds N] [--quick]" >&2; exit 2 ;;
    esac
    shift
done
build=$(cd "$build" && pwd)
work=$(mktemp -d)
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$work/wine
    own_prefix=1
fi
trap '[ -z "$own_prefix" ] || wineserver -k; rm -rf "$work"' EXIT
export WINEDEBUG=-all LC_ALL=C.UTF-8
unset DISPLAY
# A warm server, as for the tests: a cold one would be measured instead of the programs. One
# already up for the prefix (-p then fails) serves as well.
mkdir -p "$WINEPREFIX"
{ wineserver -p || true; wine cmd /c exit; } >/dev/null 2>&1
: >"$work/empty"

seconds() { # PROGRAM ARGS...: the wall time of $runs runs in a row
    local start=$EPOCHREALTIME i
    for ((i = 0; i < runs; i++)); do wine "$@" >"$work/out"; done
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

. "$top/tests/cases.sh"
for program in "${programs[@]}"; do
    for ((round = 0; round < rounds; round++)); do
        a=$(seconds "$build/$program.exe" "$work/empty")
        b=$(seconds "$build/exit_process.exe")
        awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", a / b }'
    done | median
done | tr '\n' ' '
echo
