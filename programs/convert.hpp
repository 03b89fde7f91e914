// SPDX-License-Identifier: ISC
// What both programs do between start and exit; they differ only in the drop set they pass.
#pragma once

#include <array>
#include <cstddef>

#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "filter/status.hpp"
#include "platform/files.hpp"
#include "textout/stream.hpp"

// Every build gives an entry point its program's row of programs/list, which everything else
// that lists the programs reads too; the drop set it passes must be that one.
#ifndef PROGRAM_LISTED_DROP
#error "an entry point is built with its drop set from programs/list, PROGRAM_LISTED_DROP"
#endif

namespace programs {

template <std::size_t N, std::size_t M>
constexpr bool as_listed(const filter::drop_set<N>& drop, const std::array<int, M>& listed) {
    if (N != M) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (drop[i] != listed[i]) return false;
    }
    return true;
}

template <auto drop>
int convert(const platform::path_char* path) {
    static_assert(as_listed(drop, std::array{PROGRAM_LISTED_DROP}),
                  "the drop set is not the one that programs/list gives the program");
    textout::stream<platform::standard_output> out{platform::standard_output{}};
    const int status = filter::run<drop, platform::file>(path, out);
    // The pending output goes out at exit, after the input has been closed; then standard output
    // is ended, since an error found only then means the output is not whole.
    return out.close() ? status : filter::status::failed;
}

}  // namespace programs
