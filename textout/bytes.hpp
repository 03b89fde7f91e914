// SPDX-License-Identifier: ISC
// The byte type and the two block primitives that the copy and the staging both run on.
#pragma once

#include <cstddef>

namespace textout {

using byte = unsigned char;

inline constexpr byte cr = 13;
inline constexpr byte lf = 10;

// The compiler's builtins keep this header freestanding; each platform links the routines they
// lower to (the C library on the host, a few lines of our own on DOS).
inline const byte* find(const byte* from, const byte* end, byte value) {
    const void* hit = __builtin_memchr(from, value, static_cast<std::size_t>(end - from));
    return hit != nullptr ? static_cast<const byte*>(hit) : end;
}

inline void copy(byte* to, const byte* from, std::size_t n) { __builtin_memcpy(to, from, n); }

}  // namespace textout
