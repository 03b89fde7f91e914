// SPDX-License-Identifier: ISC
// tocrlf: every line end becomes CR LF, and SUB marks are left out.
#include "programs/convert.hpp"

int platform::program_main(const path_char* path) { return programs::convert<filter::tocrlf_drop>(path); }
