// SPDX-License-Identifier: ISC
// The shuffle step on the 16-byte vectors of SSSE3, with POPCNT (the oldest processors with
// SSSE3 lack POPCNT, and get SSE2).
#pragma once

#include <tmmintrin.h>

#include "cpu.hpp"
#include "textout/bytes.hpp"

namespace textout::ssse3 {

inline constexpr x86::needs needs{.leaf1_ecx = bit_SSSE3 | bit_POPCNT};
#define TEXTOUT_TARGET "ssse3,popcnt"

using vector = __m128i;
[[TEXTOUT_INLINE]] inline vector load(const byte* p) { return _mm_loadu_si128(reinterpret_cast<const vector*>(p)); }
[[TEXTOUT_INLINE]] inline void store(byte* p, vector x) { _mm_storeu_si128(reinterpret_cast<vector*>(p), x); }
[[TEXTOUT_INLINE]] inline vector splat(byte b) { return _mm_set1_epi8(static_cast<char>(b)); }
[[TEXTOUT_INLINE]] inline vector equal(vector x, vector y) { return _mm_cmpeq_epi8(x, y); }
[[TEXTOUT_INLINE]] inline vector either(vector x, vector y) { return _mm_or_si128(x, y); }
[[TEXTOUT_INLINE]] inline vector smallest(vector x, vector y) { return _mm_min_epu8(x, y); }
[[TEXTOUT_INLINE]] inline vector minus(vector x, vector y) { return _mm_subs_epu8(x, y); }
[[TEXTOUT_INLINE]] inline unsigned mask(vector x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
[[TEXTOUT_INLINE]] inline bool any(vector x) { return mask(equal(x, vector{})) != 0xffff; }

}  // namespace textout::ssse3

#define TEXTOUT_UNIT ssse3
#include "shuffle.hpp"
