# SPDX-License-Identifier: ISC
# m68k Linux, Motorola 68020 and later, big-endian (a Debian port), built by Debian's g++-m68k-linux-gnu,
# which removes g++-multilib, so that only a chroot of its own has it:
#   cmake -S . -B build-m68k --toolchain cmake/m68k.cmake
set(CMAKE_SYSTEM_PROCESSOR m68k)
set(cross_arch m68k)
set(cross_triple m68k-linux-gnu)
set(cross_compiler gcc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
