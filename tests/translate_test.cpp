// SPDX-License-Identifier: ISC
// The platform's inner step against a byte-at-a-time model, on text of every density, at every
// length and alignment around its chunks, and asked to keep each kind of count of kept bytes;
// with its input against a page that cannot be read, and guard bytes behind the room it may
// write.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "listed_programs.hpp"
#include "textout/translate.hpp"

namespace {

using textout::byte;

template <auto& pass>
std::string model(const std::string& in, std::size_t& kept) {
    std::string out;
    kept = 0;
    for (const char c : in) {
        const auto b = static_cast<byte>(c);
        if (pass.drops(b)) continue;
        ++kept;
        if (b == textout::lf) out += '\r';
        out += c;
    }
    return out;
}

// How many bytes of in a pass takes to keep keep of them: up to the last of those it keeps.
template <auto& pass>
std::size_t taking(const std::string& in, std::size_t keep) {
    std::size_t kept = 0, n = 0;
    for (; n < in.size() && kept < keep; ++n) kept += pass.drops(static_cast<byte>(in[n])) ? 0 : 1;
    return n;
}

// Text drawn from an alphabet by a fixed generator: the denser the alphabet in special bytes,
// the shorter the runs between them.
std::string text(const std::string& alphabet, std::size_t n, unsigned seed) {
    std::string s;
    for (unsigned x = seed; s.size() < n;) {
        x = x * 1103515245 + 12345;
        s += alphabet[(x >> 16) % alphabet.size()];
    }
    return s;
}

// Room for any input of the tests, between two pages that cannot be read or written, so that a
// step that reads a byte before or after its input faults in a plain run.
class fenced {
public:
    static constexpr std::size_t room = 8192;

    fenced() {
#ifdef _WIN32
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        page_ = system.dwPageSize;
        length_ = 2 * page_ + pages(room);
        base_ = static_cast<byte*>(VirtualAlloc(nullptr, length_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD was;
        if (base_ == nullptr || !VirtualProtect(base_, page_, PAGE_NOACCESS, &was) ||
            !VirtualProtect(base_ + length_ - page_, page_, PAGE_NOACCESS, &was)) {
            base_ = nullptr;
        }
#else
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        length_ = 2 * page_ + pages(room);
        void* const p = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<byte*>(p);
        if (base_ != nullptr && (mprotect(base_, page_, PROT_NONE) != 0 ||
                                 mprotect(base_ + length_ - page_, page_, PROT_NONE) != 0)) {
            base_ = nullptr;
        }
#endif
    }
    fenced(const fenced&) = delete;
    fenced& operator=(const fenced&) = delete;
    ~fenced() {
#ifdef _WIN32
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
#else
        if (base_ != nullptr) munmap(base_, length_);
#endif
    }

    bool made() const { return base_ != nullptr; }
    byte* first() const { return base_ + page_; }
    byte* last() const { return base_ + length_ - page_; }

private:
    std::size_t pages(std::size_t n) const { return (n + page_ - 1) / page_ * page_; }

    byte* base_;
    std::size_t page_, length_;
};

template <auto& pass>
void check(const std::string& in, std::size_t offset, std::size_t keep, bool at_end) {
    constexpr byte guard = 0xA5;
    static const fenced fence;
    ASSERT_TRUE(fence.made()) << "no room between unreadable pages";
    ASSERT_LE(offset + in.size(), fenced::room);
    // offset bytes from the fence, after the first page or before the last.
    byte* const start = at_end ? fence.last() - offset - in.size() : fence.first() + offset;
    for (std::size_t i = 0; i < in.size(); ++i) start[i] = static_cast<byte>(in[i]);
    std::vector<byte> room(textout::most_output(in.size()) + textout::translate_slack + 64, guard);

    const byte* taken = start;
    const textout::translated got = textout::translate<pass>(taken, start + in.size(), room.data(), keep);
    const auto rest = static_cast<std::size_t>(taken - start);
    // Made only for a failure's message: under an emulator it would cost more than the step.
    const auto where = [&] {
        return std::to_string(offset) + " bytes " + (at_end ? "before the end" : "after the start") +
               ", length " + std::to_string(in.size()) + ", keep " + std::to_string(keep);
    };
    // Up to the keep-th kept byte at least, and past it only over dropped bytes.
    const std::size_t least = taking<pass>(in, keep);
    ASSERT_TRUE(rest >= least && rest <= in.size()) << where() << ": took " << rest;
    for (std::size_t i = least; i < rest; ++i) ASSERT_TRUE(pass.drops(static_cast<byte>(in[i]))) << where() << ": took " << rest;
    std::size_t kept;
    const std::string expected = model<pass>(in.substr(0, rest), kept);
    const std::string out(room.begin(), room.begin() + (got.end - room.data()));
    ASSERT_EQ(out, expected) << where();
    ASSERT_EQ(got.kept, kept) << where();
    ASSERT_LE(got.kept, keep) << where();
    const std::size_t used = out.size() + textout::translate_slack;
    for (std::size_t i = used; i < room.size(); ++i) ASSERT_EQ(room[i], guard) << "written past the slack at " << i;
}

// All of it, and none, the first, half of them, all but the last, and all; the input ending
// offset bytes before the unreadable page after it, and, taken whole, starting as far after
// the one before. Under an emulator each call costs, so the start is fenced once an input.
template <auto& pass>
void check(const std::string& in, std::size_t offset) {
    std::size_t kept;
    model<pass>(in, kept);
    const std::size_t most = static_cast<std::size_t>(-1);
    for (const std::size_t keep : {most, std::size_t{0}, std::size_t{1}, kept / 2, kept > 0 ? kept - 1 : 0, kept}) {
        check<pass>(in, offset, keep, true);
    }
    check<pass>(in, offset, most, false);
}

const std::vector<std::string> alphabets = {
    "abcdefghijklmnopqrstuvwxyz ",  // no special bytes at all
    "abcdefghijklmnopqrstuvwxyz \n",
    "abcdefghijklmnopqrstuvwxyz\r\n\x1a",
    "x\r\n\x1a",
    "\r\n",
    "\n",
    "\r",
    std::string("\0\xff\r\n\x1a\x80\x7f\x01", 8),  // values next to the special ones and beyond 127
};

template <auto& pass>
void check_all() {
    unsigned seed = 1;
    for (const auto& alphabet : alphabets) {
        for (std::size_t n = 0; n <= 160; ++n) {
            for (std::size_t offset = 0; offset < 4; ++offset) check<pass>(text(alphabet, n, seed++), offset);
        }
        check<pass>(text(alphabet, 4096, seed++), 0);
    }
    // One special byte at each place in a long run of plain ones.
    for (const char special : {'\r', '\n', '\x1a'}) {
        for (std::size_t at = 0; at < 140; ++at) {
            std::string s(140, 'p');
            s[at] = special;
            check<pass>(s, 0);
        }
    }
}

// Passes of no program, so that a step takes nothing for granted of the programs' drop sets:
// one that drops the highest byte values with CR, and one that drops the byte 0, LF and SUB.
constexpr textout::translation<3> cr_and_high{{textout::cr, 0x80, 0xff}};
constexpr textout::translation<3> zero_lf_and_sub{{0, textout::lf, 0x1a}};

TEST(InnerStep, TextModeMatchesTheModel) { check_all<textout::text_mode>(); }
TEST(InnerStep, APassOfHighBytesMatchesTheModel) { check_all<cr_and_high>(); }
TEST(InnerStep, APassOfByteZeroMatchesTheModel) { check_all<zero_lf_and_sub>(); }
#define MATCHES_THE_MODEL(name, ...) \
    TEST(InnerStepMatchesTheModel, name) { check_all<filter::drop_pass<filter::name##_drop>>(); }
LISTED_PROGRAMS(MATCHES_THE_MODEL)

}  // namespace
