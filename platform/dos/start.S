// SPDX-License-Identifier: ISC
// The .COM entry: DOS jumps here, at offset 100h, with CS = DS = ES = SS = the PSP's segment.
        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        // DOS promises nothing about the upper halves of the 32-bit registers, and the compiled
        // code addresses the stack through ESP.
        movzwl  %sp, %esp
        cld

        // DOS does not clear memory: without this a run would start from the last one's state.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        // DOS 1.x has neither handles nor exit codes; AL stays 0 there.
        movw    $0x3000, %ax
        int     $0x21
        cmpb    $2, %al
        jae     1f
        int     $0x20
1:
        // The first word of the command tail (PSP:81h, ended by CR) becomes a NUL-ended path;
        // with none, the program gets a null pointer.
        movw    $0x81, %si
        xorl    %edx, %edx
2:      lodsb
        cmpb    $' ', %al
        je      2b
        cmpb    $'\t', %al
        je      2b
        cmpb    $'\r', %al
        je      4f
        movl    $path, %edx
        movw    %dx, %di
3:      stosb
        lodsb
        cmpb    $' ', %al
        je      4f
        cmpb    $'\t', %al
        je      4f
        cmpb    $'\r', %al
        jne     3b
4:      movb    $0, (%di)

        movl    %edx, %eax      // the first argument goes in EAX: the C code is built with regparm(3)
        calll   dos_main
        movb    $0x4c, %ah
        int     $0x21

        .bss
path:   .skip   128     // the tail holds at most 127 characters
