// SPDX-License-Identifier: ISC
// The inner step, which each platform supplies in the way it does best:
//
//   translated textout::translate<t>(from, end, to, keep)
//
// writes the pass t (a translation) over the bytes from from on at to, until it has kept keep
// of them or none are left before end; it moves from past the bytes it took, and gives the end
// of what it wrote and the number of bytes it kept, never more than keep. So one call fills
// what is left of a block, whatever the pass drops. It reads nothing at or past end, and may
// write up to textout::translate_slack bytes past the end it gives.
#pragma once

#include <cstddef>

#include "textout/translation.hpp"

namespace textout {

// Every kept byte leaves as one byte, or as two for an LF with its CR.
inline constexpr std::size_t most_output(std::size_t kept) { return 2 * kept; }

// The step made of a pass that goes over all it is given: given no more bytes than are left
// to keep, it keeps no more, and it is given the rest of them until it has kept them all.
template <auto& t, auto pass>
translated fill(const byte*& from, const byte* const end, byte* const to, const std::size_t keep) {
    translated out{to, 0};
    while (out.kept < keep && from != end) {
        const auto left = static_cast<std::size_t>(end - from);
        const std::size_t wanted = keep - out.kept;
        const byte* const start = from;
        from += left < wanted ? left : wanted;
        const translated piece = pass(start, from, out.end);
        out = {piece.end, out.kept + piece.kept};
        // A block that wants only a few bytes more, before a long run of dropped ones, would
        // take the run a few bytes a call.
        if (piece.kept == 0) {
            while (from != end && t.drops(*from)) ++from;
        }
    }
    return out;
}

}  // namespace textout

#include "inner_step.hpp"
