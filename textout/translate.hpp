// SPDX-License-Identifier: ISC
// The inner step, which each platform supplies in the way it does best:
//
//   translated textout::translate<t>(from, end, to)
//
// writes the pass t (a translation) over [from, end) at to, and gives the end of what it wrote
// and the number of bytes it kept. It may write up to textout::translate_slack bytes past that
// end, so the room at to must be that much larger than the output can be.
#pragma once

#include "textout/translation.hpp"

#include "inner_step.hpp"
