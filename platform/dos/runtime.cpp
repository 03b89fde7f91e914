// SPDX-License-Identifier: ISC
// The few routines that the compiler calls on its own, since no C library comes with DOS
// builds. A 386 moves and searches bytes fastest with its string instructions, a cycle or so a
// byte or a word whatever the count, so these are the inner step of the DOS programs. Built with
// loop-to-call rewriting off, lest the one plain loop become a call to itself.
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

// repne scasb stops one byte past the match, with ZF set; a count of 0 compares nothing.
void* memchr(const void* from, int value, std::size_t n) {
    if (n == 0) return nullptr;
    auto* s = static_cast<const unsigned char*>(from);
    bool found;
    asm("repne scasb" : "+D"(s), "+c"(n), "=@ccz"(found) : "a"(value) : "memory");
    return found ? const_cast<unsigned char*>(s - 1) : nullptr;
}

}  // extern "C"
