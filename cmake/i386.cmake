# SPDX-License-Identifier: ISC
# i386 Linux, built by the host's g++ with -m32 (Debian's g++-multilib) and run natively on an
# amd64 host:  cmake -S . -B build-i386 --toolchain cmake/i386.cmake
# The target is Debian's i386 baseline, the i686, which has no SSE2; with -msse2 in
# CMAKE_CXX_FLAGS the build takes the x86 vector steps instead. GoogleTest compiles C too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

find_program(I386_CXX NAMES g++)
find_program(I386_CC NAMES gcc)
if(I386_CXX)
    execute_process(COMMAND ${I386_CXX} -m32 -print-file-name=libstdc++.so
                    OUTPUT_VARIABLE i386_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT I386_CXX OR NOT I386_CC)
    message(FATAL_ERROR "i386 build: no g++ here (on Debian, install g++)")
elseif(NOT IS_ABSOLUTE "${i386_libstdcxx}")
    message(FATAL_ERROR "i386 build: g++ has no 32-bit libraries here (on Debian, install g++-multilib)")
endif()
set(CMAKE_CXX_COMPILER ${I386_CXX})
set(CMAKE_C_COMPILER ${I386_CC})
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()
