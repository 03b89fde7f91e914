// SPDX-License-Identifier: ISC
// The inner step on DOS, for a 386 in real mode, where a taken jump costs ten clocks or so and
// a byte-at-a-time scan eight a byte. The pass goes in two gears:
//
//   while bytes are left:
//       skip: while 8 bytes are left and none of them is below the bound, store them at to
//       step: put bytes through the pass one at a time, while they are below the bound or
//             too few are left for a skip
//
// - The bound is one above the highest special byte (1Bh for TOCRLF, 0Bh for TOCR), so one
//   test tells a double word of plain text: (x - bound each byte) & ~x has the top bit set in
//   the first byte below the bound (a borrow from it may flag bytes above it, never below).
// - A skip stores each double word before it tests it, so plain text is copied as it is
//   scanned; the bytes from the first stop on are then written again by the step. So the pass
//   may write up to eight bytes past the end of its output.
// - Two double words share one test, and a round of the skip is four such pairs, since the jump
//   back costs as much as a test.
// - The step keeps a byte below the bound, drops it or puts a CR in front of it, by the bits
//   and flags that the pass gives; a byte below the bound that is not special (a tab, say)
//   costs only a stop.
// - Both gears are one block of assembly: the compiler's 16-bit code for them, with 32-bit
//   addresses and every pointer on the stack, costs twice the clocks.
//
// Every pointer lies in the one 64 KiB segment and stays inside the buffer it was made from: a
// read never counts more than the buffer it fills (dos.cpp), and the output has room for all of
// it and the slack. So 16-bit addressing, here and in runtime.cpp's string instructions, never
// wraps.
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

// The pair of double words at 0(%si) and 4(%si) to 0(%di) and 4(%di); ZF clear if it holds a
// stop, and then EDX has the stops of the first word, ECX those of either.
#define TEXTOUT_DOS_PAIR(at)                                                            \
    "movl " #at "(%%si), %%eax\n\t movl %%eax, " #at "(%%di)\n\t"                       \
    "leal -%c[below](%%eax), %%edx\n\t notl %%eax\n\t andl %%eax, %%edx\n\t"            \
    "movl " #at "+4(%%si), %%eax\n\t movl %%eax, " #at "+4(%%di)\n\t"                   \
    "leal -%c[below](%%eax), %%ecx\n\t notl %%eax\n\t andl %%eax, %%ecx\n\t"            \
    "orl %%edx, %%ecx\n\t testl $0x80808080, %%ecx\n\t"

// Which bytes below the bound the pass drops, a bit for each.
template <auto& t>
inline constexpr std::uint32_t drop_bits = [] {
    std::uint32_t bits = 0;
    for (const byte b : t.dropped) bits |= std::uint32_t{1} << b;
    return bits;
}();

// The whole pass over [from, end) to to, counting the bytes it drops when it must. SI, DI and
// BX (end - 32) are offsets in the segment, and no buffer lies below its 256th byte, so none of
// them wraps.
template <auto& t>
[[gnu::always_inline]] inline void pass(const byte*& from, byte*& to, const byte* end,
                                        std::size_t& dropped) {
    static_assert(bound<t> <= 32, "a bit for each byte below the bound, and no borrow past one");
    const byte* last = end - 32;
    asm("jmp 0f\n"
        // step, with CX at the end
        "7:\n\t leaw 32(%%bx), %%cx\n"
        "8:\n\t cmpw %%cx, %%si\n\t jae 9f\n\t"
        "movb (%%si), %%al\n\t incw %%si\n\t cmpb %[bound], %%al\n\t jae 11f\n\t"
        // BT takes the bit number modulo 32, and a byte below the bound is below 32.
        ".if %c[drops]\n\t movl %[drop_bits], %%edx\n\t btl %%eax, %%edx\n\t"
        ".if %c[counts]\n\t jc 10f\n\t .else\n\t jc 12f\n\t .endif\n\t .endif\n\t"
        ".if %c[expands]\n\t cmpb $10, %%al\n\t jne 11f\n\t"
        "movb $13, (%%di)\n\t incw %%di\n\t .endif\n"
        "11:\n\t movb %%al, (%%di)\n\t incw %%di\n"
        // Go on stepping while fewer than 8 are left or the next byte is below the bound.
        "12:\n\t leaw 8(%%si), %%ax\n\t cmpw %%cx, %%ax\n\t ja 8b\n\t"
        "cmpb %[bound], (%%si)\n\t jb 8b\n"
        // skip
        "0:\n\t cmpw %%bx, %%si\n\t ja 3f\n"
        "1:\n\t" TEXTOUT_DOS_PAIR(0) "jnz 5f\n\t" TEXTOUT_DOS_PAIR(8) "jnz 41f\n\t"
        TEXTOUT_DOS_PAIR(16) "jnz 42f\n"
        "2:\n\t" TEXTOUT_DOS_PAIR(24) "jnz 43f\n\t"
        "addw $32, %%si\n\t addw $32, %%di\n\t cmpw %%bx, %%si\n\t jbe 1b\n"
        // Fewer than 32 left: while 8 are, the last pair of the round takes them.
        "3:\n\t leaw -24(%%si), %%ax\n\t cmpw %%bx, %%ax\n\t ja 7b\n\t"
        "movw %%ax, %%si\n\t subw $24, %%di\n\t jmp 2b\n"
        "43:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "42:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "41:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        // The stop is in the pair at si: in its first word if EDX says so, else in the second.
        "5:\n\t testl $0x80808080, %%edx\n\t jnz 6f\n\t"
        "addw $4, %%si\n\t addw $4, %%di\n\t movl %%ecx, %%edx\n"
        "6:\n\t testb %%dl, %%dl\n\t js 7b\n\t incw %%si\n\t incw %%di\n\t"
        "testb %%dh, %%dh\n\t js 7b\n\t incw %%si\n\t incw %%di\n\t"
        "testl $0x800000, %%edx\n\t jnz 7b\n\t incw %%si\n\t incw %%di\n\t jmp 7b\n"
        "10:\n\t incl %[dropped]\n\t jmp 12b\n"
        "9:"
        : "+S"(from), "+D"(to), "+b"(last), [dropped] "+m"(dropped)
        : [below] "i"(bound<t> * 0x01010101u), [bound] "i"(bound<t>),
          [drop_bits] "i"(drop_bits<t>), [drops] "i"(t.dropped.size() > 0),
          [expands] "i"(t.expands()), [counts] "i"(t.expands() && t.dropped.size() > 0)
        : "eax", "ecx", "edx", "cc", "memory");
}

#undef TEXTOUT_DOS_PAIR

}  // namespace dos

template <auto& t>
translated translate(const byte* from, const byte* const end, byte* const start) {
    const auto given = static_cast<std::size_t>(end - from);
    std::size_t dropped = 0;
    byte* to = start;
    dos::pass<t>(from, to, end, dropped);
    // A pass that puts no CR in keeps what it writes, and need not count.
    return {to, t.expands() ? given - dropped : static_cast<std::size_t>(to - start)};
}

}  // namespace textout
