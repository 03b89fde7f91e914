# SPDX-License-Identifier: ISC
# riscv64 Linux:  cmake -S . -B build-riscv64 --toolchain cmake/riscv64.cmake
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(cross_arch riscv64)
set(cross_triple riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
