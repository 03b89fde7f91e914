#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The ports that only Debian's g++ cross compilers build, m68k, alpha, hppa, sh4 and loong64,
# with the same checks as every other processor (the unit tests, the end-to-end runs and the
# faults, under qemu-user): in a chroot of Debian 13 (trixie), the first release with all five
# compilers, since they remove g++-multilib, and with it the DOS build, wherever they go. The
# tree is a clone of the committed one, and the chroot goes with the scratch folder.
#   ports.sh SOURCE
set -u
top=$(cd "$1" && pwd)
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/checks.sh"
. "$here/chroot.sh"
need_chroot --outside
chroot=$work/chroot
ports=(m68k:m68k-linux-gnu alpha:alpha-linux-gnu hppa:hppa-linux-gnu sh4:sh4-linux-gnu
    loong64:loongarch64-linux-gnu)
compilers=$(printf 'g++-%s,' "${ports[@]#*:}")
compilers=${compilers%,}

make_chroot "$chroot" --variant=minbase --include="cmake,make,qemu-user,googletest,strace,$compilers" trixie
clone_tree "$top" "$chroot/src"

# Each port as tools/check builds and tests the others, one after the other, each with every core.
for port in "${ports[@]}"; do
    arch=${port%%:*}
    in_chroot "$chroot" sh -c 'cd /src &&
        cmake -S . -B "/build/$1" --toolchain "cmake/$1.cmake" -DBUILD_TESTING=ON &&
        cmake --build "/build/$1" -j"$(nproc)" &&
        ctest --test-dir "/build/$1" --output-on-failure --no-tests=error -j"$(nproc)"' sh "$arch" \
        >"$work/$arch.log" 2>&1 || fail "$arch: $(tail -25 "$work/$arch.log")"
    grep -q '^-- Inner step: platform/portable$' "$work/$arch.log" || fail "$arch: not built with the portable step"
    echo "$arch: $(grep -E 'tests passed|tests failed' "$work/$arch.log")"
done

finish ports
