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

finish() { # WHAT
    if [ $failures -gt 0 ]; then
        echo "$failures $1 checks failed"
        exit 1
    fi
    echo "all $1 checks passed"
}
