// SPDX-License-Identifier: ISC
// The DOS benchmark's yardstick: copies the file named on the command line to standard output
// in 512-byte blocks through int 21h, and does nothing to the bytes. Never installed.
        .code16
        .text
        .globl  _start
_start:
        // The first word of the command tail (PSP:81h, ended by CR) becomes a NUL-ended path.
        movw    $0x81, %si
        movw    $path, %di
        cld
1:      lodsb
        cmpb    $' ', %al
        je      1b
2:      cmpb    $' ', %al
        jbe     3f
        stosb
        lodsb
        jmp     2b
3:      movb    $0, (%di)

        movw    $0x3d00, %ax            // open for reading
        movw    $path, %dx
        int     $0x21
        jc      fail
        movw    %ax, %bx
copy:   movb    $0x3f, %ah              // read up to 512 bytes
        movw    $512, %cx
        movw    $buffer, %dx
        int     $0x21
        jc      fail
        testw   %ax, %ax
        jz      done
        movw    %ax, %cx                // write what came, to standard output
        pushw   %bx
        movw    $1, %bx
        movb    $0x40, %ah
        int     $0x21
        popw    %bx
        jc      fail
        cmpw    %ax, %cx
        jne     fail
        jmp     copy
done:   movb    $0x3e, %ah
        int     $0x21
        jc      fail
        movw    $0x4c00, %ax
        int     $0x21
fail:   movw    $0x4c01, %ax
        int     $0x21

// The path and the block lie past the image, in the rest of the segment DOS gives a .COM.
        .set    path, end
        .set    buffer, end + 128
end:
