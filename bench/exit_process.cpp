// SPDX-License-Identifier: ISC
// A Windows program that only ends: no C runtime, one call. The start-up of the programs under
// wine is measured against it.
#include <windows.h>

extern "C" [[noreturn]] void start() { ExitProcess(0); }
