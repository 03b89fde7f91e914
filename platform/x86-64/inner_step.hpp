// SPDX-License-Identifier: ISC
// The inner step on x86-64 (and on 32-bit x86 with SSE2): the widest step of the table that the
// processor runs, picked on the first call. A test build (TEXTOUT_STEP_FROM_ENVIRONMENT) takes
// the step that TEXTOUT_STEP names instead, so that every step is tested on the machine that
// runs the tests; one the processor lacks skips the test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "avx2_step.hpp"
#include "cpu.hpp"
#include "sse2_step.hpp"
#include "ssse3_step.hpp"

namespace textout {
namespace x86 {

using step_function = translated (*)(const byte*&, const byte*, byte*, std::size_t);

// A step: the name that forces it, what it needs of the processor, its function, its slack.
struct step { const char* name; x86::needs needs; step_function function; std::size_t slack; };

// Every step, narrowest first. One row a line: steps.cmake reads the names from here.
template <auto& t>
inline constexpr step steps[] = {
    {"sse2", sse2::needs, fill<t, sse2::translate<t>>, sse2::slack},
    {"ssse3", ssse3::needs, fill<t, ssse3::translate<t>>, ssse3::slack},
    {"avx2", avx2::needs, fill<t, avx2::translate<t>>, avx2::slack},
};
static_assert(steps<text_mode>[0].needs == needs{}, "the first step runs wherever the build does");

// The widest step that the processor runs, or in a test build the one TEXTOUT_STEP names; read
// for the pass in hand, so that no other pass's steps are built.
template <auto& t>
[[gnu::noinline]] std::size_t pick() {
    std::size_t i = std::size(steps<t>) - 1;
#ifdef TEXTOUT_STEP_FROM_ENVIRONMENT
    const char* const name = std::getenv("TEXTOUT_STEP");
    if (name != nullptr && *name != 0) {
        while (std::strcmp(name, steps<t>[i].name) != 0) {
            if (i-- > 0) continue;
            std::fprintf(stderr, "TEXTOUT_STEP names no step: %s\n", name);
            std::exit(2);
        }
        if (has(steps<t>[i].needs)) return i;
        std::printf("skipped: this processor cannot run the %s step\n", name);
        std::exit(77);
    }
#endif
    while (i > 0 && !has(steps<t>[i].needs)) --i;
    return i;
}

// The pass t's step, through a pointer that first points at the choosing, so that each call
// costs one load and no test.
template <auto& t>
struct dispatch {
    static translated choose(const byte*& from, const byte* end, byte* to, std::size_t keep) {
        static const std::size_t chosen = pick<t>();
        function = steps<t>[chosen].function;
        return function(from, end, to, keep);
    }

    static inline step_function function = choose;
};

}  // namespace x86

inline constexpr std::size_t translate_slack = [] {
    std::size_t most = 0;
    for (const x86::step& s : x86::steps<text_mode>) most = std::max(most, s.slack);
    return most;
}();

template <auto& t>
translated translate(const byte*& from, const byte* end, byte* to, std::size_t keep) {
    return x86::dispatch<t>::function(from, end, to, keep);
}

}  // namespace textout
