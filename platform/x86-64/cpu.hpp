// SPDX-License-Identifier: ISC
// What a step needs of the processor, and whether this one has it: cpuid's feature bits, and the
// register state that the operating system saves on a switch, which XCR0 tells.
#pragma once

#include <cpuid.h>

// What a vector unit's functions are, compiled for the features that TEXTOUT_TARGET names.
#define TEXTOUT_INLINE gnu::always_inline, gnu::target(TEXTOUT_TARGET)

namespace textout::x86 {

struct needs {
    unsigned leaf1_ecx = 0, leaf7_ebx = 0;  // cpuid leaf 1, and leaf 7 subleaf 0
    unsigned xcr0 = 0;                      // the state components that XCR0 must hold
    bool operator==(const needs&) const = default;
};

// XCR0's bits for the state of the SSE registers and of the upper halves of the AVX ones.
inline constexpr unsigned xcr0_sse = 1u << 1, xcr0_avx = 1u << 2;

inline bool has(const needs& n) {
    const auto all = [](unsigned got, unsigned wanted) { return (got & wanted) == wanted; };
    unsigned a, b, c, d, low = 0, high;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !all(c, n.leaf1_ecx)) return false;
    if (n.xcr0 != 0 && (c & bit_OSXSAVE) != 0) __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return all(low, n.xcr0) && (n.leaf7_ebx == 0 || (__get_cpuid_count(7, 0, &a, &b, &c, &d) && all(b, n.leaf7_ebx)));
}

}  // namespace textout::x86
