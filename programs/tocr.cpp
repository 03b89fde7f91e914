// SPDX-License-Identifier: ISC
// tocr: CR LF line ends become a bare CR.
#include "programs/convert.hpp"

int platform::program_main(const path_char* path) { return programs::convert<filter::tocr_drop>(path); }
