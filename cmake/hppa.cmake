# SPDX-License-Identifier: ISC
# hppa Linux, PA-RISC, 32-bit, big-endian (a Debian port), built by Debian's g++-hppa-linux-gnu,
# which removes g++-multilib, so that only a chroot of its own has it:
#   cmake -S . -B build-hppa --toolchain cmake/hppa.cmake
set(CMAKE_SYSTEM_PROCESSOR parisc)
set(cross_arch hppa)
set(cross_triple hppa-linux-gnu)
set(cross_compiler gcc)
set(cross_qemu hppa)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
