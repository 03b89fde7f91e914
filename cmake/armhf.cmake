# SPDX-License-Identifier: ISC
# armhf Linux, 32-bit ARMv7 with hardware floating point:
#   cmake -S . -B build-armhf --toolchain cmake/armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(cross_arch armhf)
set(cross_triple arm-linux-gnueabihf)
set(cross_qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
