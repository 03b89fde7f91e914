#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The zip for Windows users: its name, what it holds, and that the programs in it run.
#   package.sh BUILD VERSION EMULATOR...
set -u
build=$(cd "$1" && pwd)
version=$2
emulator=("${@:3}")
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$top/tests/checks.sh"
make_cases "$work" >/dev/null

(cd "$build" && cpack -G ZIP -B "$work/package" >/dev/null) || fail "cpack failed"
name=tocrlf-$version-win64
[ -f "$work/package/$name.zip" ] || fail "no $name.zip, but: $(ls "$work/package")"
(cd "$work" && cmake -E tar xf "package/$name.zip") || fail "$name.zip does not unpack"
[ "$(ls "$work/$name" 2>/dev/null | tr '\n' ' ')" = "LICENSE README.md tocr.exe tocrlf.exe " ] ||
    fail "$name.zip holds: $(ls -R "$work/$name" 2>/dev/null | tr '\n' ' ')"
for doc in README.md LICENSE; do
    cmp -s "$top/$doc" "$work/$name/$doc" || fail "$name.zip has another $doc"
done
for kind in CRL CR; do
    program=$([ $kind = CRL ] && echo tocrlf || echo tocr)
    "${emulator[@]}" "$work/$name/$program.exe" "$work/MIXED.IN" >"$work/out" 2>/dev/null
    status=$?
    [ $status = 0 ] || fail "$program.exe from the zip: status $status"
    cmp -s "$work/out" "$work/MIXED.$kind" || fail "$program.exe from the zip: wrong output"
done

finish package
