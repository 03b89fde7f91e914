# SPDX-License-Identifier: ISC
# cpack -G ZIP: tocrlf-VERSION-win64.zip, one folder with the programs, README.txt and
# LICENSE.txt. The text files get CR LF from tocrlf itself, built for this machine: the
# programs of this build run only under an emulator, and a zip should not need one. The host's
# tocrlf is built from the same sources in host/, unless TOCRLF_HOST_TOCRLF names one.
set(TOCRLF_HOST_TOCRLF "" CACHE FILEPATH
    "A tocrlf that runs on this machine, for the zip's text files (empty: built in host/)")
if(TOCRLF_HOST_TOCRLF)
    set(host_tocrlf ${TOCRLF_HOST_TOCRLF})
    add_custom_target(host_tocrlf)
else()
    include(ExternalProject)
    set(host_dir ${CMAKE_BINARY_DIR}/host)
    set(host_tocrlf ${host_dir}/tocrlf)
    # The host's own compiler: nothing of this build's toolchain is handed on. Under make, the
    # build shares this one's jobs.
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        set(host_build_command "$(MAKE)" tocrlf)
    else()
        set(host_build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target tocrlf)
    endif()
    ExternalProject_Add(host_tocrlf
        SOURCE_DIR ${PROJECT_SOURCE_DIR} BINARY_DIR ${host_dir} PREFIX ${host_dir}/external
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
        BUILD_COMMAND ${host_build_command}
        BUILD_BYPRODUCTS ${host_tocrlf} INSTALL_COMMAND "" BUILD_ALWAYS ON)
endif()

set(zip_docs)
foreach(doc README LICENSE)
    set(text ${CMAKE_BINARY_DIR}/zip/${doc}.txt)
    if(doc STREQUAL "README")
        set(source ${CMAKE_BINARY_DIR}/zip/README.lf)
        configure_file(${PROJECT_SOURCE_DIR}/dist/windows/README.txt.in ${source} @ONLY)
    else()
        set(source ${PROJECT_SOURCE_DIR}/LICENSE)
    endif()
    add_custom_command(
        OUTPUT ${text}
        COMMAND ${host_tocrlf} ${source} > ${text}
        DEPENDS ${source} host_tocrlf ${host_tocrlf}
        VERBATIM)
    list(APPEND zip_docs ${text})
endforeach()
add_custom_target(zip_docs ALL DEPENDS ${zip_docs})

install(TARGETS ${PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${zip_docs} DESTINATION .)
set(CPACK_PACKAGE_NAME tocrlf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR ZIP)
include(CPack)
