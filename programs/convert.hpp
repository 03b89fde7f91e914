// SPDX-License-Identifier: ISC
// What both programs do between start and exit; they differ only in the drop set they pass.
#pragma once

#include "filter/run.hpp"
#include "filter/status.hpp"
#include "platform/files.hpp"
#include "textout/stream.hpp"

namespace programs {

template <auto drop>
int convert(const platform::path_char* path) {
    textout::stream<platform::standard_output> out{platform::standard_output{}};
    const int status = filter::run<drop, platform::file>(path, out);
    // The pending output goes out at exit, after the input has been closed; then standard output
    // is ended, since an error found only then means the output is not whole.
    return out.close() ? status : filter::status::failed;
}

}  // namespace programs
