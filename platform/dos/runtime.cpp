// SPDX-License-Identifier: ISC
// The few routines that the compiler calls on its own, since no C library comes with DOS
// builds. A 386 moves bytes fastest with its string instructions, which address the segment
// with SI, DI and CX alone: the callers' pointers and counts never leave it (inner_step.hpp
// says why). Built with loop-to-call rewriting off, lest the one plain loop become a call to
// itself.
#include <cstddef>

extern "C" {

// Double words first, then the last few bytes.
void* memcpy(void* to, const void* from, std::size_t n) {
    void* d = to;
    std::size_t words = n / 4;
    asm volatile("rep movsl" : "+D"(d), "+S"(from), "+c"(words) : : "memory");
    std::size_t rest = n % 4;
    asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(rest) : : "memory");
    return to;
}

void* memset(void* to, int value, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    while (n--) *d++ = static_cast<unsigned char>(value);
    return to;
}

}  // extern "C"
