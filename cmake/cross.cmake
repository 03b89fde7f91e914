# SPDX-License-Identifier: ISC
# The host programs built again for other processors and tested under qemu-user: arm64, and
# s390x for a big-endian one. Each is a build of its own in cross/ARCH, made with the toolchain
# file cmake/ARCH.cmake (ARCH is Debian's name), configured here so that a machine without its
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

foreach(build arm64:aarch64-linux-gnu s390x:s390x-linux-gnu)
    string(REPLACE ":" ";" build ${build})
    list(GET build 0 arch)
    list(GET build 1 triple)
    set(dir ${CMAKE_BINARY_DIR}/cross/${arch})
    expect_built(${arch} "clang;qemu-user;googletest;binutils-${triple};libc6-dev-${arch}-cross;libstdc++-12-dev-${arch}-cross;libgcc-12-dev-${arch}-cross"
                 ${dir}/tocrlf ${dir}/tocr ${dir}/tests/unit_tests)

    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${dir} -G ${CMAKE_GENERATOR}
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
        message(STATUS "${arch} tests skipped:${reason}")
        continue()
    endif()
    message(STATUS "${arch} build in ${dir}, its tests under qemu-user")
    ExternalProject_Add(cross_${arch}
        SOURCE_DIR ${PROJECT_SOURCE_DIR} BINARY_DIR ${dir} PREFIX ${CMAKE_BINARY_DIR}/cross
        CONFIGURE_COMMAND "" BUILD_COMMAND ${cross_build_command} INSTALL_COMMAND "" BUILD_ALWAYS ON)
    add_test(NAME ${arch} COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${dir} --output-on-failure
                                 --no-tests=error)
    set_tests_properties(${arch} PROPERTIES LABELS cross TIMEOUT 900)
endforeach()
