# SPDX-License-Identifier: ISC
# mipsel Linux, 32-bit MIPS, little-endian:  cmake -S . -B build-mipsel --toolchain cmake/mipsel.cmake
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(cross_arch mipsel)
set(cross_triple mipsel-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
