# SPDX-License-Identifier: ISC
# Shared by the tests that work in a chroot of their own, which mmdebstrap makes from the
# archive and which is entered in a mount namespace of its own, so that what is mounted in it
# goes with the test. The tests run inside such a chroot have TOCRLF_CHROOT set to the name of
# the test that made it.

# need_chroot [--outside]: skips the test where no chroot can be made and entered; with
# --outside, also inside a chroot that a test made, whose own run outside makes this one's.
need_chroot() {
    local probe
    [ "${1:-}" = --outside ] && [ -n "${TOCRLF_CHROOT:-}" ] &&
        { echo "skipped: inside the chroot of $TOCRLF_CHROOT, whose run outside it runs this test"; exit 77; }
    [ "$(id -u)" = 0 ] || { echo "skipped: making the chroot and entering it needs root"; exit 77; }
    probe=$(unshare --mount --propagation private true 2>&1) ||
        { echo "skipped: unshare cannot make a mount namespace here: ${probe%%$'\n'*}"; exit 77; }
}

# make_chroot DIR MMDEBSTRAP-ARGUMENTS...: the chroot in DIR, from the machine's own apt set-up,
# with the log in DIR.log. Where the archive cannot be reached, the test is skipped.
make_chroot() {
    local dir=$1 log=$1.log
    shift
    mmdebstrap "$@" "$dir" >"$log" 2>&1 && return
    grep -Eqi 'could not resolve|failed to fetch|temporary failure|unable to connect|connection (failed|refused|timed out)|network is unreachable' "$log" &&
        { echo "skipped: the package archive cannot be reached: $(grep -Ei 'fetch|resolve|connect' "$log" | head -1)"; exit 77; }
    echo "FAIL: mmdebstrap $* failed: $(tail -5 "$log")"
    exit 1
}

# in_chroot DIR [--user] COMMAND...: COMMAND in the chroot, with /proc, the machine's /dev and
# a clean environment (PATH, HOME, the locale, and the variables named in $chroot_env), as root
# or, with --user, as nobody. The chroot is mounted on itself, so that its root is a mount, which
# a test inside needs to make a namespace of its own.
chroot_env=()
in_chroot() {
    local dir=$1 as=(chroot) home=/root
    shift
    [ "$1" = --user ] && { as=(chroot --userspec=nobody:nogroup); home=/build; shift; }
    unshare --mount --propagation private sh -c \
        'mount --bind "$1" "$1" && mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" &&
         shift && exec "$@"' \
        sh "$dir" "${as[@]}" "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=$home \
        LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "${chroot_env[@]}" "$@"
}

# clone_tree TOP DIR: a clone of the tree committed at TOP in DIR, as CI takes one, so that the
# package tests inside have a checkout to export; outside a git checkout the test is skipped.
clone_tree() {
    git -C "$1" rev-parse -q --verify HEAD >/dev/null 2>&1 ||
        { echo "skipped: $1 is not a git checkout, so it has no committed tree to clone"; exit 77; }
    git clone -q --no-hardlinks "$1" "$2" || { echo "FAIL: git clone $1 failed"; exit 1; }
}
