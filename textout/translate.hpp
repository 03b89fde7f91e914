// SPDX-License-Identifier: ISC
// The inner step, which each platform supplies in the way it does best:
//
//   translated textout::translate<t>(from, end, to, keep, mark)
//
// writes the pass t (a translation) over the bytes from from on, up to end, at to; it moves
// from past the bytes it took, and gives the end of what it wrote and the number of bytes it
// kept. It takes at least keep bytes, or all there are, and may take more; where it keeps more
// than keep, it sets mark to where its output stood once it had kept keep, and leaves it alone
// otherwise. So a step that counts what it keeps takes all it is given in one call, wherever
// the bytes it drops leave a block's end, and says where that end fell; a platform whose steps
// may do so says textout::translate_keeps_more. A step may write up to textout::translate_slack
// bytes past the end it gives, so the room at to must be that much larger than the output can
// be.
#pragma once

#include <cstddef>

#include "textout/translation.hpp"

namespace textout {

// The step for a platform whose pass goes over all that it is given: it is given no more bytes
// than are left to keep, so it never keeps more, and never sets the mark.
template <auto& t, auto pass>
translated at_most(const byte*& from, const byte* const end, byte* const to, const std::size_t keep, byte*&) {
    const auto left = static_cast<std::size_t>(end - from);
    const byte* const start = from;
    from += left < keep ? left : keep;
    return pass(start, from, to);
}

}  // namespace textout

#include "inner_step.hpp"
