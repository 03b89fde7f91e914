// SPDX-License-Identifier: ISC
// The step for x86-64 processors with SSSE3 and POPCNT (the oldest with SSSE3 lack POPCNT, and
// get SSE2). A chunk of sixteen with no special byte goes out as it stands; a chunk of dropped
// bytes writes nothing, and one of LFs becomes CR LF pairs. A chunk with few special bytes goes
// out in segments between them. Any other goes eight bytes at a time through pshufb: one
// shuffle gathers the kept bytes, another opens a place before each LF for its CR, each from a
// table of 256. The AVX2 step runs on the same pieces.
#pragma once

#include <tmmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "textout/chunked.hpp"

namespace textout::ssse3 {

// A shuffle index with its top bit set gives a zero byte.
inline constexpr byte none = 0x80;

// Per flags of the dropped bytes among eight: the places of the kept ones, in order, eight
// bytes from gather.data() + 8 * flags. Eight more at the end let a row be loaded as sixteen.
inline constexpr auto gather = [] {
    std::array<byte, 256 * 8 + 8> g{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned j = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if ((m >> i & 1) == 0) g[8 * m + j++] = static_cast<byte>(i);
        }
        while (j < 8) g[8 * m + j++] = none;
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

// From place k on, the shuffle that moves a chunk's bytes down by k places.
inline constexpr auto shift_down = [] {
    std::array<byte, 32> s{};
    for (unsigned i = 0; i < 32; ++i) s[i] = i < 16 ? static_cast<byte>(i) : none;
    return s;
}();

// Two chunks of CR LF, which a chunk of LFs becomes.
inline constexpr auto crlf = [] {
    std::array<byte, 32> c{};
    for (unsigned i = 0; i < 32; i += 2) c[i] = cr, c[i + 1] = lf;
    return c;
}();

// Stores a chunk's worth past the end at most.
inline constexpr std::size_t slack = 16;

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

template <auto& t>
[[TEXTOUT_SSSE3]] inline unsigned lfs_of(__m128i x) {
    if constexpr (t.expands()) return flags(_mm_cmpeq_epi8(x, splat(lf)));
    return 0;
}

[[TEXTOUT_SSSE3]] inline __m128i gathered(__m128i h, unsigned drops) {
    return _mm_shuffle_epi8(h, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(gather.data() + 8 * drops)));
}

// Eight bytes, at the low end of h, with the flags of their dropped bytes and of their LFs.
template <auto& t>
[[TEXTOUT_SSSE3]] inline byte* eight(__m128i h, unsigned drops, unsigned lfs, byte* to) {
    if constexpr (!t.expands()) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), gathered(h, drops));
        return to + 8 - ones(drops);
    } else {
        // Without a branch, so that the compiler keeps the constants in registers.
        const __m128i kept = gathered(h, drops);
        lfs = flags(_mm_cmpeq_epi8(kept, splat(lf))) & 0xff;
        store(to, _mm_shuffle_epi8(_mm_unpacklo_epi64(kept, splat(cr)), load(spread[lfs].data())));
        return to + 8 - ones(drops) + ones(lfs);
    }
}

template <auto& t>
[[TEXTOUT_SSSE3]] inline byte* shuffled(__m128i x, unsigned drops, unsigned lfs, byte* to) {
    to = eight<t>(x, drops & 0xff, lfs & 0xff, to);
    return eight<t>(_mm_srli_si128(x, 8), drops >> 8, lfs >> 8, to);
}

// A chunk with few special bytes goes out whole, and at each special byte the rest of it goes
// out again, one place on after the CR written for an LF, or one place back over a dropped
// byte. It reads up to a chunk past its own end, and writes as far past what it gives.
template <auto& t, std::size_t width>
[[gnu::always_inline]] inline byte* segments(const byte* from, unsigned specials, unsigned lfs, byte* to) {
    static_assert(width <= slack, "each segment is stored as a whole chunk");
    copy(to, from, width);
    std::ptrdiff_t shift = 0;
    for (; specials != 0; specials &= specials - 1) {
        const auto at = static_cast<unsigned>(__builtin_ctz(specials));
        const unsigned is_lf = !t.expands() ? 0 : t.dropped.size() == 0 ? 1 : lfs >> at & 1;
        if constexpr (t.expands()) to[shift + at] = cr;
        shift += 2 * static_cast<std::ptrdiff_t>(is_lf) - 1;
        const unsigned rest = at + 1 - is_lf;
        copy(to + shift + rest, from + rest, width);
    }
    return to + shift + width;
}

// The special bytes that change anything: in a pass that drops CRs and puts them back before
// LFs, a CR LF pair stands as it is. Flags is as wide as the chunk, or the AVX2 step's round.
template <auto& t, class Flags>
[[gnu::always_inline]] inline Flags changing(Flags drops, Flags lfs, Flags crs) {
    const Flags specials = drops | lfs;
    if constexpr (t.expands() && t.drops(cr)) {
        const Flags pairs = crs & lfs >> 1;
        return specials & ~(pairs | pairs << 1);
    }
    return specials;
}

template <auto& t>
[[TEXTOUT_SSSE3]] inline unsigned crs_of(__m128i x) {
    if constexpr (t.expands() && t.drops(cr)) return flags(_mm_cmpeq_epi8(x, splat(cr)));
    return 0;
}

// A whole chunk of sixteen with a special byte, whose dropped bytes have been counted; the
// input goes on for at least a chunk more where ahead is true.
template <auto& t>
[[TEXTOUT_SSSE3]] inline byte* chunk(const byte* from, __m128i x, unsigned drops, unsigned lfs, bool ahead, byte* to) {
    if (drops == 0xffff) return to;
    if constexpr (t.expands()) {
        if (lfs == 0xffff) {
            store(to, load(crlf.data()));
            store(to + 16, load(crlf.data()));
            return to + 32;
        }
    }
    const unsigned specials = changing<t>(drops, lfs, crs_of<t>(x));
    if (ahead && ones(specials) <= 2) return segments<t, 16>(from, specials, lfs, to);
    return shuffled<t>(x, drops, lfs, to);
}

// From a pointer into the input on, with at least one chunk's worth of input before it: whole
// chunks, then the last sixteen bytes of the input, less those already done.
template <auto& t>
[[TEXTOUT_SSSE3]] inline void rest(const byte* from, const byte* end, chunked::cursor<t>& out) {
    for (auto chunks = static_cast<std::size_t>(end - from) / 16; chunks > 0; --chunks, from += 16) {
        const __m128i x = load(from);
        if (any_of(x, specials_of<t>) == 0) {
            store(out.to, x);
            out.to += 16;
            continue;
        }
        const unsigned drops = any_of(x, t.dropped);
        if constexpr (chunked::cursor<t>::counts) out.dropped += ones(drops);
        out.to = chunk<t>(from, x, drops, lfs_of<t>(x), chunks > 1, out.to);
    }
    if (from == end) return;
    const auto left = static_cast<unsigned>(end - from);
    const unsigned done = (1u << (16 - left)) - 1;
    const __m128i x = load(end - 16);
    const unsigned drops = any_of(x, t.dropped);
    const unsigned lfs = lfs_of<t>(x);
    if (((drops | lfs) & ~done) == 0) {
        store(out.to, _mm_shuffle_epi8(x, load(&shift_down[16 - left])));
        out.to += left;
        return;
    }
    if constexpr (chunked::cursor<t>::counts) out.dropped += ones(drops & ~done);
    out.to = shuffled<t>(x, drops | done, lfs & ~done, out.to);
}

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
