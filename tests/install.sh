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
for kind in CRL CR; do
    program=$(program_of $kind)
    "$work/root/opt/tocrlf/bin/$program" "$work/MIXED.IN" >"$work/out"
    status=$?
    expect "the installed $program" 0 "$work/MIXED.$kind"
done
check_hardened "$work/root/opt/tocrlf/bin/tocrlf" "$work/root/opt/tocrlf/bin/tocr"
want=(bin/tocr bin/tocrlf share/man/man1/tocr.1 share/man/man1/tocrlf.1)
if [ -f "$build/dos/TOCRLF.COM" ]; then
    want+=(share/tocrlf/dos/TOCR.COM share/tocrlf/dos/TOCRLF.COM)
    for com in TOCRLF.COM TOCR.COM; do
        cmp -s "$build/dos/$com" "$work/root/opt/tocrlf/share/tocrlf/dos/$com" ||
            fail "the installed $com is not the one built"
    done
fi
(cd "$work/root/opt/tocrlf" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
printf '%s\n' "${want[@]}" | LC_ALL=C sort | cmp -s - "$work/installed" ||
    fail "cmake --install installed: $(tr '\n' ' ' <"$work/installed")"

finish install
