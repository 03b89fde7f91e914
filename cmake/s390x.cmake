# SPDX-License-Identifier: ISC
# s390x Linux, big-endian:  cmake -S . -B build-s390x --toolchain cmake/s390x.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_arch s390x)
set(cross_triple s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
