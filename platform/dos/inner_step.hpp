// SPDX-License-Identifier: ISC
// The inner step on DOS, for a 386 in real mode, where a taken jump costs ten clocks or so, a
// byte-at-a-time scan eight a byte, and a load from a table four. The pass takes bytes until it
// has kept as many as it is asked for, or none are left, and goes in four gears:
//
//   while bytes are left to take and to keep:
//       skip:  while 8 bytes are left and no double word of them may hold a special byte,
//              store them at to; the quick skip tests for bytes below the bound, and takes a
//              byte of 80h or more for one now and then; the exact skip does not
//       line:  in the double word that stopped it, from its first byte that may be special:
//              a line end goes out at once, and so does the double word after it if plain;
//              a byte of 80h or more hands over to the exact skip
//       dense: else put the double words through the table, a byte at a time, until two
//              plain ones in a row
//
// - The bound is one above the highest special byte (1Bh where CR and SUB are dropped), or the
//   CR for a pass that keeps CRs (0Dh where LF alone is): the higher it is, the fewer letters of 80h and more the
//   quick test flags, but the CR of every CR LF line must stay plain to it. In x - bound (each
//   byte) the top bit is set in each byte below the bound and in each byte of 80h + bound or
//   more, and may be set above either by a borrow: so a double word with none set holds no
//   special byte. The exact test also takes the top bit of the byte itself away, and flags
//   only bytes below the bound, but costs three instructions more a double word: English goes
//   by the quick skip, and text in any other language by the exact one, from the double word
//   after each line end on or from its first letter that the quick test flags. Either test is
//   only a sieve: what it flags goes through the table, which is exact.
// - A skip stores each double word before it tests it, so plain text is copied as it is
//   scanned; the bytes of a double word that stops it are then written again from its first
//   one that may be special. So the pass may write up to eight bytes past the end of its output.
// - In text it is mostly a line end that stops the skip, the bytes around it plain: four
//   lookups in the table would cost more than finding it. A CR LF stands for itself in a pass
//   that puts CRs in (but for its CR, counted as dropped), and a lone LF becomes one; a pass
//   that puts none in leaves out an LF.
//   The double word after it is tested on its own, so that short lines go on in the dense
//   gear, not from one stop to the next.
// - Where the special bytes lie close, as in random bytes, a plain double word alone is common,
//   and going back to the skip for it costs more than it saves: so it takes two.
// - Two double words share one test, and a round of the skip is four such pairs, since the jump
//   back costs as much as a test.
// - The table has an entry for each byte: what to write (the byte, or CR LF for an LF that
//   leaves as CR LF), how far the output moves (0 for a dropped byte), and 1 for a dropped
//   byte, which adds to the high half of EDI: so the pass counts what it drops for nothing, and
//   no byte costs a jump of its own.
// - The pass goes first over as many bytes as it is asked to keep. Each line end that stops
//   the skip and drops a byte (the CR of a CR LF, or the LF where no CR is put in) takes that
//   end one byte further, up to the last byte it is given, for two instructions; where other
//   drops leave it short, it goes on over as many more bytes, and so on: a call keeps all it is
//   asked for at once, in the one block of assembly, and the stream calls it once for the
//   block it fills and once for the next.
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

// The bound, below which the tests flag a byte: every special byte lies below it, and else only
// controls, rare in text.
template <auto& t>
inline constexpr unsigned bound = [] {
    unsigned high = 0;
    for (const byte b : specials_of<t>) high = b > high ? b : high;
    return t.drops(cr) ? high + 1 : cr;
}();

template <auto& t>
inline constexpr bool below_bound = [] {
    for (const byte b : specials_of<t>) {
        if (b >= bound<t>) return false;
    }
    return true;
}();

// What the pass assumes of the translation it is given, each checked where it relies on it.
// Together they hold for every drop set of bytes below 80h that keeps NUL: the CR is the only
// byte that a line end drops in a pass that puts CRs in, and the LF in one that puts none in.
template <auto& t>
inline constexpr bool high_bytes_plain = bound<t> <= 0x80;
template <auto& t>
inline constexpr bool flagged_cr_dropped = !t.expands() || bound<t> <= cr || t.drops(cr);
template <auto& t>
inline constexpr bool lf_dropped_without_cr = t.expands() || t.drops(lf);

// What the table holds for a byte: the bytes to write, how far the output moves, and the count
// of drops, the last two as the one double word added to EDI.
struct step {
    std::uint16_t out, unused, advance, dropped;
};

// Made in the BSS the first time a pass turns to it, so that it costs the program's file
// nothing; a NUL always moves the output, so an entry of zeros for it tells a table not yet
// made.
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
// may hold a special byte, and then EAX tells whether the first word may. The quick test takes
// the bytes of 80h + bound and above for special too; the exact one does not.
#define TEXTOUT_DOS_LOAD_PAIR(at)                                                       \
    "movl " #at "(%%si), %%eax\n\t movl %%eax, " #at "(%%di)\n\t"                       \
    "movl " #at "+4(%%si), %%edx\n\t movl %%edx, " #at "+4(%%di)\n\t"
#define TEXTOUT_DOS_QUICK_PAIR(at)                                                      \
    TEXTOUT_DOS_LOAD_PAIR(at)                                                           \
    "subl $%c[below], %%eax\n\t subl $%c[below], %%edx\n\t orl %%eax, %%edx\n\t"        \
    "testl $0x80808080, %%edx\n\t"
#define TEXTOUT_DOS_EXACT_PAIR(at)                                                      \
    TEXTOUT_DOS_LOAD_PAIR(at)                                                           \
    "leal -%c[below](%%eax), %%ebx\n\t notl %%eax\n\t andl %%ebx, %%eax\n\t"              \
    "leal -%c[below](%%edx), %%ebx\n\t notl %%edx\n\t andl %%ebx, %%edx\n\t"              \
    "orl %%eax, %%edx\n\t testl $0x80808080, %%edx\n\t"

// Flags on which JA jumps where fewer than 32 bytes, a round of the skip, are left before
// CX + 4, made from CX each time, since CX moves at line ends.
#define TEXTOUT_DOS_ROUND_LEFT                                                          \
    "leaw 28(%%si), %%dx\n\t cmpw %%cx, %%dx\n\t"

// The skip with the given test, in rounds of four pairs from the given label on, and then a
// pair at a time: a pair that may hold a special byte goes to 50b to 53b; fewer than 8 bytes
// left go to 16b.
#define TEXTOUT_DOS_SKIP(pair, round, tail)                                             \
    TEXTOUT_DOS_ROUND_LEFT "ja " #tail "f\n"                                             \
    #round ":\n\t" pair(0) "jnz 50b\n\t" pair(8) "jnz 51b\n\t" pair(16) "jnz 52b\n\t"  \
    pair(24) "jnz 53b\n\t"                                                               \
    "addw $32, %%si\n\t addw $32, %%di\n\t" TEXTOUT_DOS_ROUND_LEFT "jbe " #round "b\n"     \
    #tail ":\n\t leaw 4(%%si), %%dx\n\t cmpw %%cx, %%dx\n\t ja 16b\n\t"                \
    pair(0) "jnz 50b\n\t addw $8, %%si\n\t addw $8, %%di\n\t jmp " #tail "b\n"

// The bytes of the double word in EAX that lie below the bound, in the top bits of EDX,
// which holds EAX less the bound in each byte.
#define TEXTOUT_DOS_EXACT                                                               \
    "notl %%eax\n\t andl %%eax, %%edx\n\t notl %%eax\n\t testl $0x80808080, %%edx\n\t"

// The byte in the given register through the table.
#define TEXTOUT_DOS_BYTE(reg)                                                           \
    "movb %%" reg ", %%bl\n\t"                                                          \
    ".if %c[expands]\n\t movw %c[table](,%%ebx,8), %%dx\n\t movw %%dx, (%%di)\n\t"      \
    ".else\n\t movb %%" reg ", (%%di)\n\t .endif\n\t"                                   \
    "addl %c[table]+4(,%%ebx,8), %%edi\n\t"

// The pass from from on, to to, until it has kept keep bytes or reached end. It goes over as
// many bytes as are left to keep, or all that are left if fewer, and a byte further for each
// line end whose byte it drops, up to end; then, for what else it dropped, as many more, and so
// on. SI, DI and CX (the end of the bytes it goes over, less 4) are offsets in the segment,
// and no buffer lies below its 256th byte, so none of them wraps; DI comes back with the count
// of drops in the high half of EDI.
template <auto& t>
[[gnu::always_inline]] inline void pass(const byte*& from, std::uint32_t& to, const byte* end, std::size_t keep) {
    static_assert(below_bound<t>, "the tests find the special bytes below the bound");
    // The tests take the top bit of each byte, less the bound, for a byte below it; and a byte
    // of 80h or more that a line end's test stops at starts the exact skip, not the table.
    static_assert(high_bytes_plain<t>, "the pass takes every byte of 80h or more for plain");
    // A line end that the tests stop at on a CR, in a pass that puts CRs in, is a CR LF that
    // leaves as it came, its CR counted as dropped.
    static_assert(flagged_cr_dropped<t>, "the pass drops each CR that its tests stop at");
    // In a pass that puts no CR in, the LF that the tests stop at is passed over, not written.
    static_assert(lf_dropped_without_cr<t>, "a pass that puts no CR in drops every LF");
    static_assert(2 * block_size <= 0xffff, "a block's count to keep and its drops fit in 16 bits");
    // What the count left to keep is taken from, in 16 bits: for a pass that puts CRs in,
    // from + keep + its drops - SI; else to + keep - DI. The asm stores it and end on the stack
    // itself, from the registers they come in: the compiler, with every register taken by the
    // asm, moves them through others.
    std::uint16_t goal, stop;
    auto last = reinterpret_cast<std::uintptr_t>(end);
    // A call begins as the text after a line end does, so that dense text goes straight to the
    // table; one of fewer than 4 bytes goes a byte at a time. BP is the furthest CX goes.
    asm("movw %%bx, %[stop]\n\t leaw -4(%%bx), %%bp\n\t"
        ".if %c[expands]\n\t leal (%%esi,%%edx), %%ecx\n\t"
        ".else\n\t leal (%%edi,%%edx), %%ecx\n\t .endif\n\t movw %%cx, %[goal]\n"
        // As many as are left to keep, or all that are left if fewer.
        "20:\n\t subw %%si, %%bx\n\t cmpw %%bx, %%dx\n\t jbe 21f\n\t"
        "movw %%bx, %%dx\n"
        "21:\n\t leaw -4(%%si), %%cx\n\t addw %%dx, %%cx\n\t"
        "cmpw %%cx, %%si\n\t jbe 18f\n\t jmp 8f\n"
        // A pair stopped the skip: SI and DI go to the double word that may hold a special
        // byte, already stored, with the top bit of each byte of EAX set where one may be.
        "53:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "52:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "51:\n\t addw $8, %%si\n\t addw $8, %%di\n"
        "50:\n\t testl $0x80808080, %%eax\n\t jnz 7f\n\t movl %%edx, %%eax\n\t"
        "addw $4, %%si\n\t addw $4, %%di\n"
        // On to its first such byte: the plain ones before it are in place. Only a last byte
        // may be the call's last, which the CR of a CR LF must not be.
        "7:\n\t testb %%al, %%al\n\t js 13f\n\t testb %%ah, %%ah\n\t js 12f\n\t"
        "testl $0x800000, %%eax\n\t jnz 11f\n\t cmpw %%cx, %%si\n\t jae 9f\n\t"
        "incw %%si\n\t incw %%di\n"
        "11:\n\t incw %%si\n\t incw %%di\n"
        "12:\n\t incw %%si\n\t incw %%di\n"
        // A line end goes out at once, and a byte of 80h or more starts the exact skip;
        // anything else goes through the table from this byte, which writes over the CR LF
        // put in its place first.
        "13:\n\t"
        ".if %c[expands]\n\t"
        "movw $%c[crlf], (%%di)\n\t cmpw $%c[crlf], (%%si)\n\t jne 14f\n\t"
        // Its CR is dropped (flagged_cr_dropped), counted in the high half of EDI as DI passes
        // the pair, and takes CX one further while it is below the cap, in BP. A lone LF pays a
        // jump back instead: the stream calls twice a read where CRs are dropped, once where
        // none are, so CR LF prose is the dearer of the two.
        "addl $0x10002, %%edi\n\t cmpw %%bp, %%cx\n\t adcw $0, %%cx\n\t addw $2, %%si\n\t"
        ".else\n\t cmpb $%c[lf], (%%si)\n\t jne 14f\n\t"
        // Its LF is dropped (lf_dropped_without_cr), and takes CX one further likewise.
        "incw %%si\n\t cmpw %%bp, %%cx\n\t"
        "adcw $0, %%cx\n\t .endif\n"
        // The double word after it: a plain one goes out, and the quick skip goes on after
        // it; one that is plain only to the exact test, the exact skip.
        "16:\n\t cmpw %%cx, %%si\n\t ja 9f\n"
        "18:\n\t lodsl\n\t leal -%c[below](%%eax), %%edx\n\t"
        "testl $0x80808080, %%edx\n\t jnz 24f\n\t movl %%eax, (%%di)\n\t addw $4, %%di\n\t"
        TEXTOUT_DOS_SKIP(TEXTOUT_DOS_QUICK_PAIR, 1, 3)
        "24:\n\t testl $0x80808080, %%eax\n\t jz 17f\n\t" TEXTOUT_DOS_EXACT "jnz 17f\n\t"
        "movl %%eax, (%%di)\n\t addw $4, %%di\n"
        // The skip for text with many bytes of 80h or more, as in any language but English.
        "30:\n\t" TEXTOUT_DOS_SKIP(TEXTOUT_DOS_EXACT_PAIR, 31, 33)
        "14:\n\t"
        ".if %c[expands]\n\t cmpb $%c[lf], (%%si)\n\t jne 15f\n\t incw %%si\n\t addw $2, %%di\n\t"
        "jmp 16b\n"
        "15:\n\t .endif\n\t"
        // A byte of 80h or more is plain (high_bytes_plain).
        "cmpb $0x80, (%%si)\n\t jae 30b\n"
        // dense
        "5:\n\t cmpw %%cx, %%si\n\t ja 9f\n\t lodsl\n"
        "17:\n\t cmpw $0, %c[made]\n\t je 60f\n"
        "27:\n\t xorl %%ebx, %%ebx\n"
        "4:\n\t" TEXTOUT_DOS_BYTE("al") TEXTOUT_DOS_BYTE("ah") "shrl $16, %%eax\n\t"
        TEXTOUT_DOS_BYTE("al") TEXTOUT_DOS_BYTE("ah")
        "cmpw %%cx, %%si\n\t ja 8f\n\t lodsl\n\t leal -%c[below](%%eax), %%edx\n\t"
        "testl $0x80808080, %%edx\n\t jz 26f\n\t testl $0x80808080, %%eax\n\t jz 4b\n\t"
        TEXTOUT_DOS_EXACT "jnz 4b\n"
        // A plain one goes out, and the next is tested as after a line end.
        "26:\n\t movl %%eax, (%%di)\n\t addw $4, %%di\n\t jmp 16b\n"
        // The table, made where a pass first turns to it (the dense gear and the last few bytes)
        // with every register kept: the skip and the line ends never read it, so that the test
        // costs prose nothing.
        "60:\n\t pushal\n\t calll %P[make]\n\t popal\n\t jmp 27b\n"
        "61:\n\t pushal\n\t calll %P[make]\n\t popal\n\t jmp 28f\n"
        // Fewer than 4 left, after 4 of the call at least: if the last 4 are plain, so are those
        // of them already out, one for one, and they all go out with one store. Else, or in a
        // call of fewer than 4, the last few bytes go through the table one at a time.
        "8:\n\t cmpw $0, %c[made]\n\t je 61b\n"
        "28:\n\t xorl %%ebx, %%ebx\n\t addw $4, %%cx\n"
        "19:\n\t cmpw %%cx, %%si\n\t jae 10f\n\t movb (%%si), %%al\n\t incw %%si\n\t"
        TEXTOUT_DOS_BYTE("al") "jmp 19b\n"
        "9:\n\t movw %%cx, %%bx\n\t subw %%si, %%bx\n\t movl (%%bx,%%si), %%eax\n\t"
        "leal -%c[below](%%eax), %%edx\n\t" TEXTOUT_DOS_EXACT "jnz 8b\n\t"
        "movl %%eax, (%%bx,%%di)\n\t addw $4, %%bx\n\t addw %%bx, %%si\n\t addw %%bx, %%di\n"
        // Done where no bytes are left, or none are left to keep; else the pass goes on.
        "10:\n\t movw %[stop], %%bx\n\t cmpw %%bx, %%si\n\t je 22f\n\t"
        ".if %c[expands]\n\t movl %%edi, %%edx\n\t shrl $16, %%edx\n\t addw %[goal], %%dx\n\t"
        "subw %%si, %%dx\n\t"
        ".else\n\t movw %[goal], %%dx\n\t subw %%di, %%dx\n\t .endif\n\t"
        "jnz 20b\n"
        "22:"
        : "+S"(from), "+D"(to), "+d"(keep), "+b"(last), [goal] "=m"(goal), [stop] "=m"(stop)
        : [below] "i"(bound<t> * 0x01010101u), [table] "i"(table<t>),
          [expands] "i"(t.expands()), [lf] "i"(lf), [crlf] "i"(cr | lf << 8),
          [make] "i"(make_table<t>), [made] "i"(&table<t>[0].advance)
        : "eax", "ecx", "ebp", "cc", "memory");
}

#undef TEXTOUT_DOS_LOAD_PAIR
#undef TEXTOUT_DOS_QUICK_PAIR
#undef TEXTOUT_DOS_EXACT_PAIR
#undef TEXTOUT_DOS_SKIP
#undef TEXTOUT_DOS_ROUND_LEFT
#undef TEXTOUT_DOS_EXACT
#undef TEXTOUT_DOS_BYTE

// Takes bytes from from on until it has kept keep of them or reached end.
template <auto& t>
translated translate(const byte*& from, const byte* const end, byte* const start, const std::size_t keep) {
    const byte* const first = from;
    auto to = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(start));
    pass<t>(from, to, end, keep);
    byte* const stop = start + (static_cast<std::uint16_t>(to) - reinterpret_cast<std::uintptr_t>(start));
    // A pass that puts no CR in keeps what it writes.
    const auto taken = static_cast<std::size_t>(from - first);
    return {stop, t.expands() ? taken - (to >> 16) : static_cast<std::size_t>(stop - start)};
}

}  // namespace dos

template <auto& t>
translated translate(const byte*& from, const byte* end, byte* to, std::size_t keep) {
    return dos::translate<t>(from, end, to, keep);
}

}  // namespace textout
