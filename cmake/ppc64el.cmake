# SPDX-License-Identifier: ISC
# ppc64el Linux, 64-bit POWER, little-endian:
#   cmake -S . -B build-ppc64el --toolchain cmake/ppc64el.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(cross_arch ppc64el)
set(cross_triple powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
