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

# The program that a case file's suffix names.
program_of() { case $1 in CRL) echo tocrlf ;; CR) echo tocr ;; esac; }

finish() { # WHAT
    if [ $failures -gt 0 ]; then
        echo "$failures $1 checks failed"
        exit 1
    fi
    echo "all $1 checks passed"
}
