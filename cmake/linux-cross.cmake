# SPDX-License-Identifier: ISC
# The host programs for another Linux processor, cross-built by clang over Debian's cross
# sysroot (libc6-dev-ARCH-cross, libstdc++-12-dev-ARCH-cross, libgcc-12-dev-ARCH-cross and
# binutils-TRIPLE) and run under qemu-user. The file for each processor sets
# CMAKE_SYSTEM_PROCESSOR, cross_arch (Debian's name for it) and cross_triple, cross_qemu where
# qemu's name for the processor is not CMAKE_SYSTEM_PROCESSOR, cross_flags where clang needs
# flags to compile and link for it as Debian does, and CROSS_GTEST_LIBRARIES where GoogleTest
# needs more libraries there; then it includes this one.
set(CMAKE_SYSTEM_NAME Linux)

# g++'s cross compilers would remove g++-multilib, and with it the DOS build: clang instead.
find_program(CROSS_CXX NAMES clang++-14 clang++)
find_program(CROSS_LD NAMES ${cross_triple}-ld)
if(NOT cross_qemu)
    set(cross_qemu ${CMAKE_SYSTEM_PROCESSOR})
endif()
find_program(CROSS_QEMU NAMES qemu-${cross_qemu})
set(cross_sysroot /usr/${cross_triple})
if(NOT CROSS_CXX)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no clang++ here (on Debian, install clang)")
elseif(NOT CROSS_LD)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no ${cross_triple}-ld here (on Debian, install binutils-${cross_triple})")
elseif(NOT EXISTS ${cross_sysroot}/include/stdio.h)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no sysroot in ${cross_sysroot} (on Debian, install libc6-dev-${cross_arch}-cross)")
elseif(NOT CROSS_QEMU)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no qemu-${cross_qemu} here (on Debian, install qemu-user)")
endif()
# GoogleTest's build enables C as well.
string(REGEX REPLACE "clang\\+\\+" "clang" cross_cc ${CROSS_CXX})
string(JOIN " " cross_flags ${cross_flags})
foreach(language CXX C)
    set(CMAKE_${language}_COMPILER_TARGET ${cross_triple})
    set(CMAKE_${language}_FLAGS_INIT "${cross_flags}")
endforeach()
set(CMAKE_CXX_COMPILER ${CROSS_CXX})
set(CMAKE_C_COMPILER ${cross_cc})
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "${cross_flags}")
endforeach()
# QEMU_LD_PREFIX, given as -L: a dynamic build finds its loader and libraries in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU} -L ${cross_sysroot})

set(CMAKE_FIND_ROOT_PATH ${cross_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
