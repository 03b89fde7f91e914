// SPDX-License-Identifier: ISC
// The step for x86-64 processors with AVX2 (and BMI1), a round of 64 bytes at a time. A round
// with no special byte goes out as it stands, found by one compare where the special bytes are
// all small, and so does one whose special bytes change nothing (CR LF pairs, where CRs are
// dropped and put back). A round with few bytes that change goes out whole, and again from each
// of them on, shifted (the segments); a round of dropped bytes writes nothing, one of LFs becomes
// CR LF pairs, and any other goes eight bytes at a time through the SSSE3 step's tables. The
// segments read a round past their own, which the last round and the bytes after it find in a
// buffer.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "ssse3_step.hpp"
#include "textout/chunked.hpp"

namespace textout::avx2 {

#define TEXTOUT_AVX2 gnu::always_inline, gnu::target("avx2,bmi,popcnt")

inline constexpr std::size_t width = 64;
// A round stored whole writes a round past the end at most.
inline constexpr std::size_t slack = width;

// Bit i for byte i of a round.
using flags = std::uint64_t;

[[TEXTOUT_AVX2]] inline __m256i load(const byte* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
[[TEXTOUT_AVX2]] inline void store(byte* p, __m256i x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }
[[TEXTOUT_AVX2]] inline __m256i splat(byte b) { return _mm256_set1_epi8(static_cast<char>(b)); }
[[TEXTOUT_AVX2]] inline unsigned ones(flags f) { return static_cast<unsigned>(__builtin_popcountll(f)); }

// The place of the lowest flag, unsigned and as wide as an address, which spares the sign
// extension that the compiler puts after __builtin_ctzll's int on x86-64.
[[TEXTOUT_AVX2]] inline std::size_t lowest(flags f) {
#ifdef __x86_64__
    return _tzcnt_u64(f);
#else
    return static_cast<unsigned>(__builtin_ctzll(f));
#endif
}

// A round, in two halves.
struct round {
    __m256i low, high;
};

[[TEXTOUT_AVX2]] inline round load_round(const byte* p) { return {load(p), load(p + 32)}; }
[[TEXTOUT_AVX2]] inline void store_round(byte* p, round r) {
    store(p, r.low);
    store(p + 32, r.high);
}

template <std::size_t N>
[[TEXTOUT_AVX2]] inline __m256i found(__m256i y, const std::array<byte, N>& values) {
    __m256i f = _mm256_setzero_si256();
    for (const byte v : values) f = _mm256_or_si256(f, _mm256_cmpeq_epi8(y, splat(v)));
    return f;
}

template <std::size_t N>
[[TEXTOUT_AVX2]] inline flags flags_of(round r, const std::array<byte, N>& values) {
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(found(r.low, values)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(found(r.high, values)));
    return low | static_cast<flags>(high) << 32;
}

// Whether the round may hold a special byte. Where there are several, and all small, it is
// whether any byte is at most the largest of them: one compare in place of one for each.
template <auto& t>
[[TEXTOUT_AVX2]] inline bool may_be_special(round r) {
    constexpr auto& specials = specials_of<t>;
    constexpr byte largest = *std::max_element(specials.begin(), specials.end());
    if constexpr (specials.size() == 1 || largest == 0xff) {
        const __m256i f = _mm256_or_si256(found(r.low, specials), found(r.high, specials));
        return _mm256_testz_si256(f, f) == 0;
    } else {
        // Non-zero where the smaller of two bytes is at most the largest special byte.
        const __m256i below = _mm256_subs_epu8(splat(largest + 1), _mm256_min_epu8(r.low, r.high));
        return _mm256_testz_si256(below, below) == 0;
    }
}

// The round's special bytes by kind; crs only where a CR LF pair stands as it is.
struct kinds {
    flags drops, lfs, crs;
};

template <auto& t>
[[TEXTOUT_AVX2]] inline kinds kinds_of(round r) {
    kinds k{flags_of(r, t.dropped), 0, 0};
    if constexpr (t.expands()) k.lfs = flags_of(r, std::array<byte, 1>{lf});
    if constexpr (t.expands() && t.drops(cr)) k.crs = flags_of(r, std::array<byte, 1>{cr});
    return k;
}

template <auto& t>
[[gnu::always_inline]] inline flags changing(kinds k) {
    return ssse3::changing<t>(k.drops, k.lfs, k.crs);
}

// The round at p, already stored whole at to, goes out again from each changing byte on: one
// place on after the CR written for an LF, or one place back over a dropped byte. It reads up
// to a round past p + n, and writes as far past what it gives.
template <auto& t, bool only_lfs>
[[TEXTOUT_AVX2]] inline byte* segments(const byte* p, std::size_t n, flags specials, flags lfs, byte* to) {
    // Where byte 0 of the round would go now; a round's output never starts before it.
    byte* shifted = to;
    for (; specials != 0; specials &= specials - 1) {
        const std::size_t at = lowest(specials);
        if constexpr (!t.expands()) {
            // Opaque to the compiler, which would otherwise count the flags again at the end.
            __asm__("" : "+r"(shifted));
            --shifted;
            store_round(shifted + at + 1, load_round(p + at + 1));
        } else {
            const std::size_t is_lf = t.dropped.size() == 0 || only_lfs ? 1 : lfs >> at & 1;
            shifted[at] = cr;
            shifted += 2 * static_cast<std::ptrdiff_t>(is_lf) - 1;
            const std::size_t rest = at + 1 - is_lf;
            store_round(shifted + rest, load_round(p + rest));
        }
    }
    return shifted + n;
}

// The first n bytes of the round at p, eight at a time through the shuffles; it writes sixteen
// bytes past what it gives at most. A round with no dropped byte needs no gathering, and one
// with no LF no spreading. The flags go through memory, a byte for each eight, which costs less
// than shifting them out.
template <bool gathers, bool spreads>
[[TEXTOUT_AVX2]] inline void shuffled(const byte* p, std::size_t n, kinds k, byte* to) {
    static_assert(sizeof(__m128i) <= slack, "an eight goes out in a store of sixteen");
    std::array<byte, 8> drops, lfs;
    copy(drops.data(), reinterpret_cast<const byte*>(&k.drops), 8);
    copy(lfs.data(), reinterpret_cast<const byte*>(&k.lfs), 8);
    // Opaque to the compiler, which would otherwise take the flags out of a register by shifts
    // and load the tables' addresses afresh for each eight. The counts are one instruction each.
    __asm__("" : "+m"(drops), "+m"(lfs));
    const byte* gather = ssse3::gather.data();
    const byte* spread = ssse3::spread[0].data();
    __asm__("" : "+r"(gather), "+r"(spread));
    const __m128i crs = _mm_set1_epi8(static_cast<char>(cr));
    // How far the output of the eight bytes at p + i goes from to + i.
    std::ptrdiff_t shift = 0;
    for (std::size_t i = 0; i < n; i += 8) {
        const std::size_t d = gathers ? drops[i / 8] : 0;
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        __m128i kept = x;
        if constexpr (gathers) {
            kept = _mm_shuffle_epi8(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(gather + 8 * d)));
        }
        if constexpr (spreads) {
            // The LFs among the kept bytes, each with a place opened before it for its CR.
            const std::size_t l =
                gathers ? static_cast<byte>(_mm_movemask_epi8(_mm_cmpeq_epi8(kept, _mm_set1_epi8(lf)))) : lfs[i / 8];
            const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread + 16 * l));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + shift), _mm_shuffle_epi8(_mm_unpacklo_epi64(kept, crs), order));
            shift += ones(l);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i + shift), kept);
        }
        if constexpr (gathers) shift -= ones(d);
    }
}

// The first n bytes of the round r at p, whose special bytes are k, none at or past n;
// specials are those that change anything. Where no round follows p in the input, the segments
// read r from the buffer spare instead, with a round of zeros after it: what they read past the
// round goes past the end, but no byte of it is undefined.
template <auto& t>
[[TEXTOUT_AVX2]] inline byte* part(const byte* p, round r, std::size_t n, kinds k, flags specials, byte* spare,
                                   byte* to) {
    if (ones(specials) <= 4) {
        if (spare != nullptr) {
            store_round(spare, r);
            store_round(spare + width, {_mm256_setzero_si256(), _mm256_setzero_si256()});
            p = spare;
        }
        store_round(to, r);
        // Most often, in text, the only bytes that change are LFs, each with a CR put before it.
        if (t.expands() && (specials & k.drops) == 0) return segments<t, true>(p, n, specials, k.lfs, to);
        return segments<t, false>(p, n, specials, k.lfs, to);
    }
    const flags all = ~flags{0} >> (width - n);
    if (k.drops == all) return to;
    if constexpr (t.expands()) {
        if (n == width && k.lfs == all) {
            const __m256i pairs = load(ssse3::crlf.data());
            store_round(to, {pairs, pairs});
            store_round(to + width, {pairs, pairs});
            return to + 2 * width;
        }
    }
    if (!t.expands() || k.lfs == 0) {
        shuffled<true, false>(p, n, k, to);
    } else if (k.drops == 0) {
        shuffled<false, true>(p, n, k, to);
    } else {
        shuffled<true, true>(p, n, k, to);
    }
    return to + n - ones(k.drops) + (t.expands() ? ones(k.lfs) : 0);
}

// The last bytes of the input, fewer than a round, in the buffer where the segments may read
// past them: the end of the last round's worth of the input, or all of it where it is shorter,
// from two loads that may overlap, with zeros before and after. Gives where they stand there.
[[TEXTOUT_AVX2]] inline byte* last_bytes(const byte* start, const byte* from, const byte* end, byte* buffer) {
    const auto left = static_cast<std::size_t>(end - from);
    const __m256i zero = _mm256_setzero_si256();
    store_round(buffer + width, {zero, zero});
    if (static_cast<std::size_t>(end - start) >= width) {
        store_round(buffer, load_round(end - width));
    } else if (left >= 32) {
        store_round(buffer, {zero, zero});
        store(buffer + width - left, load(from));
        store(buffer + 32, load(end - 32));
    } else {
        store_round(buffer, {zero, zero});
        ssse3::store(buffer + width - left, ssse3::load(from));
        ssse3::store(buffer + width - 16, ssse3::load(end - 16));
    }
    return buffer + width - left;
}

// A whole round at from; spare is the buffer for the last round of the input, and null for any
// other.
template <auto& t>
[[TEXTOUT_AVX2]] inline void whole(const byte* from, chunked::cursor<t>& out, byte* spare) {
    const round r = load_round(from);
    if constexpr (specials_of<t>.size() > 1) {
        if (!may_be_special<t>(r)) {
            store_round(out.to, r);
            out.to += width;
            return;
        }
    }
    const kinds k = kinds_of<t>(r);
    if constexpr (chunked::cursor<t>::counts) out.dropped += ones(k.drops);
    const flags specials = changing<t>(k);
    if (specials == 0) [[likely]] {
        store_round(out.to, r);
        out.to += width;
        return;
    }
    out.to = part<t>(from, r, width, k, specials, spare, out.to);
}

// The rounds, and then the bytes left after them; only the last round of the input can need
// the buffer for what the segments read past it.
template <auto& t>
[[gnu::target("avx2,bmi,popcnt"), gnu::noinline]] translated by_rounds(const byte* const start, const byte* const end,
                                                                       byte* const to) {
    const byte* from = start;
    chunked::cursor<t> out{to};
    byte buffer[2 * width];
    auto rounds = (end - from) / width;
    for (; rounds > 1; --rounds, from += width) whole<t>(from, out, nullptr);
    if (rounds == 1) {
        whole<t>(from, out, buffer);
        from += width;
    }
    if (from != end) {
        const byte* const p = last_bytes(start, from, end, buffer);
        const kinds window = kinds_of<t>(load_round(buffer));
        const auto before = static_cast<unsigned>(p - buffer);
        const kinds k{window.drops >> before, window.lfs >> before, window.crs >> before};
        if constexpr (chunked::cursor<t>::counts) out.dropped += ones(k.drops);
        out.to = part<t>(p, load_round(p), static_cast<std::size_t>(end - from), k, changing<t>(k), nullptr, out.to);
    }
    return out.result(to, static_cast<std::size_t>(end - start));
}

// A few bytes alone cost less one at a time, and with none of the registers that the rounds
// need saved.
template <auto& t>
translated translate(const byte* from, const byte* const end, byte* const to) {
    const auto n = static_cast<std::size_t>(end - from);
    if (n >= 16) return by_rounds<t>(from, end, to);
    chunked::cursor<t> out{to};
    for (; from != end; ++from) out.step(*from);
    return out.result(to, n);
}

}  // namespace textout::avx2

#undef TEXTOUT_AVX2
