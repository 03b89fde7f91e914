#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The built programs' system calls, watched and broken by strace: the sizes of the reads and
# writes, and the status and output when a call fails.
#   faults.sh DIR [EMULATOR...]   (a cross build runs its programs under the emulator)
set -u
# The programs' descriptors are the test's own: a library that the caller preloads, such as
# libfaketime, which opens a file as it loads, would take one of them.
unset LD_PRELOAD
bin=$(cd "$1" && pwd)
emulator=("${@:2}")
# strace installed is not strace that works: qemu-user, which runs an emulated buildd, has no
# ptrace, and a sandbox may forbid it.
if ! probe=$(strace -qq -o /dev/null true 2>&1); then
    echo "skipped: strace cannot trace here: ${probe%%$'\n'*}"
    exit 77
fi
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_cases "$work" >/dev/null
make_text "$work/big" 300000
for program in "${programs[@]}"; do expect_of "$program" "$work/big" >"$work/big.${program#to}"; done

# A sanitized build's leak check cannot run under ptrace, and the programs take no memory from
# the heap. Under qemu-user, strace watches the emulator, which makes each of the program's
# reads, writes and closes as one call of its own, with the same sizes; faults injected there
# reach the program.
trace() { ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} strace -qq "$@"; }
calls() { # STRACE_OPTIONS... -- PROGRAM ARGS...: the program's status, with the trace in $work/trace
    trace -o "$work/trace" "$@" >"$work/out" 2>"$work/err"
}

calls -P "$work/big" -e inject=close:error=EIO -- "${emulator[@]}" "$bin/tocrlf" "$work/big"
status=$?
expect "a failed close of the input" 255 "$work/big.crlf"

calls -e trace=openat,read,write -- "${emulator[@]}" "$bin/tocrlf" "$work/big"
status=$?
expect "tocrlf under strace" 0 "$work/big.crlf"
perl -ne '
    $input = 1 if /^open.*big"/;
    if ($input && /^read\(3, .*, (\d+)\)/) { $bad .= "read of $1 " if $1 != 512 }
    if (/^write\(1, .*, (\d+)\)/) { $bad .= "write of $1 " if $1 > 512; $n++ }
    END { print $bad // ""; print "no writes" unless $n }' "$work/trace" >"$work/pattern"
[ -s "$work/pattern" ] && fail "blocks to a file: $(cat "$work/pattern")"

calls -e trace=write -- "${emulator[@]}" "$bin/tocrlf" "$work/MIXED.IN"
[ "$(grep -c '^write(1' "$work/trace")" = 1 ] || fail "a short text does not leave in one write"

trace -o "$work/trace" -e trace=write "${emulator[@]}" "$bin/tocrlf" "$work/MIXED.IN" >/dev/null
grep '^write(1' "$work/trace" | perl -ne '$s .= "$1," if /, (\d+)\)\s+= /; END { print $s }' >"$work/sizes"
[ "$(cat "$work/sizes")" = "1,2,1,2," ] || fail "byte by byte to /dev/null: writes of $(cat "$work/sizes")"

trace -o "$work/trace" -P "$work/big" -e trace=read "${emulator[@]}" "$bin/tocrlf" "$work/big" >/dev/full
[ "$(grep -c '^read(' "$work/trace")" = 1 ] || fail "/dev/full: reading went on after the failure"
trace -o "$work/trace" -e trace=write "${emulator[@]}" "$bin/tocrlf" "$work/big" >/dev/full
[ "$(grep -c '^write(1' "$work/trace")" = 1 ] || fail "/dev/full: more than one write"

# Faults injected into real runs, on the input or on the output file, for both programs: the
# status, the output (whole, or the true prefix up to the failure) and, where a write or the
# close failed, that no write came after it. The timeout guards against a hang.
head -c 512 "$work/big" >"$work/block"
for program in "${programs[@]}"; do
    kind=${program#to}
    expect_of "$program" "$work/block" >"$work/block.$kind"
    head -c 512 "$work/big.$kind" >"$work/first.$kind"
    tail -c +4 "$work/big.$kind" >"$work/big.$kind-3"
done
fault() { # PROGRAM WHAT STATUS EXPECTED_FILE STRACE_OPTIONS...
    local program=$1 what="$1: $2" want=$3 file=$4
    shift 4
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} timeout 60 strace -qq -o "$work/trace" \
        -e trace=read,write,close "$@" "${emulator[@]}" "$bin/$program" "$work/big" >"$work/out" 2>"$work/err"
    status=$?
    expect "$what" "$want" "$file"
    [ "$want" = 255 ] || return
    perl -ne '$failed = 1 if /^write\(1,.* = (-1|0)\b/ || /^close\(1\).* = -1/;
        $late++ if $failed && /^write\(1,/;
        END { exit($late > 1) }' "$work/trace" || fail "$what: a write followed the failure"
}
for program in "${programs[@]}"; do
    kind=${program#to}
    fault $program "a read that fails with EINTR once" 0 "$work/big.$kind" \
        -P "$work/big" -e inject=read:error=EINTR:when=1
    fault $program "a read that fails with EIO after the first block" 255 "$work/block.$kind" \
        -P "$work/big" -e inject=read:error=EIO:when=2
    fault $program "three writes that report one byte each" 0 "$work/big.$kind-3" \
        -P "$work/out" -e inject=write:retval=1:when=1..3
    fault $program "a write that fails with EINTR once" 0 "$work/big.$kind" \
        -P "$work/out" -e inject=write:error=EINTR:when=1
    fault $program "a write that asks to wait once" 0 "$work/big.$kind" \
        -P "$work/out" -e inject=write:error=EAGAIN:when=1
    fault $program "a write that fails with EIO" 255 "$work/first.$kind" \
        -P "$work/out" -e inject=write:error=EIO:when=2
    fault $program "writes that move nothing" 255 "$work/first.$kind" \
        -P "$work/out" -e inject=write:retval=0:when=2+
    fault $program "a close of the output that fails with EIO" 255 "$work/big.$kind" \
        -P "$work/out" -e inject=close:error=EIO
done

# With no standard output the run fails before it opens anything: the input would be opened
# as descriptor 1 and written to.
for program in "${programs[@]}"; do
    trace -o "$work/trace" -e trace=openat,open "${emulator[@]}" "$bin/$program" "$work/big" >&- 2>/dev/null
    status=$?
    [ $status = 255 ] || fail "$program with standard output closed: status $status"
    grep -q 'big"' "$work/trace" && fail "$program with standard output closed: opened its input"
done

finish faults
