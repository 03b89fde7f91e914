#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The programs started by a Win32 parent whose handle for their standard output is proof
# against closing: whole output is status 0, whatever the handle is, and output that did not
# arrive is 255.
#   parent.sh DIR PARENT EMULATOR...   (DIR holds the programs, NAME.exe; PARENT is parent.exe)
set -u
bin=$(cd "$1" && pwd)
parent=$2
emulator=("${@:3}")
if ! command -v strace >/dev/null; then
    echo "skipped: no strace here to inject the faults (on Debian, install strace)"
    exit 77
fi
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
make_cases "$work" >/dev/null
make_text "$work/BIG.IN" 100000
for program in "${programs[@]}"; do expect_of "$program" "$work/BIG.IN" >"$work/BIG.$(kind_of "$program")"; done
: >"$work/empty"

# The parent prints the status, with the CR LF of its C runtime; its own failures go to
# standard error, with status 2.
through() { # KIND OUTPUT PROGRAM INPUT [STRACE_OPTIONS...]
    local kind=$1 output=$2 program=$3 input=$4
    shift 4
    local trace=()
    [ $# -gt 0 ] && trace=(timeout 60 strace -f -qq -o /dev/null "$@")
    status=$("${trace[@]}" "${emulator[@]}" "$parent" "$kind" "$output" "$bin/$program.exe" "$input" 2>"$work/err") ||
        status="parent failed: $(tr '\n' ' ' <"$work/err")"
    status=${status%$'\r'}
}
check() { # WHAT STATUS EXPECTED_FILE, with the output in $work/out
    [ "$status" = "$2" ] || fail "$1: status $status, not $2"
    cmp -s "$work/out" "$3" || fail "$1: output differs from $3"
}

for program in "${programs[@]}"; do
    kind=$(kind_of "$program")
    for name in MIXED BIG; do
        through file "$work/out" $program "$work/$name.IN"
        check "$program on $name to a file" 0 "$work/$name.$kind"
    done
    # The parent reads the pipe only once the child has ended: flushing a pipe would wait for
    # that reader.
    through pipe "$work/out" $program "$work/MIXED.IN"
    check "$program to a pipe" 0 "$work/MIXED.$kind"
    through file /dev/null $program "$work/MIXED.IN"
    [ "$status" = 0 ] || fail "$program to NUL: status $status, not 0"

    # A handle opened for reading alone takes no byte, and /dev/full takes none either.
    : >"$work/out"
    through read-only "$work/out" $program "$work/BIG.IN"
    check "$program to a file opened for reading" 255 "$work/empty"
    through read-only "$work/out" $program "$work/empty"
    check "$program, with nothing to write, to a file opened for reading" 0 "$work/empty"
    through file /dev/full $program "$work/BIG.IN"
    [ "$status" = 255 ] || fail "$program to a full device: status $status, not 255"

    # Every write went through, but the file system reports at the flush that the bytes did not
    # reach the disk; a disk that fills up on the third write.
    through file "$work/out" $program "$work/BIG.IN" -P "$work/out" -e trace=fsync -e inject=fsync:error=EIO
    check "$program with a flush that fails" 255 "$work/BIG.$kind"
    through file "$work/out" $program "$work/BIG.IN" -P "$work/out" -e trace=write -e inject=write:error=ENOSPC:when=3
    [ "$status" = 255 ] || fail "$program on a full disk: status $status, not 255"
    cmp -s "$work/out" <(head -c "$(wc -c <"$work/out")" "$work/BIG.$kind") ||
        fail "$program on a full disk: the output is not a prefix of the right one"
done

finish "protected handle"
