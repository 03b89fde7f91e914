// SPDX-License-Identifier: ISC
// The filter run: copy one file to the text-mode output, leaving out the bytes of a drop set.
#pragma once

#include <array>
#include <cstddef>

#include "filter/drop_sets.hpp"
#include "filter/status.hpp"
#include "textout/bytes.hpp"
#include "textout/stream.hpp"
#include "textout/translation.hpp"

namespace filter {

// The output's pass, which leaves out the bytes of a drop set.
template <auto drop>
inline constexpr textout::translation<drop.size()> drop_pass{drop};

// Source: long read(byte*, size_t) gives the count read, 0 at the end, or -1.
// True when the whole input went out; a failed read is a failure, never an early end.
template <auto drop, class Source, class Sink>
[[nodiscard]] bool copy(Source& in, textout::stream<Sink>& out) {
    std::array<byte, textout::block_size> block;
    for (;;) {
        const long got = in.read(block.data(), block.size());
        if (got <= 0) return got == 0;
        if (!out.template write<drop_pass<drop>>(block.data(), static_cast<std::size_t>(got))) return false;
    }
}

// File: bool open(const Char*), read as for copy, and bool close(). A path is in the platform's
// own characters, which only File looks at.
template <auto drop, class File, class Char, class Sink>
[[nodiscard]] int run(const Char* path, textout::stream<Sink>& out) {
    if (path == nullptr) return status::no_path;
    File in;
    if (!in.open(path)) return status::cannot_open;
    const bool copied = copy<drop>(in, out);
    const bool closed = in.close();
    return copied && closed ? status::converted : status::failed;
}

}  // namespace filter
