# SPDX-License-Identifier: ISC
# Installing like a Unix tool: the programs in bin/, the manual pages in share/man/man1/ and,
# where they were built, the DOS programs in share/tocrlf/dos/. The copyright file and the
# changelog are a distribution's to place (Debian's are in debian/), and so is compressing the
# pages.
include(GNUInstallDirs)

# The pages take the version from project(), the notice from LICENSE and the installed paths
# from the prefix; the date honours SOURCE_DATE_EPOCH. They are the same whether or not this
# build made the DOS programs, which a distribution may ship in a package of their own.
include(${PROJECT_SOURCE_DIR}/cmake/licence.cmake)
string(REGEX REPLACE "^Copyright \\(c\\) " "" TOCRLF_COPYRIGHT "${licence_copyright}")
string(TIMESTAMP TOCRLF_DATE "%Y-%m-%d" UTC)
set(TOCRLF_DOS_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tocrlf/dos)
set(man_pages)
foreach(program ${PROGRAMS})
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    string(TOUPPER ${program} upper)
    set(TOCRLF_DOS_FILES ".SH FILES
.TP
.I ${TOCRLF_DOS_DIR}/${upper}.COM
The same program as a DOS .COM file, for DOS 2.0 or later on a 386 or later,
where it was built and installed.
It takes the same argument, writes the same output
and gives the same exit statuses, which a batch file reads with
.BR \"IF ERRORLEVEL\" .
Under DOS 1.x it ends at once, without output.")
    # The page's NAME line says what the list says; SEE ALSO names every other program.
    set(TOCRLF_SUMMARY ${PROGRAM_SUMMARY_${program}})
    set(TOCRLF_SEE_ALSO)
    foreach(other ${PROGRAMS})
        if(NOT other STREQUAL program)
            string(APPEND TOCRLF_SEE_ALSO ".BR ${other} (1),\n")
        endif()
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${page} @ONLY)
    list(APPEND man_pages ${page})
endforeach()

install(TARGETS ${PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(DOS_PROGRAMS)
    install(FILES ${dos_images} DESTINATION ${CMAKE_INSTALL_DATADIR}/tocrlf/dos)
endif()
