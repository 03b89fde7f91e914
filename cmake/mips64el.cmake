# SPDX-License-Identifier: ISC
# mips64el Linux, 64-bit MIPS with the n64 ABI, little-endian:
#   cmake -S . -B build-mips64el --toolchain cmake/mips64el.cmake
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(cross_arch mips64el)
set(cross_triple mips64el-linux-gnuabi64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
