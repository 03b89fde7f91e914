#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# large_file.sh BIN PROGRAM: 64-bit file offsets, which a 32-bit build loses without a sign
# until a file passes 2 GiB. A sparse regular file of a little over 4 GiB, zeros up to a known
# tail, so that it takes no room on the disk: the status, the size of the output and its tail.
set -u
[ -x "$1/$2" ] || { echo "skipped: no $2 built in $1"; exit 77; }
bin=$(cd "$1" && pwd)
program=$2
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# Past 4 GiB, so that no count of 32 bits could hold the size, and not a whole number of blocks.
zeros=$((4 * 1024 * 1024 * 1024 + 1000))
printf 'one\r\ntwo\nthree\032\rfour\r\n' >"$work/tail"
truncate -s $zeros "$work/in" && cat "$work/tail" >>"$work/in" ||
    { echo "skipped: no sparse file of 4 GiB can be made in $work"; exit 77; }
expect_of "$program" "$work/tail" >"$work/tail.out"

# The size of the output, then its last bytes: 16 zeros and the converted tail.
keep=$(($(stat -c %s "$work/tail.out") + 16))
{ echo $((zeros + keep - 16)); head -c 16 /dev/zero; cat "$work/tail.out"; } >"$work/want"
measure() {
    perl -e 'my ($keep, $n, $t, $b) = (shift, 0, "");
             while (my $got = sysread STDIN, $b, 1 << 16) { $n += $got; $t = substr $t . $b, -$keep }
             binmode STDOUT; print "$n\n$t"' "$keep"
}
"$bin/$program" "$work/in" | measure >"$work/got"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "$program on a sparse file of 4 GiB: status $status"
cmp -s "$work/got" "$work/want" ||
    fail "$program on a sparse file of 4 GiB: size and tail $(head -n 1 "$work/got"), not $((zeros + keep - 16))"

finish "$program large-file"
