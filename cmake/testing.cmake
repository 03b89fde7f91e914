# SPDX-License-Identifier: ISC
# The heavy tests (gigabytes, fuzzing, benchmarks, package builds: anything over a minute) carry
# the label "heavy". A plain ctest, the one a distribution's build runs, leaves them out: they
# are defined but disabled, so ctest names them among the tests that did not run.
# TOCRLF_HEAVY_TESTS=ON, which tools/check gives, runs them with the rest.
option(TOCRLF_HEAVY_TESTS "Run the heavy tests (label heavy) in a plain ctest" OFF)
# The builds for other processors (cmake/cross.cmake), which a distribution's build, made on
# each processor in turn, has no use for.
option(TOCRLF_CROSS_TESTS "Build and test the programs for other processors too" ON)

# leave_out_heavy_tests(): disables the current directory's tests labelled heavy, unless
# TOCRLF_HEAVY_TESTS is on. A directory with tests defers a call to it, so that it sees them all.
function(leave_out_heavy_tests)
    if(TOCRLF_HEAVY_TESTS)
        return()
    endif()
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test ${tests})
        get_property(labels TEST ${test} PROPERTY LABELS)
        if("heavy" IN_LIST labels)
            set_property(TEST ${test} PROPERTY DISABLED TRUE)
        endif()
    endforeach()
endfunction()

# script_test(NAME SECONDS seconds LABELS label... [NEEDS tool...] [SKIP reason] COMMAND ...):
# a test run by tests/guard.sh, which stops it after SECONDS and removes its scratch. Each
# tool NEEDS names is looked for as a user's machine has it (with /usr/sbin and /sbin, where
# mkfs.fat lives), as "name" or "name=Debian package"; without one, or with a SKIP reason, the
# test says why and is skipped.
function(script_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SECONDS;SKIP" "LABELS;NEEDS;COMMAND")
    set(guard bash ${PROJECT_SOURCE_DIR}/tests/guard.sh)
    foreach(need ${arg_NEEDS})
        string(REPLACE "=" ";" need ${need})
        list(GET need 0 tool)
        list(GET need -1 package)
        string(MAKE_C_IDENTIFIER "TOOL_${tool}" variable)
        find_program(${variable} ${tool} HINTS /usr/sbin /sbin)
        if(NOT ${variable})
            if(NOT arg_SKIP)
                set(arg_SKIP "no ${tool} here (Debian package ${package})")
            endif()
            continue()
        endif()
        get_filename_component(dir ${${variable}} DIRECTORY)
        list(APPEND guard --path ${dir})
    endforeach()
    if(arg_SKIP)
        list(APPEND guard --skip ${arg_SKIP})
    endif()
    math(EXPR limit "${arg_SECONDS} + 30")
    add_test(NAME ${name} COMMAND ${guard} ${arg_SECONDS} ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${limit}
                                            SKIP_RETURN_CODE 77)
endfunction()
