# SPDX-License-Identifier: ISC
# Shared by the Debian package tests: the committed tree exported as a distribution gets it.

# export_source TOP DIR: the tree committed at TOP's HEAD as a Debian source in DIR, that is the
# upstream tarball (the released source tarball less debian/, which Debian's own tarball
# carries: lintian calls an orig that has it too one with no Debian changes) and the tree beside
# it; sets $tree, $version (the Debian version) and $upstream. Outside a git checkout there is
# nothing committed, and the test is skipped.
export_source() {
    local top=$1 dir=$2
    git -C "$top" rev-parse -q --verify HEAD >/dev/null 2>&1 ||
        { echo "skipped: $top is not a git checkout, so it has no committed tree to export"; exit 77; }
    mkdir -p "$dir/export"
    git -C "$top" archive HEAD | tar -C "$dir/export" -xf - || fail "git archive failed"
    version=$(dpkg-parsechangelog -l "$dir/export/debian/changelog" -SVersion)
    upstream=${version%-*}
    tree=$dir/tocrlf-$upstream
    mv "$dir/export" "$tree"
    git -C "$top" archive --format=tar.gz --prefix="tocrlf-$upstream/" \
        -o "$dir/tocrlf_$upstream.orig.tar.gz" HEAD -- . ':(exclude)debian' ||
        fail "git archive of the upstream tarball failed"
}

# build_packages LOG DPKG_BUILDPACKAGE_OPTIONS...: builds in $tree, with the log in LOG.
build_packages() {
    local log=$1
    shift
    (cd "$tree" && dpkg-buildpackage -us -uc "$@") >"$log" 2>&1 ||
        fail "dpkg-buildpackage $* failed: $(tail -25 "$log")"
}

# check_packaged DEB [EMULATOR...]: the programs in DEB, the tocrlf package, are hardened and
# convert the shared cases; a package for another processor runs them under the emulator.
check_packaged() {
    local deb=$1 root=$work/packaged name program
    shift
    rm -rf "$root"
    dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x $deb failed"; return; }
    for program in "${programs[@]}"; do
        check_hardened "$root/usr/bin/$program"
        [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "the package has no manual page $program.1"
    done
    for name in $(make_cases "$work"); do
        for program in "${programs[@]}"; do
            "$@" "$root/usr/bin/$program" "$work/$name.IN" >"$work/out"
            status=$?
            expect "the packaged $program on $name" 0 "$work/$name.$(kind_of "$program")"
        done
    done
}
