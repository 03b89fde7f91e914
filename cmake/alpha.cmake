# SPDX-License-Identifier: ISC
# alpha Linux, DEC Alpha, 64-bit (a Debian port), built by Debian's g++-alpha-linux-gnu,
# which removes g++-multilib, so that only a chroot of its own has it:
#   cmake -S . -B build-alpha --toolchain cmake/alpha.cmake
set(CMAKE_SYSTEM_PROCESSOR alpha)
set(cross_arch alpha)
set(cross_triple alpha-linux-gnu)
set(cross_compiler gcc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
