# SPDX-License-Identifier: ISC
# loong64 Linux, LoongArch, 64-bit (a Debian port), built by Debian's g++-loongarch64-linux-gnu,
# which removes g++-multilib, so that only a chroot of its own has it:
#   cmake -S . -B build-loong64 --toolchain cmake/loong64.cmake
set(CMAKE_SYSTEM_PROCESSOR loongarch64)
set(cross_arch loong64)
set(cross_triple loongarch64-linux-gnu)
set(cross_compiler gcc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
