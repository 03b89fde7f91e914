# SPDX-License-Identifier: ISC
# Reads programs/list into PROGRAMS, the names in their order, and for each NAME into
# PROGRAM_DROP_NAME (the drop set, as a C++ initializer: 13,26) and PROGRAM_SUMMARY_NAME; and
# gives C++ the list as the library listed_programs, and the check of each drop set against it
# as listed_check. Included by every build, the DOS, Windows and cross builds too; a row that
# breaks the rules of the list fails the configure.
set(program_list ${PROJECT_SOURCE_DIR}/programs/list)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${program_list})
file(STRINGS ${program_list} program_rows REGEX "^[^#]")
set(PROGRAMS)
foreach(row IN LISTS program_rows)
    # What it does goes as it stands into a manual page and a resource script's string.
    if(NOT row MATCHES "^([a-z0-9]+)\\|([0-9]+( [0-9]+)*)\\|([^|\"\\]+)$")
        message(FATAL_ERROR "programs/list: '${row}' is not NAME|DROP SET|WHAT IT DOES, without quotes or backslashes")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(drop ${CMAKE_MATCH_2})
    set(summary ${CMAKE_MATCH_4})
    string(LENGTH ${name} length)
    if(length GREATER 8)
        message(FATAL_ERROR "programs/list: ${name} is longer than a DOS name")
    elseif(name IN_LIST PROGRAMS)
        message(FATAL_ERROR "programs/list: ${name} comes twice")
    elseif(NOT EXISTS ${PROJECT_SOURCE_DIR}/programs/${name}.cpp)
        message(FATAL_ERROR "programs/list: ${name} has no entry point programs/${name}.cpp")
    endif()
    string(REPLACE " " ";" values ${drop})
    foreach(value ${values})
        if(value GREATER 255)
            message(FATAL_ERROR "programs/list: ${name} drops ${value}, which is not a byte value")
        endif()
    endforeach()
    string(REPLACE " " "," PROGRAM_DROP_${name} ${drop})
    set(PROGRAM_SUMMARY_${name} ${summary})
    list(APPEND PROGRAMS ${name})
endforeach()
if(NOT PROGRAMS)
    message(FATAL_ERROR "programs/list names no program")
endif()

# listed_programs.hpp: LISTED_PROGRAMS(X) is X(NAME, DROP SET) for each program, in the list's
# order, for the check and the tests and the benchmark that walk them all; each NAME has its
# filter::NAME_drop.
set(listed)
foreach(name ${PROGRAMS})
    string(APPEND listed " X(${name}, ${PROGRAM_DROP_${name}})")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/listed/listed_programs.hpp CONTENT
"// Made by the build from programs/list: every program, for what walks them all.
#pragma once
#define LISTED_PROGRAMS(X)${listed}
")
add_library(listed_programs INTERFACE)
target_include_directories(listed_programs INTERFACE ${CMAKE_BINARY_DIR}/listed)
# Linked into every program, so that none is built while a drop set and its row differ; it
# holds no code.
add_library(listed_check OBJECT ${PROJECT_SOURCE_DIR}/programs/listed.cpp)
target_link_libraries(listed_check PRIVATE core_sources listed_programs)
