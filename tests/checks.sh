# SPDX-License-Identifier: ISC
# The frame of a check script: the shared cases, a scratch folder that goes away at exit, and a
# count of failures that finish turns into the status.
. "$(dirname "${BASH_SOURCE[0]}")/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A run leaves $status and its output in $work/out.
expect() { # WHAT STATUS EXPECTED_FILE
    [ "$status" = "$2" ] || fail "$1: status $status, not $2"
    cmp -s "$work/out" "$3" || fail "$1: output differs from $3"
}

# The conversions every build must get right, for every program: the shared table to a file and
# through a pipe, and a large text, which crosses every block boundary, against general tools,
# once and then fed its own output (which a program that drops CR or LF leaves as it is). The
# script defines launch PROGRAM ARGS..., which starts one of its programs, and run PROGRAM
# ARGS..., which does so with the output in $work/out and sets $status.
check_conversions() {
    local name program kind
    for name in $(make_cases "$work"); do
        for program in "${programs[@]}"; do
            kind=$(kind_of "$program")
            run "$program" "$work/$name.IN"
            expect "$program $name to a file" 0 "$work/$name.$kind"
            launch "$program" "$work/$name.IN" | cat >"$work/out"
            status=${PIPESTATUS[0]}
            expect "$program $name through a pipe" 0 "$work/$name.$kind"
        done
    done
    make_text "$work/big" 300000
    for program in "${programs[@]}"; do
        expect_of "$program" "$work/big" >"$work/big.${program#to}"
        run "$program" "$work/big"
        expect "$program on a large text" 0 "$work/big.${program#to}"
        expect_of "$program" "$work/big.${program#to}" >"$work/again"
        run "$program" "$work/big.${program#to}"
        expect "$program on its own output" 0 "$work/again"
    done
}

# The hardening that dpkg-buildflags gives and the build gives by default, as far as the
# programs themselves show it: each is position-independent, with RELRO and BIND_NOW, unless it
# was linked statically.
check_hardened() { # PROGRAM...
    local program
    for program in "$@"; do
        LC_ALL=C readelf -hld "$program" >"$work/elf" 2>&1 || { fail "readelf failed on $program"; continue; }
        grep -q 'Requesting program interpreter' "$work/elf" || continue
        grep -q 'Type: *DYN' "$work/elf" && grep -q GNU_RELRO "$work/elf" &&
            grep -Eq 'BIND_NOW|Flags:.* NOW' "$work/elf" ||
            fail "$program is not position-independent with RELRO and BIND_NOW"
    done
}

finish() { # WHAT
    if [ $failures -gt 0 ]; then
        echo "$failures $1 checks failed"
        exit 1
    fi
    echo "all $1 checks passed"
}
