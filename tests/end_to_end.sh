#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The built programs as real processes: files, pipes, devices, limits and exit statuses; the
# faults that strace injects are faults.sh's.
#   end_to_end.sh DIR [EMULATOR...]   (a cross build runs its programs under the emulator)
set -u
# The programs' descriptors are the test's own: a library that the caller preloads, such as
# libfaketime, which opens a file as it loads, would take one of them.
unset LD_PRELOAD
bin=$(cd "$1" && pwd)
emulator=("${@:2}")
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/checks.sh"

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
    for program in "${programs[@]}"; do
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
for program in "${programs[@]}"; do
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

# The input that is also standard output, with bytes in it, is never read, whatever names it:
# the status is 1 and the file is left as it was. Emptied by the shell first (>), it has
# nothing to read, and is converted to nothing.
own() { # PROGRAM PATH REDIRECTION: in $work, bounded in case it reads its own output
    (cd "$work" && ulimit -f 1024 && eval 'exec timeout 10 "${emulator[@]}" "$bin/$1" "$2"' "$3" '2>err')
    status=$?
    [ -s "$work/err" ] && fail "$1 $2 $3 wrote to standard error"
}
cp "$work/MIXED.IN" "$work/own"
ln "$work/own" "$work/own.hard"
ln -s own "$work/own.soft"
refused=('own >>own' 'own 1<>own' 'own.hard >>own' 'own.soft >>own')
[ -e /proc/self/fd/1 ] && refused+=('/proc/self/fd/1 >>own')
for program in "${programs[@]}"; do
    for c in "${refused[@]}"; do
        own $program $c
        [ $status = 1 ] || fail "$program $c: status $status, not 1"
        cmp -s "$work/own" "$work/MIXED.IN" || fail "$program $c: the file has changed"
        cp "$work/MIXED.IN" "$work/own"
    done
    own $program own '>own'
    [ $status = 0 ] && [ ! -s "$work/own" ] || fail "$program own >own: status $status, $(wc -c <"$work/own") bytes"
    cp "$work/MIXED.IN" "$work/own"
done

# Standard input is never read: a read here would wait for ever.
mkfifo "$work/fifo"
exec 3<>"$work/fifo"
timeout 5 "${emulator[@]}" "$bin/tocr" "$work/MIXED.IN" <&3 >"$work/out" 2>/dev/null
status=$?
exec 3>&-
expect "tocr with a silent standard input" 0 "$work/MIXED.CR"

# Output that cannot be written. With an endless input, only stopping at the first failure
# ends the run; the timeout is a guard against a hang, not a measure.
for program in "${programs[@]}"; do
    timeout 60 "${emulator[@]}" "$bin/$program" /dev/zero >/dev/full
    status=$?
    [ $status = 255 ] || fail "$program from /dev/zero to /dev/full: status $status"
done
# A standard output that the caller left non-blocking, read late: the programs wait until the
# pipe takes more. A reader that goes away is still a failure, after a true prefix.
for program in "${programs[@]}"; do
    kind=${program#to}
    perl "$here/nonblocking.pl" "${emulator[@]}" "$bin/$program" "$work/big" >"$work/out"
    status=$?
    expect "$program to a non-blocking pipe" 0 "$work/big.$kind"
    perl "$here/nonblocking.pl" --leave-after 65536 "${emulator[@]}" "$bin/$program" "$work/big" >"$work/out"
    status=$?
    [ $status = 255 ] || fail "$program to a non-blocking pipe whose reader goes away: status $status"
    [ "$(wc -c <"$work/out")" -ge 65536 ] && cmp -s "$work/out" <(head -c "$(wc -c <"$work/out")" "$work/big.$kind") ||
        fail "$program to a non-blocking pipe whose reader goes away: the output is not a true prefix"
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
