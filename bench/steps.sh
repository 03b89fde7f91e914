#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Instructions per input byte for each shape of text (bench/per_byte.sh) on each inner step of
# the host's platform, forced, side by side. The build must take the step from TEXTOUT_STEP
# (configured with -DCMAKE_CXX_FLAGS=-DTEXTOUT_STEP_FROM_ENVIRONMENT); prints why, and exits
# 0, where there is no such build or the platform has no steps to pick from.
#
#   bench/steps.sh --build DIR [--size KIB] [--only NAME,NAME...]
#   bench/steps.sh --list DIR: the names of the steps of DIR's platform, the first the one that
#   every processor of its kind runs; nothing where it has no steps to pick from
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
# The platform's own list, which its tests read too.
list() {
    local inner
    inner=$(sed -n 's/^INNER_STEP:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
    if [ -n "$inner" ] && [ -f "$top/platform/$inner/steps.cmake" ]; then cmake -P "$top/platform/$inner/steps.cmake"; fi
}
build= args=()
while [ $# -gt 0 ]; do
    case $1 in
    --list) list "$2"; exit 0 ;;
    --build) build=$2; shift ;;
    --size | --only) args+=("$1" "$2"); shift ;;
    *) echo "usage: $0 --build DIR [--size KIB] [--only NAME,NAME...] | --list DIR" >&2; exit 2 ;;
    esac
    shift
done
[ -n "$build" ] && [ -x "$build/tocrlf" ] || { echo "Steps not measured: no build that forces them"; exit 0; }
steps=$(list "$build")
[ -n "$steps" ] || { echo "Steps not measured: no platform picks a step at run time"; exit 0; }
. "$top/tests/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for step in $steps; do
    "$here/per_byte.sh" --build "$build" --step "$step" "${args[@]}" >"$work/$step"
    grep -q '^| ' "$work/$step" || { cat "$work/$step"; exit 0; }
done
{
    printf '| text |'
    for step in $steps; do
        for program in "${programs[@]}"; do printf ' %s `%s` |' "${step^^}" "$program"; done
    done
    echo
    printf '|---|'
    for step in $steps; do printf -- '---|%.0s' "${programs[@]}"; done
    echo
    # Each per_byte.sh table: the shape in column 2, then the programs, one a column.
    awk -F'|' -v n=${#programs[@]} 'FNR > 2 && /^\|/ { shape[FNR] = $2; for (i = 3; i < 3 + n; i++) row[FNR] = row[FNR] "|" $i; last = FNR }
        END { for (i = 3; i <= last; i++) print "|" shape[i] row[i] "|" }' $(for s in $steps; do echo "$work/$s"; done)
}
