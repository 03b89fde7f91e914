// SPDX-License-Identifier: ISC
// The DOS benchmark's clock: writes the BIOS tick counter (0040:006C, about 18.2 a second) to
// standard output as eight hex digits and CR LF. Never installed.
        .code16
        .text
        .globl  _start
_start:
        pushw   %ds
        movw    $0x40, %ax
        movw    %ax, %ds
        cli                             // the timer interrupt must not change it half-read
        movw    0x6c, %dx
        movw    0x6e, %cx
        sti
        popw    %ds

        movw    $text, %di
        cld
        movw    %cx, %ax
        call    hex
        movw    %dx, %ax
        call    hex
        movw    $0x0a0d, %ax
        stosw

        movb    $0x40, %ah
        movw    $1, %bx
        movw    $10, %cx
        movw    $text, %dx
        int     $0x21
        movw    $0x4c00, %ax
        int     $0x21

hex:    movw    $4, %si                 // the four hex digits of AX, highest first
1:      rolw    $4, %ax
        pushw   %ax
        andb    $0x0f, %al
        addb    $'0', %al
        cmpb    $'9', %al
        jbe     2f
        addb    $'a' - '0' - 10, %al
2:      stosb
        popw    %ax
        decw    %si
        jnz     1b
        ret

        .set    text, end
end:
