// SPDX-License-Identifier: ISC
// The pass over the bytes a chunk at a time, for processors that can find the special bytes in
// a whole chunk at once. A chunk goes out as it stands; only the stretch from its first special
// byte to its last then goes through a table, one byte at a time. So plain text costs a few
// instructions per chunk, and the densest text a few per byte, whatever the lengths of its runs.
//
// Scan supplies width, the chunk size, and hits(p, values): bit i set where byte i of the
// chunk at p is one of the values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "textout/bytes.hpp"
#include "textout/translation.hpp"

namespace textout::chunked {

// Per byte value: what it becomes, how many of those bytes count, and whether it is dropped
// (which the length tells too, but a table lets the count be one addition).
template <std::size_t N>
struct table {
    std::array<std::array<byte, 2>, 256> out{};
    std::array<std::size_t, 256> length{};
    std::array<std::size_t, 256> dropped{};

    constexpr explicit table(const translation<N>& t) {
        for (unsigned b = 0; b < 256; ++b) {
            out[b] = {static_cast<byte>(b), 0};
            length[b] = 1;
        }
        if (t.expands()) {
            out[lf] = {cr, lf};
            length[lf] = 2;
        }
        for (const byte d : t.dropped) {
            length[d] = 0;
            dropped[d] = 1;
        }
    }
};

// The type is given, not deduced: mingw-w64's g++ 12 gave a deduced one a read-only section in
// one file and a writable one in another, so two programs with drop sets of one size failed
// to link.
template <auto& t>
inline constexpr table<t.dropped.size()> table_of{t};

// Not every x86-64 counts bits in one instruction.
inline constexpr auto ones_in_byte = [] {
    std::array<std::uint8_t, 256> ones{};
    for (unsigned b = 1; b < 256; ++b) ones[b] = static_cast<std::uint8_t>(ones[b >> 1] + (b & 1));
    return ones;
}();

// Where the output has got to. Only a pass that both drops bytes and puts CRs in has to count
// what it drops (from the chunk's flags, not byte by byte); for any other, the lengths tell.
template <auto& t>
struct cursor {
    static constexpr bool counts = t.expands() && t.dropped.size() > 0;

    byte* to;
    std::size_t dropped = 0;

    // One byte through the table. A pass that never writes two bytes for one stores the byte
    // itself, which is one load fewer.
    [[gnu::always_inline]] void copy_step(byte b) {
        if constexpr (t.expands()) {
            copy(to, table_of<t>.out[b].data(), 2);
        } else {
            *to = b;
        }
        to += table_of<t>.length[b];
    }

    // The same, for a byte whose chunk was not counted.
    [[gnu::always_inline]] void step(byte b) {
        copy_step(b);
        if constexpr (counts) dropped += table_of<t>.dropped[b];
    }

    // The flags of the chunk's dropped bytes, taken before the chunk is copied out.
    template <class Scan>
    [[gnu::always_inline]] static unsigned drops(const byte* chunk) {
        if constexpr (counts) return Scan::hits(chunk, t.dropped);
        return 0;
    }

    [[gnu::always_inline]] void count(unsigned drops) {
        if constexpr (counts) dropped += ones_in_byte[drops & 0xff] + ones_in_byte[drops >> 8 & 0xff];
    }

    translated result(byte* start, std::size_t n) const {
        if constexpr (counts) return {to, n - dropped};
        if constexpr (t.expands()) return {to, n};
        return {to, static_cast<std::size_t>(to - start)};
    }
};

// A stretch goes four bytes at a time, in the groups of four that make up its chunk; the plain
// bytes that share a group with a special one come out the same either way.
inline constexpr unsigned group = 4;

// A chunk is stored whole, and a byte's pair too; a chunk is at least one group long.
template <class Scan>
inline constexpr std::size_t slack = Scan::width;

template <class Scan, auto& t>
translated translate(const byte* from, const byte* const end, byte* const to) {
    static_assert(Scan::width % group == 0 && Scan::width <= 16, "chunks of whole groups, at most sixteen flags");
    const auto n = static_cast<std::size_t>(end - from);
    cursor<t> out{to};
    if (n >= Scan::width) {
        for (const byte* const last_chunk = end - Scan::width; from <= last_chunk;) {
            unsigned hits = Scan::hits(from, specials_of<t>);
            const unsigned drops = out.template drops<Scan>(from);
            copy(out.to, from, Scan::width);
            if (hits == 0) {
                from += Scan::width;
                out.to += Scan::width;
                continue;
            }
            out.count(drops);
            const unsigned plain = static_cast<unsigned>(__builtin_ctz(hits)) / group * group;
            from += plain;
            out.to += plain;
            for (hits >>= plain; hits != 0; hits >>= group, from += group) {
                out.copy_step(from[0]);
                out.copy_step(from[1]);
                out.copy_step(from[2]);
                out.copy_step(from[3]);
            }
            // The chunk's plain bytes after its last group follow in the next one.
        }
    }
    for (; from != end; ++from) out.step(*from);
    return out.result(to, n);
}

}  // namespace textout::chunked
