#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The built programs as real processes: files, pipes, devices, faults and exit statuses.
#   end_to_end.sh DIR [EMULATOR...]   (a cross build runs its programs under the emulator)
set -u
bin=$(cd "$1" && pwd)
emulator=("${@:2}")
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

launch() { "${emulator[@]}" "$bin/$1" "${@:2}"; }

# run PROGRAM ARGS... : runs with stdout to $work/out; sets $status, and fails if anything
# reached standard error.
run() {
    launch "$@" >"$work/out" 2>"$work/err"
    status=$?
    [ -s "$work/err" ] && fail "$1 ${*:2} wrote to standard error"
}

check_conversions

# A character device only takes the status.
for name in $(make_cases "$work"); do
    for program in tocrlf tocr; do
        launch "$program" "$work/$name.IN" >/dev/null
        status=$?
        [ $status = 0 ] || fail "$program $name to /dev/null: status $status"
    done
done

# Paths are taken as they stand, and arguments after the first are ignored.
for path in -n --help "a name with spaces"; do
    cp "$work/MIXED.IN" "$work/$path"
    (cd "$work" && "${emulator[@]}" "$bin/tocrlf" "$path" >out 2>err)
    status=$?
    expect "a path named '$path'" 0 "$work/MIXED.CRL"
done
run tocrlf "$work/MIXED.IN" "$work/missing" extra
expect "extra arguments" 0 "$work/MIXED.CRL"

: >"$work/nothing"
for program in tocrlf tocr; do
    run $program
    expect "$program with no path" 2 "$work/nothing"
    run $program "$work/missing"
    expect "$program on a missing file" 1 "$work/nothing"
    run $program "$work"
    expect "$program on a directory, where the read fails" 255 "$work/nothing"

    "${emulator[@]}" "$bin/$program" "$work/big" >/dev/full 2>"$work/err"
    status=$?
    [ $status = 255 ] || fail "$program to /dev/full: status $status"
done

# Standard input is never read: a read here would wait for ever.
mkfifo "$work/fifo"
exec 3<>"$work/fifo"
timeout 5 "${emulator[@]}" "$bin/tocr" "$work/MIXED.IN" <&3 >"$work/out" 2>/dev/null
status=$?
exec 3>&-
expect "tocr with a silent standard input" 0 "$work/MIXED.CR"

# The system calls themselves, where strace can watch them. A sanitized build's leak check
# cannot run under ptrace, and the programs take no memory from the heap. Under qemu-user,
# strace watches the emulator, which makes each of the program's reads, writes and closes as
# one call of its own, with the same sizes; faults injected there reach the program.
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
for kind in crlf cr; do
    expect_to$kind "$work/block" >"$work/block.$kind"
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
for kind in crlf cr; do
    program=to$kind
    fault $program "a read that fails with EINTR once" 0 "$work/big.$kind" \
        -P "$work/big" -e inject=read:error=EINTR:when=1
    fault $program "a read that fails with EIO after the first block" 255 "$work/block.$kind" \
        -P "$work/big" -e inject=read:error=EIO:when=2
    fault $program "three writes that report one byte each" 0 "$work/big.$kind-3" \
        -P "$work/out" -e inject=write:retval=1:when=1..3
    fault $program "a write that fails with EINTR once" 0 "$work/big.$kind" \
        -P "$work/out" -e inject=write:error=EINTR:when=1
    fault $program "a write that fails with EIO" 255 "$work/first.$kind" \
        -P "$work/out" -e inject=write:error=EIO:when=2
    fault $program "writes that move nothing" 255 "$work/first.$kind" \
        -P "$work/out" -e inject=write:retval=0:when=2+
    fault $program "a close of the output that fails with EIO" 255 "$work/big.$kind" \
        -P "$work/out" -e inject=close:error=EIO
done

# Output that cannot be written. With an endless input, only stopping at the first failure
# ends the run; the timeout is a guard against a hang, not a measure.
for program in tocrlf tocr; do
    timeout 60 "${emulator[@]}" "$bin/$program" /dev/zero >/dev/full
    status=$?
    [ $status = 255 ] || fail "$program from /dev/zero to /dev/full: status $status"
done
# With no standard output the run fails before it opens anything: the input would be opened
# as descriptor 1 and written to.
for program in tocrlf tocr; do
    trace -o "$work/trace" -e trace=openat,open "${emulator[@]}" "$bin/$program" "$work/big" >&- 2>/dev/null
    status=$?
    [ $status = 255 ] || fail "$program with standard output closed: status $status"
    grep -q 'big"' "$work/trace" && fail "$program with standard output closed: opened its input"
done
(ulimit -f 64 && exec "${emulator[@]}" "$bin/tocrlf" "$work/big" >"$work/out" 2>/dev/null)
status=$?
[ $status = 255 ] || fail "past a file size limit: status $status"
[ "$(wc -c <"$work/out")" = 65536 ] && cmp -s "$work/out" <(head -c 65536 "$work/big.crlf") ||
    fail "past a file size limit: the file is not the right prefix"
(trap '' PIPE && "${emulator[@]}" "$bin/tocrlf" "$work/big" | head -c 1 >/dev/null; exit "${PIPESTATUS[0]}")
status=$?
[ $status = 255 ] || fail "a reader that goes away, with SIGPIPE ignored: status $status"
"${emulator[@]}" "$bin/tocrlf" "$work/big" | head -c 1 >/dev/null
status=${PIPESTATUS[0]}
[ $status = 141 ] || fail "a reader that goes away: status $status, not death by SIGPIPE"

finish end-to-end
