// SPDX-License-Identifier: ISC
// The step for x86-64 processors with SSSE3 and POPCNT. A chunk of sixteen with no special byte
// goes out as it stands, and so do a few whole shapes of chunk (all dropped, all LF, nothing but
// CR LF pairs). Any other chunk goes eight bytes at a time through pshufb: one shuffle gathers
// the kept bytes, another opens a place before each LF for its CR, each from a table of 256.
#pragma once

#include <tmmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "textout/chunked.hpp"

namespace textout::ssse3 {

// A shuffle index with its top bit set gives a zero byte.
inline constexpr byte none = 0x80;

// Per flags of the dropped bytes among eight: the places of the kept ones, in order.
inline constexpr auto gather = [] {
    std::array<std::array<byte, 8>, 256> g{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned j = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if ((m >> i & 1) == 0) g[m][j++] = static_cast<byte>(i);
        }
        while (j < 8) g[m][j++] = none;
    }
    return g;
}();

// Per flags of the LFs among eight: each byte's place, with place 8, where a CR waits, before
// each LF.
inline constexpr auto spread = [] {
    std::array<std::array<byte, 16>, 256> s{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned j = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (m >> i & 1) s[m][j++] = 8;
            s[m][j++] = static_cast<byte>(i);
        }
        while (j < 16) s[m][j++] = none;
    }
    return s;
}();

// Two chunks of CR LF, which a chunk of LFs becomes.
inline constexpr auto crlf = [] {
    std::array<byte, 32> c{};
    for (unsigned i = 0; i < 32; i += 2) c[i] = cr, c[i + 1] = lf;
    return c;
}();

#define TEXTOUT_SSSE3 gnu::always_inline, gnu::target("ssse3,popcnt")

[[TEXTOUT_SSSE3]] inline __m128i load(const byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
[[TEXTOUT_SSSE3]] inline void store(byte* p, __m128i x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x); }
[[TEXTOUT_SSSE3]] inline __m128i splat(byte b) { return _mm_set1_epi8(static_cast<char>(b)); }
[[TEXTOUT_SSSE3]] inline unsigned flags(__m128i found) { return static_cast<unsigned>(_mm_movemask_epi8(found)); }
[[TEXTOUT_SSSE3]] inline unsigned ones(unsigned m) { return static_cast<unsigned>(__builtin_popcount(m)); }

template <std::size_t N>
[[TEXTOUT_SSSE3]] inline unsigned any_of(__m128i x, const std::array<byte, N>& values) {
    __m128i found = _mm_setzero_si128();
    for (const byte v : values) found = _mm_or_si128(found, _mm_cmpeq_epi8(x, splat(v)));
    return flags(found);
}

// The special bytes are all control characters: one compare for "at or below the highest of
// them" clears most chunks of text where a compare per special byte would be needed.
template <auto& t>
inline constexpr byte highest_special = [] {
    byte h = 0;
    for (const byte b : specials_of<t>) h = b > h ? b : h;
    return h;
}();

template <auto& t>
[[TEXTOUT_SSSE3]] inline bool maybe_special(__m128i x) {
    if constexpr (specials_of<t>.size() == 1) {
        return any_of(x, specials_of<t>) != 0;
    } else {
        const __m128i low = splat(highest_special<t>);
        return flags(_mm_cmpeq_epi8(_mm_min_epu8(x, low), x)) != 0;
    }
}

template <auto& t>
[[TEXTOUT_SSSE3]] inline unsigned lfs_of(__m128i x) {
    if constexpr (t.expands()) return flags(_mm_cmpeq_epi8(x, splat(lf)));
    return 0;
}

[[TEXTOUT_SSSE3]] inline __m128i gathered(__m128i h, unsigned drops) {
    return _mm_shuffle_epi8(h, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(gather[drops].data())));
}

// Eight bytes, at the low end of h, with the flags of their dropped bytes and of their LFs.
template <auto& t>
[[TEXTOUT_SSSE3]] inline byte* eight(__m128i h, unsigned drops, unsigned lfs, byte* to) {
    if constexpr (!t.expands()) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), gathered(h, drops));
        return to + 8 - ones(drops);
    } else {
        unsigned n = 8;
        if (drops != 0) {
            h = gathered(h, drops);
            n -= ones(drops);
            lfs = flags(_mm_cmpeq_epi8(h, splat(lf))) & 0xff;
        }
        if (lfs == 0) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), h);
            return to + n;
        }
        store(to, _mm_shuffle_epi8(_mm_unpacklo_epi64(h, splat(cr)), load(spread[lfs].data())));
        return to + n + ones(lfs);
    }
}

template <auto& t>
[[TEXTOUT_SSSE3]] inline byte* shuffled(__m128i x, unsigned drops, unsigned lfs, byte* to) {
    to = eight<t>(x, drops & 0xff, lfs & 0xff, to);
    return eight<t>(_mm_srli_si128(x, 8), drops >> 8, lfs >> 8, to);
}

// A whole chunk of sixteen whose dropped bytes have been counted.
template <auto& t>
[[TEXTOUT_SSSE3]] inline byte* chunk(__m128i x, unsigned drops, unsigned lfs, byte* to) {
    if ((drops | lfs) == 0) {
        store(to, x);
        return to + 16;
    }
    if (drops == 0xffff) return to;
    if constexpr (t.expands()) {
        if (lfs == 0xffff) {
            store(to, load(crlf.data()));
            store(to + 16, load(crlf.data()));
            return to + 32;
        }
        // A pass that drops CRs leaves each CR LF pair as it stands.
        if constexpr (t.drops(cr)) {
            const unsigned crs = flags(_mm_cmpeq_epi8(x, splat(cr)));
            if (drops == crs && crs << 1 == lfs) {
                store(to, x);
                return to + 16;
            }
        }
    }
    return shuffled<t>(x, drops, lfs, to);
}

// From a pointer into the input on, with at least one chunk's worth of input before it: whole
// chunks, then the last sixteen bytes of the input, less those already done.
template <auto& t>
[[TEXTOUT_SSSE3]] inline void rest(const byte* from, const byte* end, chunked::cursor<t>& out) {
    for (; end - from >= 16; from += 16) {
        const __m128i x = load(from);
        if (!maybe_special<t>(x)) {
            store(out.to, x);
            out.to += 16;
            continue;
        }
        const unsigned drops = any_of(x, t.dropped);
        if constexpr (chunked::cursor<t>::counts) out.dropped += ones(drops);
        out.to = chunk<t>(x, drops, lfs_of<t>(x), out.to);
    }
    if (from == end) return;
    const unsigned done = (1u << (16 - (end - from))) - 1;
    const __m128i x = load(end - 16);
    const unsigned drops = any_of(x, t.dropped);
    if constexpr (chunked::cursor<t>::counts) out.dropped += ones(drops & ~done);
    out.to = shuffled<t>(x, drops | done, lfs_of<t>(x) & ~done, out.to);
}

// Stores a chunk's worth past the end at most (half a chunk of CR LF from eight bytes).
inline constexpr std::size_t slack = 16;

template <auto& t>
[[gnu::target("ssse3,popcnt")]] translated translate(const byte* from, const byte* end, byte* to) {
    const auto n = static_cast<std::size_t>(end - from);
    chunked::cursor<t> out{to};
    if (n < 16) {
        for (; from != end; ++from) out.step(*from);
    } else {
        rest<t>(from, end, out);
    }
    return out.result(to, n);
}

}  // namespace textout::ssse3

#undef TEXTOUT_SSSE3
