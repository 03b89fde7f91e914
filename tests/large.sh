#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# large.sh BIN PROGRAM: no size limit. 5 GiB through the program, from a FIFO given as the path,
# so nothing touches the disk. The SHA-256 of the output must match a pipeline of general tools,
# and the peak memory must be that of a 1 MiB run.
set -u
bin=$(cd "$1" && pwd)
program=$2
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
# GNU time, for the peak memory; the shell's keyword does not measure it.
gnu_time=$(type -P time)

# A piece of text that is not a whole number of blocks, 5121 times: a little over 5 GiB.
make_text "$work/piece" $((1024 * 1024 + 77))
repeats=5121
text() { for ((i = 0; i < repeats; i++)); do cat "$work/piece"; done; }

mkfifo "$work/fifo"
text >"$work/fifo" &
writer=$!
text | expect_of "$program" /dev/stdin | sha256sum >"$work/want" &
"$gnu_time" -f %M -o "$work/rss" "$bin/$program" "$work/fifo" | sha256sum >"$work/got"
status=${PIPESTATUS[0]}
# A program that never opened the FIFO, or stopped reading it, leaves the writer blocked for ever.
kill "$writer" 2>/dev/null
wait
[ "$status" = 0 ] || fail "$program on 5 GiB: status $status"
cmp -s "$work/got" "$work/want" || fail "$program on 5 GiB: the output's SHA-256 differs"
# A run's peak RSS moves by a few hundred KiB with how the C library's pages sit in the page
# cache, so the small run is the highest of three and the margin is 1 MiB: memory that grew with
# the input would be many MiB over 10 million blocks.
small=0
for _ in 1 2 3; do
    "$gnu_time" -f %M -o "$work/rss_small" "$bin/$program" "$work/piece" >"$work/out"
    rss=$(cat "$work/rss_small")
    [ "$rss" -gt "$small" ] && small=$rss
done
large=$(cat "$work/rss")
[ $((large - small)) -le 1024 ] || fail "$program: peak RSS $large KiB on 5 GiB, $small KiB on 1 MiB"
echo "$program: 5 GiB converted, peak RSS $large KiB (1 MiB: $small KiB)"

finish "$program large-input"
