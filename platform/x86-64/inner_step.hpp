// SPDX-License-Identifier: ISC
// The inner step on x86-64 (and on 32-bit x86 with SSE2): the widest of the steps below that
// the processor runs, picked on the first call. SSE2 serves every such processor; the shuffle
// step, on the vectors of SSSE3 or of AVX2, serves those that have them.
//
// A test build (TEXTOUT_STEP_FROM_ENVIRONMENT) takes the step that TEXTOUT_STEP names instead,
// so that every step is tested on the machine that runs the tests; one the processor lacks
// skips the test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "avx2_step.hpp"
#include "cpu.hpp"
#include "sse2_step.hpp"
#include "ssse3_step.hpp"

#ifdef TEXTOUT_STEP_FROM_ENVIRONMENT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace textout {

namespace x86 {

using step_function = translated (*)(const byte*&, const byte*, byte*, std::size_t);

struct step {
    const char* name;
    x86::needs needs;
    step_function function;
    std::size_t slack;
};

// Every step, narrowest first, with what it needs of the processor. One row a line, which
// steps.cmake reads for the names that the tests force.
template <auto& t>
inline constexpr step steps[] = {
    {"sse2", sse2::needs, fill<t, sse2::translate<t>>, sse2::slack},
    {"ssse3", ssse3::needs, fill<t, ssse3::translate<t>>, ssse3::slack},
    {"avx2", avx2::needs, fill<t, avx2::translate<t>>, avx2::slack},
};

// What the rows say whatever the pass.
inline constexpr auto& rows = steps<text_mode>;
static_assert(rows[0].needs == needs{}, "the first step runs wherever the build does, so that one is always chosen");

[[gnu::noinline]] inline std::size_t widest() {
    std::size_t i = std::size(rows) - 1;
    while (i > 0 && !has(rows[i].needs)) --i;
    return i;
}

#ifdef TEXTOUT_STEP_FROM_ENVIRONMENT
inline std::size_t pick() {
    const char* const name = std::getenv("TEXTOUT_STEP");
    if (name == nullptr || *name == 0) return widest();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (std::strcmp(name, rows[i].name) != 0) continue;
        if (!has(rows[i].needs)) {
            std::printf("skipped: this processor cannot run the %s step\n", name);
            std::exit(77);
        }
        return i;
    }
    std::fprintf(stderr, "TEXTOUT_STEP names no step: %s\n", name);
    std::exit(2);
}
#else
inline std::size_t pick() { return widest(); }
#endif

inline std::size_t chosen() {
    static const std::size_t s = pick();
    return s;
}

// The pass t's step, through a pointer that first points at the choosing, so that each call
// costs one load and no test.
template <auto& t>
struct dispatch {
    static translated choose(const byte*& from, const byte* end, byte* to, std::size_t keep) {
        function = steps<t>[chosen()].function;
        return function(from, end, to, keep);
    }

    static inline step_function function = choose;
};

}  // namespace x86

inline constexpr std::size_t translate_slack =
    std::max_element(std::begin(x86::rows), std::end(x86::rows), [](auto& a, auto& b) { return a.slack < b.slack; })->slack;

template <auto& t>
translated translate(const byte*& from, const byte* end, byte* to, std::size_t keep) {
    return x86::dispatch<t>::function(from, end, to, keep);
}

}  // namespace textout
