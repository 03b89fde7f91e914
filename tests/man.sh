#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The manual pages: no warning from groff or mandoc, the version, the copyright line of
# LICENSE, and the DOS programs named by their installed paths, whether or not they were built.
#   man.sh BUILD VERSION DATADIR
set -u
build=$(cd "$1" && pwd)
version=$2
datadir=$3
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

for page in "${programs[@]}"; do
    file=$build/man/$page.1
    warnings=$(groff -man -ww -z "$file" 2>&1) || fail "groff failed on $page.1"
    [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
    warnings=$(mandoc -Tlint -W warning "$file" 2>&1)
    [ -z "$warnings" ] || fail "mandoc warns on $page.1: $warnings"
    grep -q "^\.TH .*\"tocrlf $version\"" "$file" || fail "$page.1 does not carry version $version"
    grep -qF "$(sed -n 's/^\(Copyright (c) .*\)/\1/p' "$top/LICENSE")" "$file" ||
        fail "$page.1 does not carry the copyright line of LICENSE"
    com=$datadir/tocrlf/dos/${page^^}.COM
    [[ $com == /* ]] && grep -qxF ".I $com" "$file" || fail "$page.1 does not name $com"
done

finish "manual page"
