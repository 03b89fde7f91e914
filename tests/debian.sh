#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The Debian source and binary packages, built from an export of the committed tree as a
# maintainer builds them, tests included; then lintian on the .changes, blhc on the build log,
# and the autopkgtest with its null runner, which installs the packages on this machine (and
# removes them again where they were not installed before).
#   debian.sh SOURCE VERSION   (VERSION: the project's, which debian/changelog must carry)
set -u
top=$(cd "$1" && pwd)
project_version=$2
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/checks.sh"
. "$here/packaging.sh"

export_source "$top" "$work"
[ "$upstream" = "$project_version" ] ||
    { fail "debian/changelog is at $version, the project at $project_version: add an entry (dch -v $project_version-1)"; finish "Debian package"; }
head -1 "$tree/CHANGELOG" | grep -q "^tocrlf ($project_version) " ||
    fail "CHANGELOG, which the packages carry, has no entry for $project_version on top"
# debian/copyright carries the terms of LICENSE, as its format writes them.
sed -n '/^Permission/,$p' "$tree/LICENSE" >"$work/terms"
sed -n '/^License: ISC$/,$p' "$tree/debian/copyright" | sed '1,/^ Permission/{/^ Permission/!d}' |
    sed 's/^ //; s/^\.$//' | cmp -s - "$work/terms" || fail "debian/copyright does not carry the terms of LICENSE"
build_packages "$work/build.log" -j"$(nproc)"
changes=$work/tocrlf_${version}_$(dpkg --print-architecture).changes
[ -f "$changes" ] || { fail "no $changes"; finish "Debian package"; }
lintian --fail-on error,warning "$changes" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
# --bindnow, which hardening=+all asks for; PIE is the compiler's default, and is checked on
# the programs themselves.
blhc --bindnow "$work/build.log" >"$work/blhc" 2>&1 || fail "blhc: $(cat "$work/blhc")"
# The hardening flags come from dpkg-buildflags alone, each once.
grep -E -e '-fstack-protector-strong.*-fstack-protector-strong|_FORTIFY_SOURCE=.*_FORTIFY_SOURCE=' \
    -e '-z,relro.*-z,relro|-z,now.*-z,now' "$work/build.log" >"$work/twice"
[ -s "$work/twice" ] && fail "a hardening flag given twice, in: $(head -c 300 "$work/twice")"
for package in tocrlf tocrlf-dos; do
    grep -q " ${package}_${version}_[a-z0-9]*\.deb\$" "$changes" || fail "the .changes has no $package"
done
check_packaged "$work/tocrlf_${version}_$(dpkg --print-architecture).deb"
dpkg-deb -c "$work/tocrlf-dos_${version}_all.deb" >"$work/dos-contents" 2>&1 || fail "dpkg-deb -c tocrlf-dos failed"
for program in "${programs[@]}"; do
    grep -q " \./usr/share/tocrlf/dos/${program^^}\.COM\$" "$work/dos-contents" || fail "tocrlf-dos has no ${program^^}.COM"
done

if [ "$(id -u)" != 0 ]; then
    [ $failures -gt 0 ] && finish "Debian package"
    echo "skipped: the package builds and passes lintian and blhc, but the autopkgtest's null runner installs packages, which needs root"
    exit 77
fi
installed() { # the packages of ours that the machine has
    local package
    for package in tocrlf tocrlf-dos; do
        [ "$(dpkg-query -W -f='${db:Status-Status}' $package 2>/dev/null)" != installed ] || echo $package
    done
}
was_installed=$(installed)
# Another apt on the machine may hold the lock for a while; the scratch folder, which holds the
# packages, is open to root alone.
printf 'DPkg::Lock::Timeout "600";\nAPT::Sandbox::User "root";\n' >"$work/apt.conf"
export APT_CONFIG=$work/apt.conf
autopkgtest "$changes" -- null >"$work/autopkgtest" 2>&1 ||
    fail "autopkgtest: $(grep -A30 '@@@ summary' "$work/autopkgtest" || tail -30 "$work/autopkgtest")"
grep -q '^programs  *PASS' "$work/autopkgtest" && grep -q '^dos  *PASS' "$work/autopkgtest" ||
    fail "autopkgtest did not pass both tests: $(tail -10 "$work/autopkgtest")"
remove=$(installed | grep -vxF "$was_installed")
[ -z "$remove" ] || apt-get purge -y $remove >"$work/purge" 2>&1 ||
    fail "could not remove the packages the autopkgtest installed: $(tail -5 "$work/purge")"

finish "Debian package"
