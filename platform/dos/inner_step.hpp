// SPDX-License-Identifier: ISC
// The inner step on DOS, for a 386 in real mode, where a taken jump costs ten clocks or so, a
// byte-at-a-time scan eight a byte, and a load from a table four. The pass goes in two gears:
//
//   while bytes are left:
//       skip:  while 8 bytes are left and no double word of them may hold a special byte,
//              store them at to
//       dense: put a double word that may hold one through the table, a byte at a time, and
//              go on so while the next one may too
//
// - The bound is one above the highest special byte (1Bh for TOCRLF, 0Bh for TOCR). In
//   x - bound (each byte) the top bit is set in each byte below the bound and in each byte of
//   80h + bound or more, and may be set above either by a borrow: so a double word with none
//   set holds no special byte, and one with some set is sent through the table, which is exact.
//   Text with many bytes of 80h + bound or more goes at the dense pace, never wrong.
// - A skip stores each double word before it tests it, so plain text is copied as it is
//   scanned; the bytes of a double word that stops it are then written again by the table. So
//   the pass may write up to eight bytes past the end of its output.
// - Two double words share one test, and a round of the skip is four such pairs, since the jump
//   back costs as much as a test.
// - The table has an entry for each byte: what to write (the byte, or CR LF for an LF that
//   leaves as CR LF), how far the output moves (0 for a dropped byte), and 1 for a dropped
//   byte, which adds to the high half of EDI: so the pass counts what it drops for nothing, and
//   no byte costs a jump of its own.
// - All of it is one block of assembly: the compiler's 16-bit code, with 32-bit addresses and
//   every pointer on the stack, costs twice the clocks.
//
// Every pointer lies in the one 64 KiB segment and stays inside the buffer it was made from: a
// read never counts more than the buffer it fills (dos.cpp), and the output has room for all of
// it and the slack. So 16-bit addressing, here and in runtime.cpp's string instructions, never
// wraps, and DI never carries into the high half of EDI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textout/bytes.hpp"
#include "textout/translation.hpp"

namespace textout {

inline constexpr std::size_t translate_slack = 8;

namespace dos {

template <auto& t>
inline constexpr unsigned bound = [] {
    unsigned high = 0;
    for (const byte b : specials_of<t>) high = b > high ? b : high;
    return high + 1;
}();

// What the table holds for a byte: the bytes to write, how far the output moves, and the count
// of drops, the last two as the one double word added to EDI.
struct step {
    std::uint16_t out, unused, advance, dropped;
};

// Made on the first pass, in the BSS, so that it costs the program's file nothing; a NUL always
// moves the output, so an entry of zeros for it tells a table not yet made.
template <auto& t>
inline step table[256];

template <auto& t>
void make_table() {
    static_assert(!t.drops(0), "the entry for NUL tells whether the table is made");
    // The rest of each entry is the BSS's zeros.
    for (unsigned b = 0; b < 256; ++b) {
        table<t>[b].out = static_cast<std::uint16_t>(b);
        table<t>[b].advance = 1;
    }
    for (const byte d : t.dropped) {
        table<t>[d].advance = 0;
        table<t>[d].dropped = 1;
    }
    if (t.expands()) {
        table<t>[lf].out = cr | lf << 8;
        table<t>[lf].advance = 2;
    }
}

// The pair of double words at at(%si) and at+4(%si) to at(%di) and at+4(%di); ZF clear if it
// may hold a special byte, and then EAX tells whether the first word may.
#define TEXTOUT_DOS_PAIR(at)                                                            \
    "movl " #at "(%%si), %%eax\n\t movl %%eax, " #at "(%%di)\n\t"                       \
    "movl " #at "+4(%%si), %%edx\n\t movl %%edx, " #at "+4(%%di)\n\t"                   \
    "subl %%ebx, %%eax\n\t subl %%ebx, %%edx\n\t orl %%eax, %%edx\n\t testl %%ebp, %%edx\n\t"

// The byte in the given register through the table.
#define TEXTOUT_DOS_BYTE(reg)                                                           \
    "movb %%" reg ", %%bl\n\t"                                                          \
    ".if %c[expands]\n\t movw %c[table](,%%ebx,8), %%dx\n\t movw %%dx, (%%di)\n\t"      \
    ".else\n\t movb %%" reg ", (%%di)\n\t .endif\n\t"                                   \
    "addl %c[table]+4(,%%ebx,8), %%edi\n\t"

// The whole pass over [from, end) to to. SI, DI and CX (end - 4) are offsets in the segment,
// and no buffer lies below its 256th byte, so none of them wraps; DI comes back with the count
// of drops in the high half of EDI.
template <auto& t>
[[gnu::always_inline]] inline void pass(const byte*& from, std::uint32_t& to, const byte* end) {
    const byte* last = end - 4;
    asm("movl $0x80808080, %%ebp\n\t jmp 0f\n"
        // A pair stopped the skip: the double word at si goes through the table.
        "53:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "52:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "51:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "50:\n\t testl %%ebp, %%eax\n\t jnz 5f\n\t addw $4, %%si\n\t addw $4, %%di\n"
        "5:\n\t xorl %%ebx, %%ebx\n\t lodsl\n"
        // dense
        "4:\n\t" TEXTOUT_DOS_BYTE("al") TEXTOUT_DOS_BYTE("ah") "shrl $16, %%eax\n\t"
        TEXTOUT_DOS_BYTE("al") TEXTOUT_DOS_BYTE("ah")
        "cmpw %%cx, %%si\n\t ja 9f\n\t lodsl\n\t leal -%c[below](%%eax), %%edx\n\t"
        "testl %%ebp, %%edx\n\t jnz 4b\n\t"
        // A plain one goes out as it is, and the skip goes on after it.
        "movl %%eax, (%%di)\n\t addw $4, %%di\n"
        // skip
        "0:\n\t movl $%c[below], %%ebx\n\t leaw 28(%%si), %%dx\n\t cmpw %%cx, %%dx\n\t ja 3f\n"
        "1:\n\t" TEXTOUT_DOS_PAIR(0) "jnz 50b\n\t" TEXTOUT_DOS_PAIR(8) "jnz 51b\n\t"
        TEXTOUT_DOS_PAIR(16) "jnz 52b\n"
        "2:\n\t" TEXTOUT_DOS_PAIR(24) "jnz 53b\n\t"
        "addw $32, %%si\n\t addw $32, %%di\n\t leaw 28(%%si), %%dx\n\t cmpw %%cx, %%dx\n\t jbe 1b\n"
        // Fewer than 32 left: while 8 are, the last pair of the round takes them; then a double
        // word, if 4 are, goes through the table.
        "3:\n\t leaw 4(%%si), %%dx\n\t cmpw %%cx, %%dx\n\t ja 6f\n\t"
        "subw $24, %%si\n\t subw $24, %%di\n\t jmp 2b\n"
        "6:\n\t cmpw %%cx, %%si\n\t jbe 5b\n"
        // The last few bytes through the table one at a time.
        "9:\n\t xorl %%ebx, %%ebx\n\t addw $4, %%cx\n"
        "8:\n\t cmpw %%cx, %%si\n\t jae 10f\n\t movb (%%si), %%al\n\t incw %%si\n\t"
        TEXTOUT_DOS_BYTE("al") "jmp 8b\n"
        "10:"
        : "+S"(from), "+D"(to), "+c"(last)
        : [below] "i"(bound<t> * 0x01010101u), [table] "i"(table<t>),
          [expands] "i"(t.expands())
        : "eax", "ebx", "edx", "ebp", "cc", "memory");
}

#undef TEXTOUT_DOS_PAIR
#undef TEXTOUT_DOS_BYTE

template <auto& t>
translated translate(const byte* from, const byte* const end, byte* const start) {
    if (table<t>[0].advance == 0) make_table<t>();
    const auto given = static_cast<std::size_t>(end - from);
    auto to = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(start));
    pass<t>(from, to, end);
    byte* const stop = start + (static_cast<std::uint16_t>(to) - reinterpret_cast<std::uintptr_t>(start));
    // A pass that puts no CR in keeps what it writes.
    return {stop, t.expands() ? given - (to >> 16) : static_cast<std::size_t>(stop - start)};
}

}  // namespace dos

template <auto& t>
translated translate(const byte*& from, const byte* end, byte* to, std::size_t keep) {
    return at_most<t, dos::translate<t>>(from, end, to, keep);
}

}  // namespace textout
