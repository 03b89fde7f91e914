// SPDX-License-Identifier: ISC
// tocr: CR LF line ends become a bare CR.
#include "programs/convert.hpp"

int platform::program_main(const char* path) { return programs::convert<filter::tocr_drop>(path); }
