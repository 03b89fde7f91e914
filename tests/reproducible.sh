#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# reproducible.sh SOURCE: with SOURCE_DATE_EPOCH set, copies of the tree in two different
# folders, each configured, built and packaged on its own, give the same Debian package to the
# byte, and every file in it carries that time.
set -u
top=$(cd "$1" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
export SOURCE_DATE_EPOCH=1798000000

debs=()
for tree in one two/deeper; do
    mkdir -p "$work/$tree"
    tar -C "$top" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/$tree" -xf -
    (cd "$work/$tree" && cmake -S . -B build -DBUILD_TESTING=OFF && cmake --build build -j2 &&
        cd build && cpack -G DEB -B "$work/$tree/package") >"$work/log" 2>&1 ||
        fail "the build in $tree failed: $(grep -i -m5 error "$work/log" || tail -5 "$work/log")"
    debs+=("$(ls "$work/$tree/package"/*.deb 2>/dev/null | head -1)")
done
[ -f "${debs[0]}" ] && [ -f "${debs[1]}" ] || fail "no package was made"
cmp -s "${debs[0]}" "${debs[1]}" || fail "the two packages differ"

stamp=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
dpkg-deb --fsys-tarfile "${debs[0]}" | TZ=UTC tar --full-time -tvf - >"$work/contents"
[ -s "$work/contents" ] || fail "the package holds no files"
grep -v " $stamp " "$work/contents" >"$work/stray" && fail "files not dated $stamp: $(cat "$work/stray")"

finish reproducible-package
