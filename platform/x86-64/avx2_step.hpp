// SPDX-License-Identifier: ISC
// The shuffle step on the 32-byte vectors of AVX2, with BMI1 and POPCNT, which every processor
// with AVX2 has but a virtual one may hide, and the AVX state saved by the operating system.
#pragma once

#include <immintrin.h>

#include "cpu.hpp"
#include "textout/bytes.hpp"

namespace textout::avx2 {

inline constexpr x86::needs needs{
    .leaf1_ecx = bit_POPCNT, .leaf7_ebx = bit_AVX2 | bit_BMI, .xcr0 = x86::xcr0_sse | x86::xcr0_avx};
#define TEXTOUT_TARGET "avx2,bmi,popcnt"

using vector = __m256i;
[[TEXTOUT_INLINE]] inline vector load(const byte* p) { return _mm256_loadu_si256(reinterpret_cast<const vector*>(p)); }
[[TEXTOUT_INLINE]] inline void store(byte* p, vector x) { _mm256_storeu_si256(reinterpret_cast<vector*>(p), x); }
[[TEXTOUT_INLINE]] inline vector splat(byte b) { return _mm256_set1_epi8(static_cast<char>(b)); }
[[TEXTOUT_INLINE]] inline vector equal(vector x, vector y) { return _mm256_cmpeq_epi8(x, y); }
[[TEXTOUT_INLINE]] inline vector either(vector x, vector y) { return _mm256_or_si256(x, y); }
[[TEXTOUT_INLINE]] inline vector smallest(vector x, vector y) { return _mm256_min_epu8(x, y); }
[[TEXTOUT_INLINE]] inline vector minus(vector x, vector y) { return _mm256_subs_epu8(x, y); }
[[TEXTOUT_INLINE]] inline unsigned mask(vector x) { return static_cast<unsigned>(_mm256_movemask_epi8(x)); }
[[TEXTOUT_INLINE]] inline bool any(vector x) { return _mm256_testz_si256(x, x) == 0; }

}  // namespace textout::avx2

#define TEXTOUT_UNIT avx2
#include "shuffle.hpp"
