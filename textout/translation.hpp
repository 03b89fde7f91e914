// SPDX-License-Identifier: ISC
// What the output makes of the bytes handed to it: the bytes of a drop set are left out, every
// other LF leaves as CR LF, and every other byte stands for itself. Dropping and the text-mode
// CR before LF are one pass over the bytes.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"

namespace textout {

template <std::size_t N>
struct translation {
    std::array<byte, N> dropped;

    constexpr bool drops(byte b) const {
        for (const byte d : dropped) {
            if (d == b) return true;
        }
        return false;
    }
    // A pass that drops LF never puts a CR in.
    constexpr bool expands() const { return !drops(lf); }
};

// What a pass over n bytes gave: the end of its output, and how many of the n it kept.
struct translated {
    byte* end;
    std::size_t kept;
};

// The plain text-mode output, which drops nothing.
inline constexpr translation<0> text_mode{};

// The bytes that do not stand for themselves.
template <auto& t>
inline constexpr auto specials_of = [] {
    constexpr std::size_t n = t.dropped.size();
    if constexpr (t.expands()) {
        std::array<byte, n + 1> all{};
        for (std::size_t i = 0; i < n; ++i) all[i] = t.dropped[i];
        all[n] = lf;
        return all;
    } else {
        return t.dropped;
    }
}();

}  // namespace textout
