# SPDX-License-Identifier: ISC
# powerpc Linux, 32-bit POWER, big-endian (a Debian port):
#   cmake -S . -B build-powerpc --toolchain cmake/powerpc.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(cross_arch powerpc)
set(cross_triple powerpc-linux-gnu)
set(cross_qemu ppc)
# Without -B, clang takes the start files from /usr/lib32, which are i386's; Debian's powerpc
# calls through the secure PLT.
set(cross_flags -B/usr/${cross_triple}/lib -msecure-plt)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
