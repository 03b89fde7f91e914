// SPDX-License-Identifier: ISC
// The handles on DOS 2.0 and later, all through one door to int 21h.
#include <cstdint>

#include "platform/files.hpp"

namespace {

struct registers {
    std::uint16_t ax, bx, cx, dx;
};

// The one door to DOS. False when DOS sets the carry flag, its sign of failure. Inlined, so
// that each call is no more than its register loads.
//
// DOS keeps the 16-bit registers that it does not answer in, and promises nothing about the
// upper halves of any: a resident program that runs in the call may leave them changed. The
// compiler knows only the low halves of EAX to EDX here, and takes ESI, EDI and EBP as lost
// (cmake/dos.cmake lets every call change EBX, ESI and EDI, so that only what is live across
// one is kept). ESP's upper half is cleared again at once: the compiled code addresses the
// stack through it.
[[gnu::always_inline]] inline bool int21(registers& r) {
    bool carry;
    asm volatile("int $0x21\n\t movzwl %%sp, %%esp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
                 :
                 : "esi", "edi", "ebp", "memory");
    return !carry;
}

// In a .COM program every pointer is an offset in the one segment that DS already holds.
std::uint16_t offset(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

std::uint16_t count(std::size_t n) { return static_cast<std::uint16_t>(n); }

constexpr std::uint16_t stdout_handle = 1;

}  // namespace

namespace platform {

file::~file() {
    if (handle_ >= 0) static_cast<void>(close());
}

// Handles opened through DOS are always binary: there is no text mode to turn off. DOS keeps
// no identity of a file that two handles could be compared by, so a file that is standard
// output too is read like any other.
bool file::open(const path_char* path) {
    registers r{0x3d00, 0, 0, offset(path)};
    const bool opened = int21(r);
    handle_ = opened ? r.ax : -1;
    return opened;
}

// AX = 0 at the end of the file. A count above the one asked for can only come from a broken
// driver or resident program; trusted, it would hand on bytes never read, and lead the pass
// past the buffer and out of the segment. So it counts as a failed read.
long file::read(unsigned char* to, std::size_t n) {
    registers r{0x3f00, static_cast<std::uint16_t>(handle_), count(n), offset(to)};
    return int21(r) && r.ax <= n ? r.ax : -1;
}

bool file::close() {
    registers r{0x3e00, static_cast<std::uint16_t>(handle_), 0, 0};
    handle_ = -1;
    return int21(r);
}

// A count below CX with the carry clear is DOS's way of saying that the disk is full; it is
// handed back as it stands. The caller never asks for zero bytes, which would truncate the file.
long standard_output::write(const unsigned char* from, std::size_t n) {
    registers r{0x4000, stdout_handle, count(n), offset(from)};
    return int21(r) ? r.ax : -1;
}

// IOCTL get device information: bit 7 of DX is set for CON, NUL and the other devices.
bool standard_output::is_char_device() {
    registers r{0x4400, stdout_handle, 0, 0};
    return int21(r) && (r.dx & 0x80) != 0;
}

// Handle 1 is the program's own copy; DOS writes the last of a file's buffers and its
// directory entry here, so a full disk may show only now.
bool standard_output::close() {
    registers r{0x3e00, stdout_handle, 0, 0};
    return int21(r);
}

}  // namespace platform

extern "C" int dos_main(const char* path) { return platform::program_main(path); }
