# SPDX-License-Identifier: ISC
# armel Linux, 32-bit ARM with soft floating point, for Debian's baseline, the ARMv5TE:
#   cmake -S . -B build-armel --toolchain cmake/armel.cmake
# It has no atomic instructions that GoogleTest's code can use, so clang calls libatomic.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(cross_arch armel)
set(cross_triple arm-linux-gnueabi)
set(cross_qemu arm)
set(cross_flags -march=armv5te)
set(CROSS_GTEST_LIBRARIES atomic)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
