# SPDX-License-Identifier: ISC
# tocrlf-VERSION-dos.zip, in the layout of DOS software archives: APPINFO\TOCRLF.LSM, the
# programs in BIN\, and the manual and the licence in DOC\TOCRLF\. Every name is 8.3 in upper
# case, and every text file has CR LF, from the tocrlf of this build. Made along with the
# programs when TOCRLF_DOS_ZIP is on; then the configure fails without Info-ZIP's zip.
option(TOCRLF_DOS_ZIP "Make the DOS zip along with the DOS programs" OFF)
if(NOT TOCRLF_DOS_ZIP)
    return()
elseif(NOT DOS_PROGRAMS)
    message(STATUS "DOS zip skipped: the DOS programs are not built")
    return()
endif()
find_program(ZIP_PROGRAM zip)
if(NOT ZIP_PROGRAM)
    message(FATAL_ERROR "The DOS zip cannot be made (TOCRLF_DOS_ZIP=ON): no zip here (on Debian, install zip)")
endif()
include(${PROJECT_SOURCE_DIR}/cmake/licence.cmake)

# The date and the files' times honour SOURCE_DATE_EPOCH, as the manual pages do; without it
# the files bear the day's date, so that the zip is not made again at each configure. DOS keeps
# local time, so touch and zip are told that it is UTC.
string(TIMESTAMP dos_date "%Y-%m-%d" UTC)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP dos_time "%Y-%m-%d %H:%M:%S" UTC)
else()
    set(dos_time "${dos_date} 00:00:00")
endif()
set(dos_stage ${CMAKE_BINARY_DIR}/dos_zip)
set(dos_zip ${CMAKE_BINARY_DIR}/tocrlf-${PROJECT_VERSION}-dos.zip)
configure_file(dist/dos/TOCRLF.LSM.in ${CMAKE_BINARY_DIR}/dos_text/TOCRLF.LSM @ONLY)
configure_file(dist/dos/TOCRLF.TXT.in ${CMAKE_BINARY_DIR}/dos_text/TOCRLF.TXT @ONLY)

set(dos_files)
foreach(text APPINFO/TOCRLF.LSM:${CMAKE_BINARY_DIR}/dos_text/TOCRLF.LSM
             DOC/TOCRLF/TOCRLF.TXT:${CMAKE_BINARY_DIR}/dos_text/TOCRLF.TXT
             DOC/TOCRLF/LICENSE.TXT:${PROJECT_SOURCE_DIR}/LICENSE)
    string(REGEX REPLACE ":.*" "" name ${text})
    string(REGEX REPLACE "^[^:]*:" "" source ${text})
    get_filename_component(folder ${dos_stage}/${name} DIRECTORY)
    add_custom_command(
        OUTPUT ${dos_stage}/${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND $<TARGET_FILE:tocrlf> ${source} > ${dos_stage}/${name}
        DEPENDS ${source} tocrlf
        VERBATIM)
    list(APPEND dos_files ${name})
endforeach()
set(dos_sources)
foreach(name ${dos_files})
    list(APPEND dos_sources ${dos_stage}/${name})
endforeach()
# The entries in a fixed order, each folder before what it holds.
set(dos_entries ${dos_files} APPINFO/ BIN/ DOC/ DOC/TOCRLF/)
foreach(image ${dos_images})
    get_filename_component(name ${image} NAME)
    list(APPEND dos_entries BIN/${name})
endforeach()
list(SORT dos_entries)

# -k marks each entry as made under DOS, with DOS attributes; -X leaves out the Unix extras.
add_custom_command(
    OUTPUT ${dos_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory BIN
    COMMAND ${CMAKE_COMMAND} -E copy ${dos_images} BIN
    COMMAND ${CMAKE_COMMAND} -E rm -f ${dos_zip}
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d ${dos_time} ${dos_entries}
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -q -X -k -9 ${dos_zip} ${dos_entries}
    WORKING_DIRECTORY ${dos_stage}
    DEPENDS ${dos_sources} ${dos_images}
    VERBATIM)
add_custom_target(dos_zip ALL DEPENDS ${dos_zip})
add_dependencies(dos_zip dos_programs)
