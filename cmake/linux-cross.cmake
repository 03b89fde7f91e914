# SPDX-License-Identifier: ISC
# The host programs for another Linux processor, cross-built over Debian's cross sysroot and
# run under qemu-user: by clang, with libc6-dev-ARCH-cross, the libstdc++-N-dev-ARCH-cross and
# libgcc-N-dev-ARCH-cross of the release's gcc N, and binutils-TRIPLE; or, for a processor that
# clang does not build for, by Debian's g++-TRIPLE, which brings all of them. The file for each
# processor sets CMAKE_SYSTEM_PROCESSOR, cross_arch (Debian's name for it) and cross_triple,
# cross_compiler to gcc where only g++ builds for it, cross_qemu where qemu's name for the
# processor is not CMAKE_SYSTEM_PROCESSOR, cross_flags where the compiler needs flags to compile
# and link for it as Debian does, and CROSS_GTEST_LIBRARIES where GoogleTest needs more
# libraries there; then it includes this one.
set(CMAKE_SYSTEM_NAME Linux)

# g++'s cross compilers would remove g++-multilib, and with it the DOS build: clang wherever it
# builds for the processor. Each finds the newest gcc's libraries in the sysroot by itself.
if(cross_compiler STREQUAL "gcc")
    find_program(CROSS_CXX NAMES ${cross_triple}-g++)
    find_program(CROSS_CC NAMES ${cross_triple}-gcc)
    set(cxx_package "g++-${cross_triple}, which removes g++-multilib; tests/ports.sh builds it in a chroot")
else()
    find_program(CROSS_CXX NAMES clang++-14 clang++)
    # GoogleTest's build enables C as well.
    if(CROSS_CXX)
        string(REGEX REPLACE "clang\\+\\+" "clang" CROSS_CC ${CROSS_CXX})
    endif()
    set(cxx_package clang)
endif()
find_program(CROSS_LD NAMES ${cross_triple}-ld)
if(NOT cross_qemu)
    set(cross_qemu ${CMAKE_SYSTEM_PROCESSOR})
endif()
find_program(CROSS_QEMU NAMES qemu-${cross_qemu})
set(cross_sysroot /usr/${cross_triple})
# Whatever the version of the gcc whose libraries are there.
file(GLOB cross_libstdcxx /usr/lib/gcc-cross/${cross_triple}/*/libstdc++.so)
if(NOT CROSS_CXX OR NOT CROSS_CC)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no compiler for it here (on Debian, install ${cxx_package})")
elseif(NOT CROSS_LD)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no ${cross_triple}-ld here (on Debian, install binutils-${cross_triple})")
elseif(NOT EXISTS ${cross_sysroot}/include/stdio.h)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no sysroot in ${cross_sysroot} (on Debian, install libc6-dev-${cross_arch}-cross)")
elseif(NOT cross_libstdcxx)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no C++ library for it in /usr/lib/gcc-cross/${cross_triple} (on Debian, install libstdc++-N-dev-${cross_arch}-cross and libgcc-N-dev-${cross_arch}-cross for its gcc N)")
elseif(NOT CROSS_QEMU)
    message(FATAL_ERROR "${CMAKE_SYSTEM_PROCESSOR} build: no qemu-${cross_qemu} here (on Debian, install qemu-user)")
endif()
string(JOIN " " cross_flags ${cross_flags})
foreach(language CXX C)
    if(NOT cross_compiler STREQUAL "gcc")
        set(CMAKE_${language}_COMPILER_TARGET ${cross_triple})
    endif()
    set(CMAKE_${language}_FLAGS_INIT "${cross_flags}")
endforeach()
set(CMAKE_CXX_COMPILER ${CROSS_CXX})
set(CMAKE_C_COMPILER ${CROSS_CC})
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
