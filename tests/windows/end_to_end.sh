#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The Windows programs as real processes under wine: files, pipes, devices, faults and statuses.
#   end_to_end.sh DIR EMULATOR...   (DIR holds the programs, NAME.exe)
set -u
# The programs' descriptors are the test's own: a library that the caller preloads, such as
# libfaketime, which opens a file as it loads, would take one of them.
unset LD_PRELOAD
bin=$(cd "$1" && pwd)
emulator=("${@:2}")
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

# Wine's own messages would go to standard error, so nothing is asked of it there.
launch() { "${emulator[@]}" "$bin/$1.exe" "${@:2}" 2>/dev/null; }
run() { launch "$@" >"$work/out"; status=$?; }

check_conversions

# The path comes from the UTF-16 command line: a name outside the ANSI code page opens, spaces
# and all, and arguments after the first are ignored.
unicode="$work/дом αβ 日本.txt"
cp "$work/MIXED.IN" "$unicode"
run tocrlf "$unicode" "$work/missing" extra
expect "a name outside the code page, and extra arguments" 0 "$work/MIXED.CRL"

# A path of over 260 characters, as a Windows user writes it, without the \\?\ prefix: wine's
# drive Z: is the root of the file system.
long=$work
for part in 1 2 3 4 5; do long+=/$part$(printf 'x%.0s' {1..59}); done
mkdir -p "$long" && cp "$work/MIXED.IN" "$long/mixed.txt"
windows_path=Z:${long//\//\\}\\mixed.txt
[ ${#windows_path} -gt 260 ] || fail "the long path has only ${#windows_path} characters"
run tocr "$windows_path"
expect "a path of ${#windows_path} characters" 0 "$work/MIXED.CR"

: >"$work/nothing"
for program in "${programs[@]}"; do
    run $program
    expect "$program with no path" 2 "$work/nothing"
    run $program "$work/missing"
    expect "$program on a missing file" 1 "$work/nothing"
    run $program "$work"
    expect "$program on a directory, which does not open on Windows" 1 "$work/nothing"
done

# The input that is also standard output, with bytes in it, as cmd redirects it: the status is
# 1 and the file is left as it was. Through the same command line another file is converted,
# and the input that cmd has emptied (>) is converted to nothing.
windows_name() { local path="Z:$1"; echo "${path//\//\\}"; }
through_cmd() { # PROGRAM PATH REDIRECTION
    "${emulator[@]}" cmd /c "$(windows_name "$bin/$1.exe") $(windows_name "$2") $3" 2>/dev/null
    status=$?
}
cp "$work/MIXED.IN" "$work/own"
ln "$work/own" "$work/own.hard"
for program in "${programs[@]}"; do
    kind=$(kind_of $program)
    for path in own own.hard; do
        cp "$work/MIXED.IN" "$work/own"
        through_cmd $program "$work/$path" ">> $(windows_name "$work/own")"
        [ $status = 1 ] || fail "$program $path >> own through cmd: status $status, not 1"
        cmp -s "$work/own" "$work/MIXED.IN" || fail "$program $path >> own through cmd: the file has changed"
    done
    cp "$work/MIXED.IN" "$work/own"
    rm -f "$work/out"
    through_cmd $program "$work/own" ">> $(windows_name "$work/out")"
    expect "$program own >> another file through cmd" 0 "$work/MIXED.$kind"
    through_cmd $program "$work/own" "> $(windows_name "$work/own")"
    [ $status = 0 ] && [ ! -s "$work/own" ] || fail "$program own > own through cmd: status $status, $(wc -c <"$work/own") bytes"
done

# The Win32 calls become system calls of the same size, on descriptors of wine's own: strace
# follows wine's processes and names each descriptor's file, and the output file is matched by
# its path. A write cut short by another thread's call shows its size on an unfinished line.
trace() { timeout 60 strace -f -y -qq -o "$work/trace" "$@"; }
sizes() { # PATH: the sizes of the writes to PATH, each followed by a comma
    perl -ne 'BEGIN { $path = shift } $s .= "$1," if /^\d+ +write\(\d+<\Q$path\E>, .*, (\d+)(?:\) +=| <unfinished)/;
        END { print $s }' "$1" "$work/trace"
}

trace -e trace=write "${emulator[@]}" "$bin/tocrlf.exe" "$work/big" >"$work/out" 2>/dev/null
status=$?
expect "tocrlf under strace" 0 "$work/big.crlf"
sizes "$work/out" | tr , '\n' | awk '$1 > 512 { bad = bad " " $1 } END { if (NR == 0) print "no writes"; else if (bad) print "writes of" bad }' \
    >"$work/pattern"
[ -s "$work/pattern" ] && fail "blocks to a file: $(cat "$work/pattern")"

trace -e trace=write "${emulator[@]}" "$bin/tocrlf.exe" "$work/MIXED.IN" >/dev/null 2>&1
[ "$(sizes /dev/null)" = "1,2,1,2," ] || fail "byte by byte to /dev/null: writes of $(sizes /dev/null)"

# /dev/full, a character device, fails the first byte; a reader that goes away fails a write
# too, since Windows has no SIGPIPE to end the program. Both give 255, and nothing more is
# written after the failure.
for program in "${programs[@]}"; do
    trace -e trace=write "${emulator[@]}" "$bin/$program.exe" "$work/big" >/dev/full 2>/dev/null
    status=$?
    [ $status = 255 ] || fail "$program to /dev/full: status $status"
    [ "$(sizes /dev/full)" = 1, ] || fail "$program to /dev/full: writes of $(sizes /dev/full)"
    "${emulator[@]}" "$bin/$program.exe" "$work/big" 2>/dev/null | head -c 1 >/dev/null
    status=${PIPESTATUS[0]}
    [ $status = 255 ] || fail "$program with a reader that goes away: status $status"
done

# With no standard output the run fails before it opens anything.
trace -e trace=openat "${emulator[@]}" "$bin/tocrlf.exe" "$work/big" >&- 2>/dev/null
status=$?
[ $status = 255 ] || fail "standard output closed: status $status"
grep -q 'big"' "$work/trace" && fail "standard output closed: the input was opened"

# Faults injected into the system calls under wine's read and write: the status, and the
# output, whole or the true prefix up to the failure.
head -c 512 "$work/big" >"$work/block"
expect_tocrlf "$work/block" >"$work/block.crlf"
head -c 512 "$work/big.crlf" >"$work/first.crlf"
tail -c +4 "$work/big.crlf" >"$work/big.crlf-3"
fault() { # WHAT STATUS EXPECTED_FILE STRACE_OPTIONS...
    local what=$1 want=$2 file=$3
    shift 3
    trace "$@" "${emulator[@]}" "$bin/tocrlf.exe" "$work/big" >"$work/out" 2>/dev/null
    status=$?
    expect "$what" "$want" "$file"
}
fault "a read that fails with EIO after the first block" 255 "$work/block.crlf" \
    -P "$work/big" -e trace=read -e inject=read:error=EIO:when=2
fault "a write that fails with EIO" 255 "$work/first.crlf" \
    -P "$work/out" -e trace=write -e inject=write:error=EIO:when=2
[ "$(sizes "$work/out" | tr -cd ,)" = ,, ] || fail "a write that fails: writes of $(sizes "$work/out")"
fault "three writes that report one byte each" 0 "$work/big.crlf-3" \
    -P "$work/out" -e trace=write -e inject=write:retval=1:when=1..3

finish Windows
