# SPDX-License-Identifier: ISC
# sh4 Linux, SuperH SH-4, little-endian (a Debian port), built by Debian's g++-sh4-linux-gnu,
# which removes g++-multilib, so that only a chroot of its own has it:
#   cmake -S . -B build-sh4 --toolchain cmake/sh4.cmake
set(CMAKE_SYSTEM_PROCESSOR sh4)
set(cross_arch sh4)
set(cross_triple sh4-linux-gnu)
set(cross_compiler gcc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
