#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# A build whose packages the machine has: each of its files must be there.
#   built.sh NAME FILE...
set -u
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
for file in "${@:2}"; do
    [ -f "$file" ] || fail "$1: $file was not built, though the packages it needs are installed"
done
finish "$1 build"
