// SPDX-License-Identifier: ISC
// The step that every x86-64 processor can run: SSE2 finds the special bytes of sixteen at
// once, and the chunked pass does the rest.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>

#include "cpu.hpp"
#include "textout/chunked.hpp"

namespace textout::sse2 {

// Nothing beyond what the build targets.
inline constexpr x86::needs needs{};

struct scan {
    static constexpr std::size_t width = 16;

    template <std::size_t N>
    static unsigned hits(const byte* p, const std::array<byte, N>& values) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i found = _mm_setzero_si128();
        for (const byte v : values) found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(v))));
        return static_cast<unsigned>(_mm_movemask_epi8(found));
    }
};

inline constexpr std::size_t slack = chunked::slack<scan>;

template <auto& t>
translated translate(const byte* from, const byte* end, byte* to) {
    return chunked::translate<scan, t>(from, end, to);
}

}  // namespace textout::sse2
