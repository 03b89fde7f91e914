// SPDX-License-Identifier: ISC
// The exit statuses: the only thing these silent programs ever say.
#pragma once

namespace filter::status {

inline constexpr int converted = 0;
inline constexpr int cannot_open = 1;  // or cannot be used: it is standard output too
inline constexpr int no_path = 2;
inline constexpr int failed = 255;  // reading, writing or closing failed

}  // namespace filter::status
