# SPDX-License-Identifier: ISC
# The yardstick and the clock of the DOS benchmark (bench/dos.sh): a plain 512-byte block copy
# and a reader of the BIOS tick counter, built beside the DOS programs but never installed.
if(NOT DOS_PROGRAMS)
    return()
endif()

set(dos_bench_images)
foreach(tool blockcpy ticks)
    string(TOUPPER ${tool} upper)
    set(image ${CMAKE_BINARY_DIR}/bench/${upper}.COM)
    dos_object(dos_bench_${tool} bench/${tool}.S)
    add_custom_command(
        OUTPUT ${image}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bench
        COMMAND ${DOS_LD} -m elf_i386 --oformat binary -Ttext=0x100 -e _start -o ${image}
                ${dos_bench_${tool}}
        DEPENDS ${dos_bench_${tool}}
        VERBATIM)
    list(APPEND dos_bench_images ${image})
endforeach()
add_custom_target(dos_bench ALL DEPENDS ${dos_bench_images})
