# SPDX-License-Identifier: ISC
# Installing like a Unix tool: the programs in bin/, the manual pages in share/man/man1/, the
# DOS programs (where they were built) in share/tocrlf/dos/, the copyright file and the
# changelog in share/doc/tocrlf/, and a Debian package through CPack.
include(GNUInstallDirs)

# The notice and the terms of LICENSE, for the pages and the copyright file.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)")
    message(FATAL_ERROR "LICENSE has no copyright line followed by the terms")
endif()
set(licence_holder ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" licence_terms)
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")

# The pages take the version from project() and the notice from LICENSE; the date honours
# SOURCE_DATE_EPOCH. They name the DOS programs only where those were built.
string(TIMESTAMP TOCRLF_DATE "%Y-%m-%d" UTC)
set(TOCRLF_COPYRIGHT "${licence_holder}")
set(man_pages)
foreach(program tocrlf tocr)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(TOCRLF_DOS_FILES ".\\\" No DOS programs were built.")
    if(DOS_PROGRAMS)
        string(TOUPPER ${program} upper)
        set(TOCRLF_DOS_FILES ".SH FILES
.TP
.I share/tocrlf/dos/${upper}.COM
The same program as a DOS .COM file, for DOS 2.0 or later on a 386 or later.
It lies under the prefix of the
.I bin
folder that holds
.BR ${program} :
for
.IR /usr/bin/${program} ,
it is
.IR /usr/share/tocrlf/dos/${upper}.COM .
It takes the same argument, writes the same output
and gives the same exit statuses, which a batch file reads with
.BR \"IF ERRORLEVEL\" .
Under DOS 1.x it ends at once, without output.")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${page} @ONLY)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND gzip -9 -n -c ${page} > ${page}.gz
        DEPENDS ${page}
        VERBATIM)
    list(APPEND man_pages ${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

# The copyright file in Debian's machine-readable format.
file(WRITE ${CMAKE_BINARY_DIR}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n\n"
    "Files: *\n"
    "Copyright: ${licence_holder}\n"
    "License: ISC\n ${licence_terms}\n")

# The changelog, compressed as Debian wants it: at most, and without a name or a time stamp.
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG
    VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})

install(TARGETS tocrlf tocr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(DOS_PROGRAMS)
    install(FILES ${CMAKE_BINARY_DIR}/dos/TOCRLF.COM ${CMAKE_BINARY_DIR}/dos/TOCR.COM
            DESTINATION ${CMAKE_INSTALL_DATADIR}/tocrlf/dos)
endif()
install(FILES ${CMAKE_BINARY_DIR}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(TOCRLF_MAINTAINER "tocrlf developers <tocrlf@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME tocrlf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOCRLF_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "silent filters that rewrite line ends to CR LF or to CR")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tocrlf makes every line end in CR LF, whether the lines ended in LF, in
CR LF or in a mixture, and leaves out DOS end-of-file marks (SUB). tocr
makes CR LF line ends into bare CR. Both read one file as raw bytes,
write to standard output, print nothing, and answer with their exit
status alone.")
if(DOS_PROGRAMS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION
        " The same programs built for DOS come along as .COM files.")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
