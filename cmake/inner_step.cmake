# SPDX-License-Identifier: ISC
# Sets INNER_STEP, the folder of platform/ that supplies the inner step, from what the compiler
# targets with the flags in use rather than from the processor's name: an i386 build for
# Debian's i686 baseline has no SSE2, and one given -msse2 has it. The answer is asked again
# whenever the compiler or its flags change.
include(CheckCXXSourceCompiles)
set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(inner_step_key "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_TARGET} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
if(NOT inner_step_key STREQUAL TOCRLF_INNER_STEP_KEY)
  unset(TOCRLF_TARGET_HAS_SSE2 CACHE)
endif()
set(TOCRLF_INNER_STEP_KEY "${inner_step_key}" CACHE INTERNAL "what the inner step was chosen for")
check_cxx_source_compiles("
#ifndef __SSE2__
#error the target has no SSE2
#endif
int main() { return 0; }" TOCRLF_TARGET_HAS_SSE2)
unset(CMAKE_TRY_COMPILE_CONFIGURATION)
if(TOCRLF_TARGET_HAS_SSE2)
  set(step x86-64)
else()
  set(step portable)
endif()
# Cached, so that a build's inner step can be read from outside it.
set(INNER_STEP ${step} CACHE INTERNAL "the folder of platform/ with the inner step")
message(STATUS "Inner step: platform/${INNER_STEP}")
