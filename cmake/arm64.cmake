# SPDX-License-Identifier: ISC
# arm64 Linux, little-endian:  cmake -S . -B build-arm64 --toolchain cmake/arm64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_arch arm64)
set(cross_triple aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
