# SPDX-License-Identifier: ISC
# sparc64 Linux, 64-bit SPARC, big-endian (a Debian port):
#   cmake -S . -B build-sparc64 --toolchain cmake/sparc64.cmake
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(cross_arch sparc64)
set(cross_triple sparc64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
