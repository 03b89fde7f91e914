// SPDX-License-Identifier: ISC
// The byte type, the two line-end bytes, the block size, and the block copy that everything
// runs on.
#pragma once

#include <cstddef>

namespace textout {

using byte = unsigned char;

inline constexpr byte cr = 13;
inline constexpr byte lf = 10;

// What the input is read in, and what the output is written in: 512 of the bytes handed to it.
inline constexpr std::size_t block_size = 512;

// The compiler's builtin keeps this header freestanding; each platform links the routine it
// lowers to (the C library on the host, a few lines of our own on DOS).
inline void copy(byte* to, const byte* from, std::size_t n) { __builtin_memcpy(to, from, n); }

}  // namespace textout
