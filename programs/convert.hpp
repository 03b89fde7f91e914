// What both programs do between start and exit; they differ only in the drop set they pass.
#pragma once

#include <cstddef>

#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "filter/status.hpp"
#include "platform/files.hpp"
#include "textout/stream.hpp"

namespace programs {

template <std::size_t N>
int convert(const char* path, const filter::drop_set<N>& drop) {
    textout::stream<platform::standard_output> out{platform::standard_output{}};
    const int status = filter::run<platform::file>(path, drop, out);
    // The pending output goes out at exit, after the input has been closed.
    return out.flush() ? status : filter::status::failed;
}

}  // namespace programs
