#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# cmake --install into a DESTDIR: the programs, which run from there hardened, the manual pages
# and, where they were built, the DOS programs; nothing else.
#   install.sh BUILD
set -u
build=$(cd "$1" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_cases "$work" >/dev/null

DESTDIR=$work/root cmake --install "$build" --prefix /opt/tocrlf >/dev/null || fail "cmake --install failed"
want=()
for program in "${programs[@]}"; do
    "$work/root/opt/tocrlf/bin/$program" "$work/MIXED.IN" >"$work/out"
    status=$?
    expect "the installed $program" 0 "$work/MIXED.$(kind_of "$program")"
    check_hardened "$work/root/opt/tocrlf/bin/$program"
    want+=("bin/$program" "share/man/man1/$program.1")
    # The DOS program, where this build made it.
    com=${program^^}.COM
    [ -f "$build/dos/$com" ] || continue
    want+=("share/tocrlf/dos/$com")
    cmp -s "$build/dos/$com" "$work/root/opt/tocrlf/share/tocrlf/dos/$com" ||
        fail "the installed $com is not the one built"
done
(cd "$work/root/opt/tocrlf" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
printf '%s\n' "${want[@]}" | LC_ALL=C sort | cmp -s - "$work/installed" ||
    fail "cmake --install installed: $(tr '\n' ' ' <"$work/installed")"

finish install
