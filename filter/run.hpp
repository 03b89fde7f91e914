// SPDX-License-Identifier: ISC
// The filter run: copy one file to the text-mode output, leaving out the bytes of a drop set.
#pragma once

#include <array>
#include <cstddef>

#include "filter/drop_sets.hpp"
#include "filter/status.hpp"
#include "textout/bytes.hpp"
#include "textout/stream.hpp"

namespace filter {

// Hands out the runs of kept bytes between the dropped ones; false once out has failed.
// The next place of each drop byte is searched for once and kept until the copy passes it.
template <auto drop, class Sink>
[[nodiscard]] bool keep(const byte* from, const byte* end, textout::stream<Sink>& out) {
    std::array<const byte*, drop.size()> next;
    for (std::size_t i = 0; i < drop.size(); ++i) next[i] = textout::find(from, end, drop[i]);
    for (;;) {
        const byte* stop = next[0];
        for (std::size_t i = 1; i < drop.size(); ++i) stop = next[i] < stop ? next[i] : stop;
        if (!out.write(from, static_cast<std::size_t>(stop - from))) return false;
        if (stop == end) return true;
        from = stop + 1;
        for (std::size_t i = 0; i < drop.size(); ++i) {
            if (next[i] == stop) next[i] = textout::find(from, end, drop[i]);
        }
    }
}

// Source: long read(byte*, size_t) gives the count read, 0 at the end, or -1.
// True when the whole input went out; a failed read is a failure, never an early end.
template <auto drop, class Source, class Sink>
[[nodiscard]] bool copy(Source& in, textout::stream<Sink>& out) {
    std::array<byte, textout::block_size> block;
    for (;;) {
        const long got = in.read(block.data(), block.size());
        if (got <= 0) return got == 0;
        if (!keep<drop>(block.data(), block.data() + got, out)) return false;
    }
}

// File: bool open(const char*), read as for copy, and bool close().
template <auto drop, class File, class Sink>
[[nodiscard]] int run(const char* path, textout::stream<Sink>& out) {
    if (path == nullptr) return status::no_path;
    File in;
    if (!in.open(path)) return status::cannot_open;
    const bool copied = copy<drop>(in, out);
    const bool closed = in.close();
    return copied && closed ? status::converted : status::failed;
}

}  // namespace filter
