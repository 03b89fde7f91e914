#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The frame CTest runs each script test in: a time limit of its own, below CTest's, that ends
# the whole test (every process it started), and a scratch folder, given as TMPDIR, that goes
# away however the test ended. A test whose tool is missing is skipped (status 77).
#   guard.sh [--path DIR]... [--skip REASON] SECONDS COMMAND...
set -u
skip=
while [ $# -gt 0 ]; do
    case $1 in
    --path) PATH=$2:$PATH; shift 2 ;;
    --skip) skip=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ -n "$skip" ]; then
    echo "skipped: $skip"
    exit 77
fi
seconds=$1
shift

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT HUP
# timeout runs the test in a process group of its own and signals all of it.
TMPDIR=$scratch timeout -k 10 "$seconds" "$@"
status=$?
if [ $status = 124 ] || [ $status = 137 ]; then
    echo "FAIL: still running after ${seconds} s, stopped"
    exit 1
fi
exit $status
