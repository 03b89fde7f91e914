#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The README's two commands, as it gives them, on a fresh Debian 13 (trixie), today's stable
# release, in a chroot that mmdebstrap makes with nothing but the essential packages (minbase):
# the first must install only what building needs and convert the sample file, the second must
# install everything else the tests use and pass every test. Inside, CI is set as it is for
# .ci/run, so that nothing may be left out, and the tests that make a chroot of their own for
# trixie skip there (the run outside makes theirs). The tree is a clone of the committed one, and
# the chroot goes with the scratch folder.
#   trixie.sh SOURCE
set -u
top=$(cd "$1" && pwd)
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/checks.sh"
. "$here/chroot.sh"
need_chroot --outside
chroot=$work/chroot

make_chroot "$chroot" --variant=minbase trixie
clone_tree "$top" "$chroot/src"
src=$chroot/src
# The README's commands: the first line of each of the first two sh blocks under "Try it".
mapfile -t commands < <(sed -n '/^## Try it/,/^## /p' "$src/README.md" | awk '/^```sh/ { getline; print }')
[ ${#commands[@]} = 2 ] || { fail "README.md: ${#commands[@]} commands under Try it, not 2"; finish trixie; }
chroot_env=(CI=true TOCRLF_CHROOT=trixie_readme)
# readme N LOG: the README's command N in the clone, with its output in LOG.
readme() { in_chroot "$chroot" bash -c 'cd /src && eval "$1"' sh "${commands[$1]}" >"$2" 2>&1; }

readme 0 "$work/build.log" || { fail "the first command failed: $(tail -25 "$work/build.log")"; finish trixie; }
{ expect_tocrlf "$src/samples/mixed.txt" | od -c && expect_tocr "$src/samples/mixed.txt" | od -c; } >"$work/od"
tail -n "$(wc -l <"$work/od")" "$work/build.log" | cmp -s - "$work/od" ||
    fail "the first command did not convert the sample: $(tail -10 "$work/build.log")"
for package in libgtest-dev clang wine g++-multilib; do
    in_chroot "$chroot" dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed &&
        fail "the first command installed $package, which only the tests need"
done

readme 1 "$work/check.log" || fail "the second command failed: $(grep -E '^ *[0-9]+ - |tests passed|FAIL|^[EW]: ' "$work/check.log" | tail -40)"
# What ran inside, for the record: each ctest's count, and what was skipped.
grep -E 'tests passed|\*\*\*Skipped' "$work/check.log"

finish trixie
