// SPDX-License-Identifier: ISC
// The inner step on DOS. A 386 runs through plain bytes fastest with its string instructions,
// which memchr and memcpy use here (runtime.cpp), so the pass goes run by run: the next place
// of each special byte is searched for once and kept until the copy passes it.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"
#include "textout/translation.hpp"

namespace textout {

inline constexpr std::size_t translate_slack = 0;

inline const byte* find(const byte* from, const byte* end, byte value) {
    const void* hit = __builtin_memchr(from, value, static_cast<std::size_t>(end - from));
    return hit != nullptr ? static_cast<const byte*>(hit) : end;
}

template <auto& t>
translated translate(const byte* from, const byte* const end, byte* const start) {
    const auto given = static_cast<std::size_t>(end - from);
    std::size_t dropped = 0;
    byte* to = start;
    constexpr auto& specials = specials_of<t>;
    constexpr std::size_t n = specials.size();
    std::array<const byte*, n> next;
    for (std::size_t i = 0; i < n; ++i) next[i] = find(from, end, specials[i]);
    for (;;) {
        const byte* stop = next[0];
        for (std::size_t i = 1; i < n; ++i) stop = next[i] < stop ? next[i] : stop;
        const auto run = static_cast<std::size_t>(stop - from);
        copy(to, from, run);
        to += run;
        if (stop == end) return {to, given - dropped};
        if (t.drops(*stop)) {
            ++dropped;
        } else {
            *to++ = cr;
            *to++ = lf;
        }
        from = stop + 1;
        for (std::size_t i = 0; i < n; ++i) {
            if (next[i] == stop) next[i] = find(from, end, specials[i]);
        }
    }
}

}  // namespace textout
