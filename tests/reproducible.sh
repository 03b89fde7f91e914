#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# reproducible.sh SOURCE: the Debian packages, built twice from exports of the committed tree,
# in different folders, time zones and umasks, with the flags dpkg-buildflags gives, are the
# same to the byte.
set -u
top=$(cd "$1" && pwd)
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/checks.sh"
. "$here/packaging.sh"
export DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)"

for build in one:UTC:022 two/deeper:Pacific/Kiritimati:002; do
    IFS=: read -r dir zone mask <<<"$build"
    export_source "$top" "$work/$dir"
    umask "$mask"
    TZ=$zone build_packages "$work/$dir.log" -b
    [ $failures -gt 0 ] && finish reproducible-package
done
(cd "$work/one" && ls *.deb) >"$work/debs"
[ -s "$work/debs" ] || fail "no package was made"
(cd "$work/two/deeper" && ls *.deb) | cmp -s - "$work/debs" || fail "the two builds made different packages"
while read -r deb; do
    cmp -s "$work/one/$deb" "$work/two/deeper/$deb" || fail "$deb differs between the builds"
done <"$work/debs"

finish reproducible-package
