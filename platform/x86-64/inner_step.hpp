// SPDX-License-Identifier: ISC
// The inner step on x86-64 (and on 32-bit x86 with SSE2): the widest step the processor runs,
// picked on the first call. SSE2 serves every such processor; SSSE3 and AVX2, where present,
// shuffle eight or sixteen bytes at a time (one file each, beside this one). The AVX2 step also
// counts bits with BMI1, which every processor with AVX2 has but a virtual one may hide.
//
// A test build (TEXTOUT_STEP_FROM_ENVIRONMENT) takes the step that TEXTOUT_STEP names instead,
// so that every step is tested on the machine that runs the tests; one the processor lacks
// skips the test.
#pragma once

#include <cpuid.h>

#include <algorithm>
#include <cstddef>

#include "avx2_step.hpp"
#include "sse2_step.hpp"
#include "ssse3_step.hpp"

#ifdef TEXTOUT_STEP_FROM_ENVIRONMENT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace textout {

namespace x86 {

enum class step { sse2, ssse3, avx2 };

// The operating system must save the AVX registers too, which XCR0 tells.
inline bool saves_avx_state() {
    unsigned low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;
}

[[gnu::noinline]] inline step widest() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_SSSE3) == 0 || (c & bit_POPCNT) == 0) return step::sse2;
    const bool avx = (c & bit_OSXSAVE) != 0 && saves_avx_state();
    if (avx && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0 && (b & bit_BMI) != 0) return step::avx2;
    return step::ssse3;
}

#ifdef TEXTOUT_STEP_FROM_ENVIRONMENT
inline step pick() {
    const char* const name = std::getenv("TEXTOUT_STEP");
    if (name == nullptr || *name == 0) return widest();
    const char* const names[] = {"sse2", "ssse3", "avx2"};
    for (unsigned i = 0; i < 3; ++i) {
        if (std::strcmp(name, names[i]) != 0) continue;
        if (static_cast<unsigned>(widest()) < i) {
            std::printf("skipped: this processor cannot run the %s step\n", name);
            std::exit(77);
        }
        return static_cast<step>(i);
    }
    std::fprintf(stderr, "TEXTOUT_STEP names no step: %s\n", name);
    std::exit(2);
}
#else
inline step pick() { return widest(); }
#endif

inline step chosen() {
    static const step s = pick();
    return s;
}

// The pass t's step, through a pointer that first points at the choosing, so that each call
// costs one load and no test.
template <auto& t>
struct dispatch {
    using step_function = translated (*)(const byte*&, const byte*, byte*, std::size_t);

    static translated choose(const byte*& from, const byte* end, byte* to, std::size_t keep) {
        switch (chosen()) {
        case step::avx2: function = fill<t, avx2::translate<t>>; break;
        case step::ssse3: function = fill<t, ssse3::translate<t>>; break;
        default: function = fill<t, sse2::translate<t>>; break;
        }
        return function(from, end, to, keep);
    }

    static inline step_function function = choose;
};

}  // namespace x86

inline constexpr std::size_t translate_slack = std::max({sse2::slack, ssse3::slack, avx2::slack});

template <auto& t>
translated translate(const byte*& from, const byte* end, byte* to, std::size_t keep) {
    return x86::dispatch<t>::function(from, end, to, keep);
}

}  // namespace textout
