# SPDX-License-Identifier: ISC
# ppc64 Linux, 64-bit POWER, big-endian (a Debian port):
#   cmake -S . -B build-ppc64 --toolchain cmake/ppc64.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64)
set(cross_arch ppc64)
set(cross_triple powerpc64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
