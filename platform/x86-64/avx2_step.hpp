// SPDX-License-Identifier: ISC
// The step for x86-64 processors with AVX2: the SSSE3 step's shuffles, behind chunks of 32 that
// mostly need none.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "ssse3_step.hpp"
#include "textout/chunked.hpp"

namespace textout::avx2 {

#define TEXTOUT_AVX2 gnu::always_inline, gnu::target("avx2,popcnt")

[[TEXTOUT_AVX2]] inline __m256i load(const byte* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
[[TEXTOUT_AVX2]] inline void store(byte* p, __m256i x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }
[[TEXTOUT_AVX2]] inline __m256i splat(byte b) { return _mm256_set1_epi8(static_cast<char>(b)); }
[[TEXTOUT_AVX2]] inline unsigned flags(__m256i found) { return static_cast<unsigned>(_mm256_movemask_epi8(found)); }

template <std::size_t N>
[[TEXTOUT_AVX2]] inline unsigned any_of(__m256i y, const std::array<byte, N>& values) {
    __m256i found = _mm256_setzero_si256();
    for (const byte v : values) found = _mm256_or_si256(found, _mm256_cmpeq_epi8(y, splat(v)));
    return flags(found);
}

// A chunk of 32 with a special byte, whose dropped bytes have been counted; the input goes on
// for at least a chunk more where ahead is true.
template <auto& t>
[[TEXTOUT_AVX2]] inline byte* chunk(const byte* from, __m256i y, unsigned drops, unsigned lfs, bool ahead, byte* to) {
    if (drops == 0xffffffff) return to;
    if constexpr (t.expands()) {
        if (lfs == 0xffffffff) {
            store(to, load(ssse3::crlf.data()));
            store(to + 32, load(ssse3::crlf.data()));
            return to + 64;
        }
    }
    const unsigned crs = t.expands() && t.drops(cr) ? flags(_mm256_cmpeq_epi8(y, splat(cr))) : 0;
    const unsigned specials = ssse3::changing<t>(drops, lfs, crs);
    if (ahead && ssse3::ones(specials) <= 4) return ssse3::segments<t, 32>(from, specials, lfs, to);
    to = ssse3::shuffled<t>(_mm256_castsi256_si128(y), drops & 0xffff, lfs & 0xffff, to);
    return ssse3::shuffled<t>(_mm256_extracti128_si256(y, 1), drops >> 16, lfs >> 16, to);
}

inline constexpr std::size_t slack = 32;

template <auto& t>
[[gnu::target("avx2,popcnt")]] translated translate(const byte* from, const byte* end, byte* to) {
    const auto n = static_cast<std::size_t>(end - from);
    chunked::cursor<t> out{to};
    if (n < 16) {
        for (; from != end; ++from) out.step(*from);
        return out.result(to, n);
    }
    for (auto chunks = n / 32; chunks > 0; --chunks, from += 32) {
        const __m256i y = load(from);
        if (any_of(y, specials_of<t>) == 0) {
            store(out.to, y);
            out.to += 32;
            continue;
        }
        const unsigned drops = any_of(y, t.dropped);
        if constexpr (chunked::cursor<t>::counts) out.dropped += ssse3::ones(drops);
        const unsigned lfs = t.expands() ? flags(_mm256_cmpeq_epi8(y, splat(lf))) : 0;
        out.to = chunk<t>(from, y, drops, lfs, chunks > 1, out.to);
    }
    // The last 32 bytes, if none is special, go out over the output of those before the rest,
    // which is the same bytes.
    if (from != end && n >= 32) {
        const __m256i y = load(end - 32);
        if (any_of(y, specials_of<t>) == 0) {
            store(out.to - (32 - (end - from)), y);
            out.to += end - from;
            return out.result(to, n);
        }
    }
    ssse3::rest<t>(from, end, out);
    return out.result(to, n);
}

}  // namespace textout::avx2

#undef TEXTOUT_AVX2
