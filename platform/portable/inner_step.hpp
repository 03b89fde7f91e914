// SPDX-License-Identifier: ISC
// The inner step in plain C++, for any processor: two 64-bit words make a chunk, and a word
// holds a flag for each of its bytes that is special. The words are read in memory order
// whatever the byte order, so the flags come out the same on every machine.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "textout/chunked.hpp"

namespace textout {

struct word_scan {
    static constexpr std::size_t width = 16;
    using word = std::uint64_t;
    static constexpr word ones = 0x0101010101010101;
    static constexpr word low7 = 0x7f7f7f7f7f7f7f7f;

    // Byte i of memory in bits 8i to 8i+7. Within a word the order makes no difference to
    // which bytes match, only to where their flags land.
    static word load(const byte* p) {
        word w;
        copy(reinterpret_cast<byte*>(&w), p, sizeof w);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        return w;
    }

    // The top bit of each byte that is zero, and of no other: no carry crosses a byte.
    static word zero_bytes(word w) { return ~(((w & low7) + low7) | w | low7); }

    // The top bits gathered into eight bits, byte i to bit i.
    static unsigned gather(word top_bits) {
        return static_cast<unsigned>(((top_bits >> 7) * 0x0102040810204080) >> 56);
    }

    template <std::size_t N>
    static word matches(word w, const std::array<byte, N>& values) {
        word found = 0;
        for (const byte v : values) found |= zero_bytes(w ^ (ones * v));
        return found;
    }

    template <std::size_t N>
    static unsigned hits(const byte* p, const std::array<byte, N>& values) {
        return gather(matches(load(p), values)) | gather(matches(load(p + 8), values)) << 8;
    }
};

inline constexpr std::size_t translate_slack = chunked::slack<word_scan>;

template <auto& t>
translated translate(const byte*& from, const byte* end, byte* to, std::size_t keep) {
    return fill<t, chunked::translate<word_scan, t>>(from, end, to, keep);
}

}  // namespace textout
