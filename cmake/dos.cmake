# SPDX-License-Identifier: ISC
# The DOS .COM programs, built by the host's g++ from the same core sources. TOCRLF_DOS says
# whether: AUTO builds them where the host can, ON fails the configure where it cannot, OFF
# never builds them. A build for another processor leaves them to the host's.
set(TOCRLF_DOS AUTO CACHE STRING "Build the DOS programs: AUTO, ON or OFF")
set_property(CACHE TOCRLF_DOS PROPERTY STRINGS AUTO ON OFF)
if(NOT TOCRLF_DOS MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "TOCRLF_DOS is '${TOCRLF_DOS}': it takes AUTO, ON or OFF")
endif()
set(DOS_PROGRAMS OFF)
if(CMAKE_CROSSCOMPILING OR TOCRLF_DOS STREQUAL "OFF")
    return()
endif()

# dos_skipped(REASON): says why the DOS programs are not built, or fails where they must be.
function(dos_skipped reason)
    if(TOCRLF_DOS STREQUAL "ON")
        message(FATAL_ERROR "DOS programs cannot be built (TOCRLF_DOS=ON): ${reason}")
    endif()
    message(STATUS "DOS programs skipped: ${reason}")
endfunction()

set(DOS_CXX_FLAGS
    -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti
    -fno-threadsafe-statics -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables
    -mpreferred-stack-boundary=2 -nostdlib
    # The DOS layer's memcpy and friends must not be turned back into calls to themselves.
    -fno-tree-loop-distribute-patterns
    # endbr32 is not an instruction a 386 knows.
    -fcf-protection=none
    # A copy of unknown length goes to runtime.cpp's memcpy, which moves double words: the
    # REP MOVSB that g++ puts inline costs a 386 four clocks a byte.
    -mstringop-strategy=libcall
    # Speed where it costs few bytes: a 386 pays a dozen clocks for each jump taken, so the
    # common way through the stream falls straight on; without the padding for alignment,
    # which a 386 has no use for, and the partial redundancy elimination that grows this code.
    -O2 -fno-align-functions -fno-align-jumps -fno-align-loops -fno-align-labels -fno-tree-pre
    # Small functions called, not copied into each caller (the file's close into its
    # destructor), and no merging of tails, which grows the copy loop here: the hot code comes
    # out the same.
    -fno-inline-small-functions -fno-tree-tail-merge
    # Size: arguments and small results in registers (nothing else is linked in, so the
    # convention is ours to choose), and only the code that is reached.
    -mregparm=3 -freg-struct-return -ffunction-sections -fdata-sections -fomit-frame-pointer
    # EBX, ESI and EDI kept by the caller where it needs them, not by every callee: the pass
    # and the int 21h door (dos.cpp) give them up, and the stream holds little in them across
    # a call.
    -fcall-used-ebx -fcall-used-esi -fcall-used-edi
    -Wall -Wextra)
# A .COM of the day was small: DOS's own MORE.COM was 2.6 KiB.
set(DOS_MAX_SIZE 3072)

# The flags above are g++'s, so g++ builds the DOS part whichever compiler builds the rest.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(DOS_CXX ${CMAKE_CXX_COMPILER})
else()
    find_program(DOS_CXX NAMES g++)
endif()
find_program(DOS_LD NAMES ld)
find_program(DOS_OBJCOPY NAMES objcopy)
if(NOT DOS_CXX OR NOT DOS_LD OR NOT DOS_OBJCOPY)
    dos_skipped("they need g++, ld and objcopy, and this host lacks one")
    return()
endif()

# Can this g++ compile the core for 16-bit real mode? Without the 32-bit C headers (Debian's
# g++-multilib) it cannot: <cstdint> wants gnu/stubs-32.h.
set(dos_probe ${CMAKE_BINARY_DIR}/dos_probe.cpp)
file(WRITE ${dos_probe} "#include <array>\n#include <cstddef>\n#include <cstdint>\n#include <type_traits>\n#include <utility>\nstd::array<std::uint8_t, 4> probe;\n")
execute_process(
    COMMAND ${DOS_CXX} ${DOS_CXX_FLAGS} -c ${dos_probe} -o ${CMAKE_BINARY_DIR}/dos_probe.o
    RESULT_VARIABLE dos_probe_result OUTPUT_QUIET ERROR_QUIET)
if(NOT dos_probe_result EQUAL 0)
    dos_skipped("${DOS_CXX} cannot compile for -m16 here (on Debian, install g++-multilib)")
    return()
endif()
set(DOS_PROGRAMS ON)

set(dos_dir ${CMAKE_BINARY_DIR}/dos)
set(dos_include -I${PROJECT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/platform/dos)

# dos_object(OUT SOURCE): compiles one source with the DOS flags.
function(dos_object out source)
    get_filename_component(name ${source} NAME_WE)
    set(object ${dos_dir}/obj/${name}.o)
    add_custom_command(
        OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dos_dir}/obj
        COMMAND ${DOS_CXX} ${DOS_CXX_FLAGS} ${dos_include} -MD -MF ${object}.d
                -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        DEPFILE ${object}.d
        COMMAND_EXPAND_LISTS VERBATIM)
    set(${out} ${object} PARENT_SCOPE)
endfunction()

dos_object(dos_start platform/dos/start.S)
dos_object(dos_layer platform/dos/dos.cpp)
dos_object(dos_runtime platform/dos/runtime.cpp)
set(dos_linker_script ${PROJECT_SOURCE_DIR}/platform/dos/com.ld)

set(dos_images)
foreach(program ${PROGRAMS})
    string(TOUPPER ${program} upper)
    set(image ${dos_dir}/${upper}.COM)
    # The map gives the tests the layout: where the BSS ends, how much stack is set aside.
    set(map ${dos_dir}/${upper}.map)
    # ld leaves out the sections that nothing reaches only when it writes ELF; the image is
    # then taken out of that. A .COM has no segments to protect, and one to run and write.
    set(elf ${dos_dir}/obj/${upper}.elf)
    dos_object(dos_${program} programs/${program}.cpp)
    add_custom_command(
        OUTPUT ${image}
        BYPRODUCTS ${map} ${elf}
        COMMAND ${DOS_LD} -m elf_i386 -T ${dos_linker_script} --gc-sections --no-warn-rwx-segments
                -Map=${map} -o ${elf} ${dos_start} ${dos_${program}} ${dos_layer} ${dos_runtime}
        COMMAND ${DOS_OBJCOPY} -O binary ${elf} ${image}
        COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DMAX_SIZE=${DOS_MAX_SIZE}
                -P ${PROJECT_SOURCE_DIR}/cmake/dos_size.cmake
        DEPENDS ${dos_start} ${dos_${program}} ${dos_layer} ${dos_runtime} ${dos_linker_script}
                ${PROJECT_SOURCE_DIR}/cmake/dos_size.cmake
        VERBATIM)
    list(APPEND dos_images ${image})
endforeach()
# One target for all: a target each would build the objects they share, at the same time in a
# parallel build.
add_custom_target(dos_programs ALL DEPENDS ${dos_images})
