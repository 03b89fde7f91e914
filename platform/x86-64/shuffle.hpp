// SPDX-License-Identifier: ISC
// The shuffle step, written once over a small vector interface, a round of 64 bytes at a time:
//
//   flag the bytes dropped and the LFs that get a CR, but not a CR LF pair where CRs are
//   dropped and put back, which changes nothing
//   no flag:      store the round as it stands
//   a few:        store it, then again from each flagged byte on, one place on after the CR
//                 put before an LF, or one place back over a dropped byte (the segments)
//   all dropped:  store nothing;  all LFs: store CR LF pairs
//   any other:    eight bytes at a time through pshufb, from a table that gathers the kept
//                 bytes and one that opens a place before each LF
//
// Where the special bytes are all small, one compare of the round's smallest bytes finds a
// plain round; prose, with an LF every 40 to 80 bytes, costs a segment each. The segments load
// the input again, not the round just stored, which would wait for the store: so they read up
// to a round past their own, and a call's last rounds go from a buffer with room after them.
//
// A vector unit defines in namespace textout::TEXTOUT_UNIT the vector type and load, store,
// splat, equal, either (or), smallest (per byte), minus (saturating), mask (the top bits) and
// any (a byte not zero), and TEXTOUT_TARGET, what its code is compiled for; then includes this.
#include <tmmintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "textout/chunked.hpp"

#ifndef TEXTOUT_SHUFFLE_TABLES
#define TEXTOUT_SHUFFLE_TABLES
namespace textout::shuffle {

// Per flags of eight bytes: for the dropped ones, gather gives the places of the kept bytes in
// order (eight bytes from gather.data() + 8 * flags, and eight more at the end let a row load as
// sixteen); for the LFs, a row of spread gives each byte's place, with place 8, where a CR
// waits, before each LF. crlf is a round of LFs' output. An index of none gives a zero byte.
inline constexpr struct tables {
    std::array<byte, 256 * 8 + 8> gather{};
    std::array<std::array<byte, most_output(8)>, 256> spread{};
    std::array<byte, 64> crlf{};

    constexpr tables() {
        constexpr byte none = 0x80;
        for (unsigned m = 0; m < 256; ++m) {
            unsigned g = 8 * m, s = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if ((m >> i & 1) == 0) gather[g++] = static_cast<byte>(i);
                if (m >> i & 1) spread[m][s++] = 8;
                spread[m][s++] = static_cast<byte>(i);
            }
            while (g < 8 * m + 8) gather[g++] = none;
            while (s < spread[m].size()) spread[m][s++] = none;
        }
        for (unsigned i = 0; i < crlf.size(); i += 2) crlf[i] = cr, crlf[i + 1] = lf;
    }
} table;
static_assert(sizeof(table.spread[0]) == sizeof(__m128i), "a row of spread is one shuffle");

}  // namespace textout::shuffle
#endif

namespace textout::TEXTOUT_UNIT {

inline constexpr std::size_t width = 64;
inline constexpr std::size_t lanes = width / sizeof(vector);
// A round is stored whole, and so is each of its segments.
inline constexpr std::size_t slack = width;
// How far past the last byte of its round a segment may read.
inline constexpr std::size_t reach = width;
// Rounds with at most this many changing bytes go out in segments.
inline constexpr unsigned few = 4;
// The last bytes of a call go to the buffer in pieces of this many, and a call has as many.
inline constexpr std::size_t piece = 16;

using flags = std::uint64_t;  // bit i for byte i of a round
static_assert(lanes * sizeof(vector) == width && 8 * sizeof(flags) == width, "whole vectors, a flag a byte");
static_assert(sizeof(shuffle::table.crlf) >= sizeof(vector), "a vector of CR LF pairs");

struct round { vector v[lanes]; };

[[TEXTOUT_INLINE]] inline round load_round(const byte* p) {
    round r;
    for (std::size_t i = 0; i < lanes; ++i) r.v[i] = load(p + i * sizeof(vector));
    return r;
}
[[TEXTOUT_INLINE]] inline void store_round(byte* p, const round& r) {
    for (std::size_t i = 0; i < lanes; ++i) store(p + i * sizeof(vector), r.v[i]);
}
[[TEXTOUT_INLINE]] inline unsigned ones(flags f) { return static_cast<unsigned>(__builtin_popcountll(f)); }

template <std::size_t N>
[[TEXTOUT_INLINE]] inline flags flags_of(const round& r, const std::array<byte, N>& values) {
    flags f = 0;
    for (std::size_t i = 0; i < lanes; ++i) {
        vector found{};
        for (const byte v : values) found = either(found, equal(r.v[i], splat(v)));
        f |= static_cast<flags>(mask(found)) << (i * sizeof(vector));
    }
    return f;
}

// Whether a round with several special bytes, all small, may hold one: whether its smallest
// bytes are at most the largest of them, one compare in place of one for each.
template <auto& t>
[[TEXTOUT_INLINE]] inline bool may_be_special(const round& r) {
    constexpr byte largest = *std::max_element(specials_of<t>.begin(), specials_of<t>.end());
    if constexpr (specials_of<t>.size() > 1 && largest < 0xff) {
        vector least = r.v[0];
        for (std::size_t i = 1; i < lanes; ++i) least = smallest(least, r.v[i]);
        return any(minus(splat(largest + 1), least));
    }
    return true;
}

// The round's dropped bytes and the LFs that get a CR, of its first bytes (within).
struct kinds { flags drops, lfs; };

template <auto& t>
[[TEXTOUT_INLINE]] inline kinds kinds_of(const round& r, flags within) {
    return {flags_of(r, t.dropped) & within, t.expands() ? flags_of(r, std::array{lf}) & within : 0};
}

// The special bytes that change anything: a CR that is dropped, just before an LF that gets a
// CR, leaves both bytes as they were.
template <auto& t>
[[TEXTOUT_INLINE]] inline flags changing(const round& r, kinds k) {
    if constexpr (!t.expands() || !t.drops(cr)) return k.drops | k.lfs;
    const flags pairs = flags_of(r, std::array{cr}) & k.lfs >> 1;
    return (k.drops | k.lfs) & ~(pairs | pairs << 1);
}

// The round at p, already stored whole at to, goes out again from each changing byte on. A
// dropped byte gets a CR as an LF does, which the segment after it covers. It reads up to
// reach past the n bytes at p, and writes as far past what it gives.
template <auto& t, bool only_lfs>
[[TEXTOUT_INLINE]] inline byte* segments(const byte* p, std::size_t n, flags specials, flags lfs, byte* to) {
    static_assert(width <= reach && width <= slack, "a segment is a round from a byte of the round on");
    // Where byte 0 of the round would go now; a round's output never starts before it.
    byte* shifted = to;
    for (; specials != 0; specials &= specials - 1) {
        const auto at = static_cast<std::size_t>(__builtin_ctzll(specials));
        const std::size_t is_lf = !t.expands() ? 0 : t.dropped.size() == 0 || only_lfs ? 1 : lfs >> at & 1;
        // Opaque to the compiler, which would otherwise count the flags again at the end.
        if constexpr (!t.expands()) __asm__("" : "+r"(shifted));
        if constexpr (t.expands()) shifted[at] = cr;
        shifted += 2 * static_cast<std::ptrdiff_t>(is_lf) - 1;
        const std::size_t rest = at + 1 - is_lf;
        store_round(shifted + rest, load_round(p + rest));
    }
    return shifted + n;
}

// The first n bytes of the round at p, eight at a time through the shuffles. A round with no
// dropped byte needs no gathering, and one with no LF no spreading. The flags go through
// memory, byte i for the eight at 8 i, which costs less than shifting them out.
template <bool gathers, bool spreads>
[[TEXTOUT_INLINE]] inline void shuffled(const byte* p, std::size_t n, kinds k, byte* to) {
    static_assert(sizeof(__m128i) <= slack && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stores of 16, a flag byte an 8");
    std::array<byte, 8> drops, lfs;
    copy(drops.data(), reinterpret_cast<const byte*>(&k.drops), 8);
    copy(lfs.data(), reinterpret_cast<const byte*>(&k.lfs), 8);
    // Opaque to the compiler, which would otherwise take the flags out of a register by shifts
    // and load the tables' addresses afresh for each eight. The counts are one instruction each.
    __asm__("" : "+m"(drops), "+m"(lfs));
    const byte* gather = shuffle::table.gather.data();
    const byte* spread = shuffle::table.spread[0].data();
    __asm__("" : "+r"(gather), "+r"(spread));
    // How far the output of the eight bytes at p + i goes from to + i.
    std::ptrdiff_t shift = 0;
    for (std::size_t i = 0; i < n; i += 8) {
        const std::size_t d = gathers ? drops[i / 8] : 0;
        __m128i kept = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        if constexpr (gathers) kept = _mm_shuffle_epi8(kept, _mm_loadu_si128(reinterpret_cast<const __m128i*>(gather + 8 * d)));
        if constexpr (spreads) {
            // The LFs among the kept bytes, each with a place opened before it for its CR.
            const std::size_t l = gathers ? static_cast<byte>(_mm_movemask_epi8(_mm_cmpeq_epi8(kept, _mm_set1_epi8(lf)))) : lfs[i / 8];
            const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread + 16 * l));
            kept = _mm_shuffle_epi8(_mm_unpacklo_epi64(kept, _mm_set1_epi8(cr)), order);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + shift), kept);
            shift += ones(l);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i + shift), kept);
        }
        shift -= ones(d);
    }
}

// The first n bytes of the round r at p, whose special bytes are k, none at or past n;
// specials are those that change anything. Where p has reach bytes after the n that may be
// read, spare is null; otherwise the segments read r from spare, with reach bytes after it.
template <auto& t>
[[TEXTOUT_INLINE]] inline byte* part(const byte* p, const round& r, std::size_t n, kinds k, flags specials, byte* spare,
                                     byte* to) {
    if (ones(specials) <= few) {
        if (spare != nullptr) store_round(spare, r), p = spare;
        store_round(to, r);
        // Most often, in text, the only bytes that change are LFs, each with a CR put before it.
        if (t.expands() && (specials & k.drops) == 0) return segments<t, true>(p, n, specials, k.lfs, to);
        return segments<t, false>(p, n, specials, k.lfs, to);
    }
    const flags all = ~flags{0} >> (width - n);
    if (k.drops == all) return to;
    if (t.expands() && k.lfs == all && n == width) {
        for (std::size_t i = 0; i < 2 * width; i += sizeof(vector)) store(to + i, load(shuffle::table.crlf.data()));
        return to + 2 * width;
    }
    if (!t.expands() || k.lfs == 0) {
        shuffled<true, false>(p, n, k, to);
    } else if (k.drops == 0) {
        shuffled<false, true>(p, n, k, to);
    } else {
        shuffled<true, true>(p, n, k, to);
    }
    return to + n - ones(k.drops) + ones(k.lfs);
}

// The first n bytes of the round at p; spare as for part.
template <auto& t>
[[TEXTOUT_INLINE]] inline void round_at(const byte* p, std::size_t n, byte* spare, chunked::cursor<t>& out) {
    const round r = load_round(p);
    kinds k{};
    flags specials = 0;
    if (n < width || may_be_special<t>(r)) {
        k = kinds_of<t>(r, ~flags{0} >> (width - n));
        if constexpr (chunked::cursor<t>::counts) out.dropped += ones(k.drops);
        specials = changing<t>(r, k);
    }
    if (specials == 0 && n == width) [[likely]] {
        store_round(out.to, r);
        out.to += width;
    } else {
        out.to = part<t>(p, r, n, k, specials, spare, out.to);
    }
}

// The whole rounds where they stand, and the last bytes from a buffer, where they end at width;
// the buffer also holds the last whole round for its segments, and has zeros after both. The
// last piece of the last bytes is the input's last, which may reach back before from but not
// before start.
template <auto& t>
[[gnu::target(TEXTOUT_TARGET), gnu::noinline]] translated by_rounds(const byte* const start, const byte* const end,
                                                                  byte* const to) {
    chunked::cursor<t> out{to};
    static_assert(reach == width, "a round of zeros after the buffer's round is all the segments read past it");
    std::array<byte, width + reach> buffer;
    store_round(buffer.data() + width, round{});
    const byte* from = start;
    const auto n = static_cast<std::size_t>(end - start);
    for (auto rounds = n < width + reach ? 0 : (n - reach) / width; rounds > 0; --rounds, from += width) {
        round_at<t>(from, width, nullptr, out);
    }
    if (static_cast<std::size_t>(end - from) >= width) round_at<t>(from, width, buffer.data(), out), from += width;
    if (from != end) {
        const auto left = static_cast<std::size_t>(end - from);
        byte* const p = buffer.data() + width - left;
        for (std::size_t i = 0; i + piece < left; i += piece) copy(p + i, from + i, piece);
        copy(buffer.data() + width - piece, end - piece, piece);
        round_at<t>(p, left, nullptr, out);
    }
    return out.result(to, n);
}

// A few bytes alone cost less one at a time, and with none of the registers that the rounds
// need saved.
template <auto& t>
translated translate(const byte* from, const byte* const end, byte* const to) {
    const auto n = static_cast<std::size_t>(end - from);
    if (n >= piece) return by_rounds<t>(from, end, to);
    chunked::cursor<t> out{to};
    for (; from != end; ++from) out.step(*from);
    return out.result(to, n);
}

}  // namespace textout::TEXTOUT_UNIT

#undef TEXTOUT_TARGET
#undef TEXTOUT_UNIT
