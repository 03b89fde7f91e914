#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The Debian packages built as Debian's build daemons build them: from an export of the
# committed tree, in a chroot of the machine's own release that mmdebstrap makes for them
# (--variant=buildd) from the machine's own apt sources, with only the build dependencies
# installed, by a user other than root. In turn: a full build under nocheck, which builds no test and needs no GoogleTest; with
# the tests' dependencies added, a full build and an arch-only one, which run the tests; and,
# with crossbuild-essential-arm64 added (which in the chroot may remove g++-multilib), a cross
# build to arm64, whose programs run here under qemu-user. The chroot goes with the scratch
# folder.
#   buildd.sh SOURCE
set -u
top=$(cd "$1" && pwd)
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/checks.sh"
. "$here/packaging.sh"
. "$here/chroot.sh"
need_chroot
chroot=$work/chroot
# The machine's own release, as a porter builds on it.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unstable}")

make_chroot "$chroot" --variant=buildd --architectures="$(dpkg --print-architecture),arm64" "$release"

# inside [--user] COMMAND...: runs in the chroot's source tree, as root or, with --user, as
# nobody.
inside() {
    local as=()
    [ "$1" = --user ] && { as=(--user); shift; }
    in_chroot "$chroot" "${as[@]}" sh -c 'cd /build/tocrlf-* && exec "$@"' sh "$@"
}
# apt LOG APT-GET-ARGUMENTS...: apt-get in the chroot, without what is only recommended.
apt() {
    local log=$work/$1
    shift
    inside apt-get -y --no-install-recommends "$@" >"$log" 2>&1 ||
        { fail "apt-get $* failed in the chroot: $(tail -5 "$log")"; finish buildd; }
}
# build NAME [VARIABLE=VALUE...] [DPKG-BUILDPACKAGE-OPTIONS...]: builds as nobody, with the
# variables given and as many jobs as there are cores, and the log in NAME.log.
build() {
    local name=$1 log=$work/$1.log variables=()
    shift
    while [[ ${1:-} == *=* ]]; do
        variables+=("$1")
        shift
    done
    rm -f "$chroot"/build/*.deb "$chroot"/build/*.changes
    inside --user env "${variables[@]}" dpkg-buildpackage -us -uc -j"$(nproc)" "$@" >"$log" 2>&1 ||
        fail "$name: dpkg-buildpackage failed: $(tail -25 "$log")"
}
# debs: the packages the last build made.
debs() { (cd "$chroot/build" && ls *.deb 2>/dev/null | sed 's/_.*//' | grep -v -- -dbgsym$ | LC_ALL=C sort | tr '\n' ' '); }
installed() { [ "$(inside dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }

export_source "$top" "$chroot/build"
chown -R nobody:nogroup "$chroot/build"
inside apt-get update >"$work/update.log" 2>&1 || fail "apt-get update failed in the chroot: $(tail -5 "$work/update.log")"

apt nocheck-deps.log build-dep -P nocheck ./
installed libgtest-dev || installed googletest && fail "nocheck: GoogleTest was installed"
build nocheck DEB_BUILD_OPTIONS=nocheck -Pnocheck
[ "$(debs)" = "tocrlf tocrlf-dos " ] || fail "nocheck: made $(debs)"
ls -d "$chroot"/build/tocrlf-*/obj-*/tests >/dev/null 2>&1 && fail "nocheck: the tests were built"

apt deps.log build-dep ./
build full
[ "$(debs)" = "tocrlf tocrlf-dos " ] || fail "full build: made $(debs)"
grep -q '100% tests passed' "$work/full.log" || fail "full build: the tests did not all run and pass"
build arch -B
[ "$(debs)" = "tocrlf " ] || fail "arch-only build: made $(debs)"

# The build folder is named for the host architecture, so a cross build's clean leaves the
# native one: a porter starts from a clean tree.
inside --user debian/rules clean >"$work/clean.log" 2>&1 || fail "debian/rules clean failed: $(tail -5 "$work/clean.log")"
# A cross chroot as sbuild makes one: the cross compilers, and the C library of the host
# architecture, whose symbols dpkg-shlibdeps reads.
apt cross-deps.log install crossbuild-essential-arm64 libc6-dev:arm64
apt cross-build-deps.log build-dep -a arm64 -P cross,nocheck ./
build cross DEB_BUILD_OPTIONS=nocheck -aarm64 -Pcross,nocheck
[ "$(debs)" = "tocrlf " ] || fail "cross build: made $(debs)"
[ $failures -gt 0 ] && finish buildd
# The chroot's arm64 C library serves the emulator too.
check_packaged "$(ls "$chroot"/build/tocrlf_*_arm64.deb)" qemu-aarch64 -L "$chroot"

finish buildd
