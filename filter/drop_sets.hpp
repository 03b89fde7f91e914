// SPDX-License-Identifier: ISC
// The bytes each program leaves out of its output.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"

namespace filter {

using textout::byte;

template <std::size_t N>
using drop_set = std::array<byte, N>;

inline constexpr byte sub = 26;  // the DOS end-of-file mark

// The LFs that remain leave the text-mode output as CR LF.
inline constexpr drop_set<2> tocrlf_drop{textout::cr, sub};
inline constexpr drop_set<1> tocr_drop{textout::lf};

}  // namespace filter
