/* SPDX-License-Identifier: ISC */
/* A DOS .COM image: one segment, loaded at offset 100h behind the PSP, entered at its first byte. */
/* ELF, for the build to take the image out of: ld collects unreached sections only there. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The deepest the programs go, about 2.7 KiB, with room to spare for the interrupt handlers that
   run on the same stack. The tests check that a run stays inside it. */
stack_size = 4096;

SECTIONS
{
    . = 0x100;
    .text : {
        *(.text.start)
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
    }
    /* Constructors would need someone to run them; the start stub does not. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run in a .COM program")

    /* Cleared a double word at a time, from a multiple of 4. */
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }

    /DISCARD/ : { *(.eh_frame) *(.eh_frame_hdr) *(.note*) *(.comment) }

    /* The least stack top that the start stub accepts, and the highest it takes: the last
       double word of the segment, since a 386DX takes two bus cycles for one that crosses a
       multiple of 4. */
    __memory_end = __bss_end + stack_size;
    __segment_top = 0x10000 - 4;
    ASSERT(__memory_end <= __segment_top, "image, BSS and stack do not fit the 64 KiB segment")
}
