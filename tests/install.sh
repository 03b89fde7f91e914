#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The manual pages, cmake --install into a DESTDIR, and the Debian package, each used for real;
# the package must pass lintian.
set -u
build=$(cd "$1" && pwd)
version=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_cases "$work" >/dev/null

# run_converts DIR: the programs in DIR convert the shared fixture.
run_converts() {
    local where=$1 program kind status
    for kind in CRL CR; do
        program=$([ $kind = CRL ] && echo tocrlf || echo tocr)
        "$where/$program" "$work/MIXED.IN" >"$work/out"
        status=$?
        [ $status = 0 ] || fail "$where/$program: status $status"
        cmp -s "$work/out" "$work/MIXED.$kind" || fail "$where/$program: wrong output"
    done
}

if [ -f "$build/dos/TOCRLF.COM" ]; then dos=yes; else dos=no; fi
for page in tocrlf tocr; do
    warnings=$(groff -man -ww -z "$build/man/$page.1" 2>&1) || fail "groff failed on $page.1"
    [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
    warnings=$(mandoc -Tlint -W warning "$build/man/$page.1" 2>&1)
    [ -z "$warnings" ] || fail "mandoc warns on $page.1: $warnings"
    grep -q "^\.TH .*\"tocrlf $version\"" "$build/man/$page.1" || fail "$page.1 does not carry version $version"
    grep -qF "$(sed -n 's/^\(Copyright (c) .*\)/\1/p' "$top/LICENSE")" "$build/man/$page.1" ||
        fail "$page.1 does not carry the copyright line of LICENSE"
    if grep -q '^\.SH FILES' "$build/man/$page.1"; then told=yes; else told=no; fi
    [ $dos = $told ] || fail "DOS programs built: $dos, but $page.1 names them: $told"
done

DESTDIR=$work/root cmake --install "$build" --prefix /opt/tocrlf >/dev/null || fail "cmake --install failed"
run_converts "$work/root/opt/tocrlf/bin"
for f in share/man/man1/tocrlf.1.gz share/man/man1/tocr.1.gz share/doc/tocrlf/copyright \
    share/doc/tocrlf/changelog.gz; do
    [ -f "$work/root/opt/tocrlf/$f" ] || fail "cmake --install left out $f"
done
# The changelog is the tree's, and its latest entry is this version's.
gzip -dc "$work/root/opt/tocrlf/share/doc/tocrlf/changelog.gz" | cmp -s - "$top/CHANGELOG" ||
    fail "the installed changelog is not CHANGELOG"
head -1 "$top/CHANGELOG" | grep -q "^tocrlf ($version) " || fail "CHANGELOG has no entry for $version on top"
if [ -f "$build/dos/TOCRLF.COM" ]; then
    cmp -s "$build/dos/TOCRLF.COM" "$work/root/opt/tocrlf/share/tocrlf/dos/TOCRLF.COM" ||
        fail "cmake --install left out the DOS programs"
fi

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$work/package"/*.deb 2>/dev/null | head -1)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tocrlf_${version}_$arch.deb" ] || fail "package file named '$(basename "$deb")'"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tocrlf ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" == *@* ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no long text"
if field Description | grep -q 'DOS come along'; then told=yes; else told=no; fi
[ $dos = $told ] || fail "DOS programs built: $dos, but the Description says so: $told"
# A static build (TOCRLF_STATIC) is one that a distribution would not ship, and lintian says so.
allowed=()
readelf -d "$build/tocrlf" | grep -q NEEDED || allowed=(--suppress-tags statically-linked-binary)
lintian --fail-on error,warning "${allowed[@]}" "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(cat "$work/lintian")"
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/tocrlf ./usr/bin/tocr ./usr/share/man/man1/tocrlf.1.gz ./usr/share/man/man1/tocr.1.gz \
    ./usr/share/doc/tocrlf/copyright ./usr/share/doc/tocrlf/changelog.gz; do
    grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$work/extracted"
run_converts "$work/extracted/usr/bin"

finish install
