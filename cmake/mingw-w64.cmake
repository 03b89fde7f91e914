# SPDX-License-Identifier: ISC
# Cross-building the Windows console programs with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: GoogleTest does not build with the win32 one. GoogleTest asks for
# a C compiler too.
find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(MINGW_CC x86_64-w64-mingw32-gcc-posix)
if(NOT MINGW_CXX OR NOT MINGW_CC)
    message(FATAL_ERROR "Windows build: no x86_64-w64-mingw32-g++-posix here (on Debian, install g++-mingw-w64-x86-64)")
endif()
set(CMAKE_CXX_COMPILER ${MINGW_CXX})
set(CMAKE_C_COMPILER ${MINGW_CC})
# The version resource and the manifest (binutils-mingw-w64-x86-64, which the compiler brings).
find_program(MINGW_WINDRES x86_64-w64-mingw32-windres)
if(NOT MINGW_WINDRES)
    message(FATAL_ERROR "Windows build: no x86_64-w64-mingw32-windres here (on Debian, install binutils-mingw-w64-x86-64)")
endif()
set(CMAKE_RC_COMPILER ${MINGW_WINDRES})

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
