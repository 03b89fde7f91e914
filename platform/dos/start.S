// SPDX-License-Identifier: ISC
// The .COM entry: DOS jumps here, at offset 100h, with CS = DS = ES = SS = the PSP's segment.
#undef i386     // the preprocessor's name for the target would hide the assembler's CPU name
        .code16
        .section .text.start, "ax"
        .globl  _start

        // The exit status of a program that this machine cannot run: a CPU older than the 386,
        // or a memory block too small for it.
        .set    unfit_status, 3

_start:
        // Until the CPU is known to be a 386, only what every 8086 runs: an older CPU takes the
        // 386's prefixes for other instructions, or hangs on them.
        .arch   i8086

        // Until the program knows its stack, it runs on the end of the block that DOS gave it,
        // within the segment: the block is the program's, where SP may be anything, 0 to 3 or
        // past the block among them. PSP:0002 holds the segment just past the block. Done
        // before anything is pushed, int 21h included; BP keeps SP for later.
        movw    %sp, %bp
        movw    0x02, %ax
        movw    %cs, %dx
        subw    %dx, %ax
        movw    $__segment_top, %bx
        cmpw    $0x1000, %ax
        jae     1f
        movb    $4, %cl
        shlw    %cl, %ax
        movw    %ax, %bx
1:      movw    %bx, %sp
        // DOS 1.x has neither handles nor exit codes; AL stays 0 there.
        movw    $0x3000, %ax
        int     $0x21
        cmpb    $2, %al
        jae     2f
        int     $0x20
2:
        // FLAGS bits 12 to 15 always read as set on an 8086, 8088 or 80186, and always as clear
        // on a 286 in real mode; a 386 keeps bits 12 to 14 as they are put there.
        pushfw
        popw    %dx
        movw    %dx, %ax
        andb    $0x0f, %ah
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andb    $0xf0, %ah
        cmpb    $0xf0, %ah
        je      unfit
        movw    %dx, %ax
        orb     $0x70, %ah
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %dx
        popfw
        testb   $0x70, %ah
        jz      unfit

        // The stack then goes at the loader's SP or the block's end, whichever is lower, on a
        // multiple of 4.
        // MS-DOS puts SP at the end, but a loader may leave FFFEh in a smaller block, or 0 for
        // the top of the segment: so the two are compared by the last byte below each. DOS loads
        // a .COM into any block that holds the file and 256 bytes more: with the top below this,
        // the stack would run into the BSS.
        movw    %sp, %bx
        decw    %bx
        decw    %bp
        cmpw    %bx, %bp
        jae     1f
        movw    %bp, %bx
1:      incw    %bx
        andw    $-4, %bx
        cmpw    $__memory_end, %bx
        jae     fit
unfit:  movw    $0x4c00 | unfit_status, %ax
        int     $0x21

fit:    .arch   i386
        // DOS promises nothing about the upper halves of the 32-bit registers, and the compiled
        // code addresses the stack through ESP.
        movzwl  %bx, %esp
        cld

        // DOS does not clear memory: without this a run would start from the last one's state.
        // The BSS is whole double words (com.ld).
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        shrw    $2, %cx
        xorl    %eax, %eax
        rep stosl

        // The command tail: its length at PSP:80h, then the characters from 81h. DOS ends them
        // with a CR, but a program that starts this one through int 21h/4B00h may fill all 127
        // places and put none. The first word becomes a NUL-ended path; with none, the program
        // gets a null pointer.
        movw    $0x80, %si
        lodsb
        cmpb    $127, %al
        jbe     2f
        movb    $127, %al
2:      movzbw  %al, %cx
        movw    $path, %di
        xorl    %edx, %edx
3:      jcxz    5f
        lodsb
        decw    %cx
        cmpb    $' ', %al
        je      3b
        cmpb    $'\t', %al
        je      3b
        cmpb    $'\r', %al
        je      5f
        movl    $path, %edx
4:      stosb
        jcxz    5f
        lodsb
        decw    %cx
        cmpb    $' ', %al
        je      5f
        cmpb    $'\t', %al
        je      5f
        cmpb    $'\r', %al
        jne     4b
5:      movb    $0, (%di)

        movl    %edx, %eax      // the first argument goes in EAX: the C code is built with regparm(3)
        calll   dos_main
        movb    $0x4c, %ah
        int     $0x21

        .bss
path:   .skip   128     // the longest first word, 127 characters, and its NUL

        // The stack runs no code, which ld wants said of every object it links as ELF.
        .section .note.GNU-stack, "", @progbits
