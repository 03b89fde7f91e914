# SPDX-License-Identifier: ISC
# The Windows console programs, cross-built with mingw-w64 from the same core: the programs,
# their tests under wine and the zip for users.

add_library(platform_windows OBJECT platform/windows/windows.cpp)
target_link_libraries(platform_windows PUBLIC core)
target_compile_options(platform_windows PRIVATE ${PROGRAM_FLAGS})

# -municode: the entry is wmain. -static: the gcc and C++ runtimes are linked in, so that only
# the system's own DLLs are imported.
set(WINDOWS_LINK_FLAGS -municode -static -s)
# The README gives this bound as the programs' size.
set(WINDOWS_MAX_SIZE 49152)
set(WINDOWS_DLLS KERNEL32.dll SHELL32.dll msvcrt.dll)

# Each program carries a version resource, which Explorer's Details and software inventories
# read, and the application manifest. Their own library keeps the compiler's flags away from
# windres.
enable_language(RC)
include(${PROJECT_SOURCE_DIR}/cmake/licence.cmake)
set(copyright ${licence_copyright})
set(manifest ${PROJECT_SOURCE_DIR}/platform/windows/program.manifest)

foreach(program ${PROGRAMS})
    # What the list says it does, as a description begins: "Make every line end in CR LF".
    string(SUBSTRING "${PROGRAM_SUMMARY_${program}}" 0 1 first)
    string(SUBSTRING "${PROGRAM_SUMMARY_${program}}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    set(description "${first}${rest}")
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
    configure_file(platform/windows/program.rc.in ${resources} @ONLY)
    set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${manifest})
    add_library(${program}_resources OBJECT ${resources})

    add_executable(${program} programs/${program}.cpp $<TARGET_OBJECTS:${program}_resources>)
    target_link_libraries(${program} PRIVATE platform_windows)
    target_compile_options(${program} PRIVATE ${PROGRAM_FLAGS})
    target_link_options(${program} PRIVATE ${WINDOWS_LINK_FLAGS})
    target_link_libraries(${program} PRIVATE listed_check)
    add_custom_command(TARGET ${program} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DIMAGE=$<TARGET_FILE:${program}> -DOBJDUMP=${CMAKE_OBJDUMP}
                -DWINDRES=${CMAKE_RC_COMPILER} -DVERSION=${PROJECT_VERSION}
                -DMAX_SIZE=${WINDOWS_MAX_SIZE} "-DDLLS=${WINDOWS_DLLS}"
                -P ${PROJECT_SOURCE_DIR}/cmake/windows_image.cmake
        VERBATIM)
endforeach()

# A program that does nothing but end, the yardstick for the start-up in bench/.
add_executable(exit_process bench/exit_process.cpp)
target_link_options(exit_process PRIVATE -nostartfiles -Wl,-e,start -s)

include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests/windows)
endif()

include(cmake/windows_zip.cmake)
