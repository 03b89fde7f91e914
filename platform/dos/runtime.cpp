// SPDX-License-Identifier: ISC
// The few routines that the compiler calls on its own, since no C library comes with DOS
// builds. Size counts here, not speed. Built with loop-to-call rewriting off, lest these
// loops become calls to themselves.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    while (n--) *d++ = *s++;
    return to;
}

void* memset(void* to, int value, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    while (n--) *d++ = static_cast<unsigned char>(value);
    return to;
}

void* memchr(const void* from, int value, std::size_t n) {
    const auto* s = static_cast<const unsigned char*>(from);
    for (; n > 0; --n, ++s) {
        if (*s == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(s);
    }
    return nullptr;
}

}  // extern "C"
