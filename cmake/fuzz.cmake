# SPDX-License-Identifier: ISC
# The fuzz targets, one per program, built by clang with libFuzzer, ASan and UBSan. They drive
# the same core headers as the programs, with fake handles planned by the fuzz input. They run
# on the host alone.
if(CMAKE_CROSSCOMPILING)
    return()
endif()

# The clang that builds the project, or else the system's.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(FUZZ_CXX ${CMAKE_CXX_COMPILER})
else()
    find_program(FUZZ_CXX NAMES clang++)
endif()
set(FUZZ_FLAGS -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
set(FUZZ_TARGETS)
if(FUZZ_CXX)
    # libFuzzer's runtime comes with Debian's libclang-rt-dev; without it the probe fails.
    set(fuzz_probe ${CMAKE_BINARY_DIR}/fuzz_probe.cpp)
    file(WRITE ${fuzz_probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    execute_process(
        COMMAND ${FUZZ_CXX} ${FUZZ_FLAGS} ${fuzz_probe} -o ${CMAKE_BINARY_DIR}/fuzz_probe
        RESULT_VARIABLE fuzz_probe_result OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT FUZZ_CXX OR NOT fuzz_probe_result EQUAL 0)
    message(STATUS "Fuzz targets skipped: no clang++ with libFuzzer here (on Debian, install clang and libclang-rt-dev)")
    return()
endif()

# Each program with each inner step: the processor's own, and the plain C++ one that other
# processors get.
set(fuzz_steps ${INNER_STEP})
if(NOT INNER_STEP STREQUAL "portable")
    list(APPEND fuzz_steps portable)
endif()
foreach(program ${PROGRAMS})
    foreach(step ${fuzz_steps})
        set(name ${program}_${step})
        set(target ${CMAKE_BINARY_DIR}/fuzz/fuzz_${name})
        # Where the step is picked at run time, the fuzz test forces each in turn.
        set(forcing)
        if(EXISTS ${PROJECT_SOURCE_DIR}/platform/${step}/steps.cmake)
            set(forcing -DTEXTOUT_STEP_FROM_ENVIRONMENT)
        endif()
        add_custom_command(
            OUTPUT ${target}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz
            COMMAND ${FUZZ_CXX} ${FUZZ_FLAGS} -I${PROJECT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/platform/${step}
                    -DFUZZ_DROP=${program}_drop ${forcing} -MD -MF ${target}.d
                    ${PROJECT_SOURCE_DIR}/tests/fuzz/copy_fuzz.cpp -o ${target}
            DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/copy_fuzz.cpp
            DEPFILE ${target}.d
            COMMAND_EXPAND_LISTS VERBATIM)
        add_custom_target(fuzz_${name} ALL DEPENDS ${target})
        list(APPEND FUZZ_TARGETS ${name})
    endforeach()
endforeach()
