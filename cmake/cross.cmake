# SPDX-License-Identifier: ISC
# The host programs built again for other processors: i386 run natively; under qemu-user the
# rest of Debian's release architectures, arm64, armel, armhf, mipsel, mips64el, ppc64el,
# riscv64 and s390x (big-endian), and the ports powerpc, ppc64 and sparc64 (all big-endian),
# built by clang; and the ports m68k, alpha, hppa, sh4 and loong64, built by Debian's g++ cross
# compilers, which remove g++-multilib and so are installed only in a chroot of their own
# (tests/ports.sh). Each is a build of its own in cross/NAME, made with the toolchain file
# cmake/ARCH.cmake (ARCH is Debian's name), configured here so that a machine without its
# packages says so and goes on, built along with this build, and tested by one test here that
# runs its unit and end-to-end tests. Neither a build for another processor nor the sanitizers'
# build makes them again.
if(CMAKE_CROSSCOMPILING OR TOCRLF_SANITIZE)
    return()
endif()
include(ExternalProject)
# Under make, the builds share this one's jobs; another generator drives them as it can.
if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(cross_build_command "$(MAKE)")
else()
    set(cross_build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()

# cross_build(NAME ARCH STEP PACKAGES [VAR=VALUE...]): the build of cmake/ARCH.cmake in
# cross/NAME, configured with the variables of the environment given. Where STEP is given, the
# build must have chosen that inner step.
function(cross_build name arch step packages)
    set(dir ${CMAKE_BINARY_DIR}/cross/${name})
    list(TRANSFORM PROGRAMS PREPEND ${dir}/ OUTPUT_VARIABLE programs)
    expect_built(${name} "${packages}" ${programs} ${dir}/tests/unit_tests)

    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
                ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${dir} -G ${CMAKE_GENERATOR}
                --toolchain ${PROJECT_SOURCE_DIR}/cmake/${arch}.cmake
                -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBUILD_TESTING=ON
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        file(WRITE ${dir}.log "${output}")
        string(REGEX MATCH "build: [^)]*\\)" reason "${output}")
        string(REGEX REPLACE "^build: |[ \n]+" " " reason "${reason}")
        if(NOT reason)
            set(reason " the configure failed, see ${dir}.log")
        endif()
        message(STATUS "${name} tests skipped:${reason}")
        return()
    endif()
    set(how "under qemu-user")
    if(arch STREQUAL "i386")
        set(how natively)
    endif()
    message(STATUS "${name} build in ${dir}, its tests run ${how}")
    ExternalProject_Add(cross_${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR} BINARY_DIR ${dir} PREFIX ${CMAKE_BINARY_DIR}/cross
        CONFIGURE_COMMAND "" BUILD_COMMAND ${cross_build_command} INSTALL_COMMAND "" BUILD_ALWAYS ON)
    add_test(NAME ${name} COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${dir} --output-on-failure
                                  --no-tests=error)
    set_tests_properties(${name} PROPERTIES LABELS cross TIMEOUT 900)
    if(step)
        add_test(NAME ${name}_inner_step COMMAND grep -x INNER_STEP:INTERNAL=${step} ${dir}/CMakeCache.txt)
        set_tests_properties(${name}_inner_step PROPERTIES LABELS cross TIMEOUT 30)
    endif()
endfunction()

# Debian's cross libraries are named for the version N of the release's default gcc, which its
# gcc package depends on as gcc-N.
execute_process(COMMAND dpkg-query -W -f=\${Depends} gcc OUTPUT_VARIABLE gcc_depends ERROR_QUIET)
string(REGEX MATCH "(^|[ ,])gcc-([0-9]+)" gcc_depends "${gcc_depends}")
set(gcc_major ${CMAKE_MATCH_2})
foreach(build arm64:aarch64-linux-gnu armel:arm-linux-gnueabi armhf:arm-linux-gnueabihf
              mipsel:mipsel-linux-gnu mips64el:mips64el-linux-gnuabi64 ppc64el:powerpc64le-linux-gnu
              riscv64:riscv64-linux-gnu s390x:s390x-linux-gnu
              powerpc:powerpc-linux-gnu ppc64:powerpc64-linux-gnu sparc64:sparc64-linux-gnu)
    string(REPLACE ":" ";" build ${build})
    list(GET build 0 arch)
    list(GET build 1 triple)
    cross_build(${arch} ${arch} "" "clang;qemu-user;googletest;binutils-${triple};libc6-dev-${arch}-cross;libstdc++-${gcc_major}-dev-${arch}-cross;libgcc-${gcc_major}-dev-${arch}-cross")
endforeach()
# g++-TRIPLE brings the sysroot with it.
foreach(build m68k:m68k-linux-gnu alpha:alpha-linux-gnu hppa:hppa-linux-gnu sh4:sh4-linux-gnu
              loong64:loongarch64-linux-gnu)
    string(REPLACE ":" ";" build ${build})
    list(GET build 0 arch)
    list(GET build 1 triple)
    cross_build(${arch} ${arch} "" "qemu-user;googletest;g++-${triple}")
endforeach()

# i386 on an amd64 host, twice: for Debian's baseline, which has no SSE2, and given -msse2 the
# way a distribution gives flags, in CXXFLAGS.
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    cross_build(i386 i386 portable "g++-multilib;googletest")
    cross_build(i386-sse2 i386 x86-64 "g++-multilib;googletest" "CXXFLAGS=$ENV{CXXFLAGS} -msse2")
    large_file_test(i386 ${CMAKE_BINARY_DIR}/cross/i386)
endif()
