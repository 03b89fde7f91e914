// SPDX-License-Identifier: ISC
// The filter run over tables of inputs, against the outputs the programs must give and a
// byte-at-a-time model of every program.
#include <gtest/gtest.h>

#include <string>

#include "fake_handles.hpp"
#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "filter/status.hpp"
#include "listed_programs.hpp"

namespace {

// A program as one would write it a byte at a time, with no blocks at all: the bytes of its drop
// set left out, and each LF that remains written as CR LF.
template <auto drop>
std::string model(const std::string& in) {
    std::string out;
    for (char c : in) {
        bool dropped = false;
        // The cast to char puts both sides in the same type, so a drop value above 127 still
        // matches where char is signed.
        for (const auto d : drop) dropped = dropped || static_cast<char>(d) == c;
        if (dropped) continue;
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

// What one conversion gave: the bytes that reached the handle, and whether both the copy and the
// flush succeeded.
struct result {
    std::string bytes;
    bool ok;
};

// Runs the filter over fake handles, with each read handing out at most piece bytes. A small piece
// moves the read boundaries without changing the text.
template <auto drop>
result convert(const std::string& in, std::size_t piece = 512) {
    fake::output_log log;
    fake::stream out{{&log}};
    fake::input source{in, {piece}};
    const bool copied = filter::copy<drop>(source, out);
    // The stream holds back its last block, so the log is complete only after this flush. Kept
    // apart from copied, it runs even when the copy has failed.
    const bool flushed = out.flush();
    return {log.all(), copied && flushed};
}

struct row {
    const char* what;
    std::string in, crlf, cr;
};

// In the second row, tocrlf drops CR and SUB and then writes each LF as CR LF, while tocr drops
// only LF, so the bare LF after a vanishes and the CR before the other stays. SUB is written in
// octal because an octal escape ends after three digits; a hex one would take the c and d of "cd"
// as further digits.
const row rows[] = {
    {"empty", "", "", ""},
    {"mixed line ends and a SUB", "a\nb\r\n\032", "a\r\nb\r\n", "ab\r\032"},
    {"bare CR lines run together", "one\rtwo\r", "onetwo", "one\rtwo\r"},
    {"CR CR LF", "\r\r\n", "\r\n", "\r\r"},
    {"LF LF", "\n\n", "\r\n\r\n", ""},
    {"SUB in the middle", "ab\032cd\n", "abcd\r\n", "ab\032cd"},
    {"CR LF text", "l1\r\nl2\r\n", "l1\r\nl2\r\n", "l1\rl2\r"},
    {"LF text", "l1\nl2\n", "l1\r\nl2\r\n", "l1l2"},
    {"last line without an end", "a\nb", "a\r\nb", "ab"},
    {"bytes that only look like CR, LF or SUB", fake::bytes({0, 255, 0x8d, 0x8a, 0x9a}),
     fake::bytes({0, 255, 0x8d, 0x8a, 0x9a}), fake::bytes({0, 255, 0x8d, 0x8a, 0x9a})},
    {"only dropped bytes", "\r\032\r\032", "", "\r\032\r\032"},
};

TEST(FilterRun, TableOfInputs) {
    for (const auto& r : rows) {
        // Reads of 1 and 3 part a CR from its LF: "l1\r\nl2\r\n" in threes breaks right after the
        // first CR.
        for (std::size_t piece : {1u, 3u, 512u}) {
            const auto crlf = convert<filter::tocrlf_drop>(r.in, piece);
            const auto cr = convert<filter::tocr_drop>(r.in, piece);
            EXPECT_TRUE(crlf.ok && cr.ok) << r.what;
            EXPECT_EQ(crlf.bytes, r.crlf) << r.what << ", reads of " << piece;
            EXPECT_EQ(cr.bytes, r.cr) << r.what << ", reads of " << piece;
        }
    }
}

// Line ends, SUBs and high bytes cross every block boundary of input and output alike.
std::string long_text() {
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal, so the zero byte that ends one of them is
    // part of the text.
    const std::string lines[] = {"short\n"s,   "crlf line\r\n"s, "bare cr\r"s,
                                 "\032sub\n"s, "\n"s,           "\r\n"s,
                                 "x"s,         "\xff\x8d\x8a\x9a\0"s,
                                 "a much longer line of plain text here\n"s};
    std::string s;
    // 7 and the nine lines share no factor, so the index runs 0, 7, 5, 3, 1, 8, 6, 4, 2 and uses
    // every line before it repeats.
    for (unsigned i = 0; s.size() < 5000; ++i) s += lines[(i * 7) % std::size(lines)];
    return s;
}

template <auto drop>
void check_long_input(const char* program) {
    const std::string text = long_text();
    for (std::size_t piece : {1u, 2u, 100u, 511u, 512u}) {
        EXPECT_EQ(convert<drop>(text, piece).bytes, model<drop>(text)) << program << ", reads of " << piece;
    }
    // These inputs end just before, at and just after 512 bytes, where a last block is partly
    // filled, full or newly begun.
    for (std::size_t cut = 505; cut < 520; ++cut) {
        const std::string part = text.substr(0, cut);
        EXPECT_EQ(convert<drop>(part).bytes, model<drop>(part)) << program << ", " << cut << " bytes";
    }
}

// Only the name is used here; the listed drop values fall into the ignored arguments. The
// semicolon is in the macro because the list expands to one call after another.
#define CHECK_LONG_INPUT(name, ...) check_long_input<filter::name##_drop>(#name);
TEST(FilterRun, LongInputMatchesTheModelForEveryReadSize) { LISTED_PROGRAMS(CHECK_LONG_INPUT) }

// tocrlf drops the CRs it wrote and puts one back before each LF; tocr leaves no LF behind for a
// second run to drop.
TEST(FilterRun, EachProgramLeavesItsOwnOutputUnchanged) {
    const std::string text = long_text();
    const std::string crlf = convert<filter::tocrlf_drop>(text).bytes;
    const std::string cr = convert<filter::tocr_drop>(text).bytes;
    EXPECT_EQ(convert<filter::tocrlf_drop>(crlf).bytes, crlf);
    EXPECT_EQ(convert<filter::tocr_drop>(cr).bytes, cr);
}

TEST(FilterRun, AFailedReadEndsTheCopyAsAFailure) {
    const std::string text = long_text();
    fake::output_log log;
    fake::stream out{{&log}};
    fake::input source{text};
    // Reads count from 0, so two reads of 512 succeed and their 1024 bytes must still come out.
    source.failing_read = 2;
    EXPECT_FALSE(filter::copy<filter::tocr_drop>(source, out));
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(log.all(), model<filter::tocr_drop>(text.substr(0, 1024)));
}

TEST(FilterRun, AFailedWriteStopsTheReading) {
    const std::string text(100000, 'x');
    fake::output_log log;
    log.replies = {-1};
    fake::stream out{{&log}};
    fake::input source{text};
    EXPECT_FALSE(filter::copy<filter::tocrlf_drop>(source, out));
    EXPECT_EQ(source.reads, 2u);  // the 513th byte, in the second block, meets the failure
    EXPECT_EQ(log.writes.size(), 1u);
}

// A file whose open, reads and close follow the script of the test in hand.
struct scripted_file {
    // The run is given this type and not an object, so the script lives in static members, which
    // each case has to set afresh.
    static inline bool opens = true;
    static inline bool closes = true;
    static inline fake::input source;
    static inline int open_files = 0;

    bool open(const char*) {
        // Adds 1 only for an open that succeeds, so closing a file that never opened would show as
        // -1.
        open_files += opens;
        return opens;
    }
    long read(unsigned char* to, std::size_t n) { return source.read(to, n); }
    bool close() {
        // A close that reports failure still counts as a close.
        --open_files;
        return closes;
    }
};

TEST(FilterRun, StatusOfARun) {
    struct case_ {
        const char* what;
        const char* path;
        bool opens, closes;
        std::size_t failing_read;
        int status;
        std::string out;
    };
    const std::size_t never = static_cast<std::size_t>(-1);
    // In reads of 3 the input arrives as "a\r\n" and "b\r\n", so failing read 1 leaves just "a\r".
    const case_ cases[] = {
        {"converted", "f", true, true, never, filter::status::converted, "a\rb\r"},
        {"no path", nullptr, true, true, never, filter::status::no_path, ""},
        {"cannot open", "f", false, true, never, filter::status::cannot_open, ""},
        {"failed close", "f", true, false, never, filter::status::failed, "a\rb\r"},
        {"failed read", "f", true, true, 1, filter::status::failed, "a\r"},
    };
    for (const auto& c : cases) {
        scripted_file::opens = c.opens;
        scripted_file::closes = c.closes;
        // A new input also sets its position and read count back to zero.
        scripted_file::source = fake::input{"a\r\nb\r\n", {3}, c.failing_read};
        scripted_file::open_files = 0;
        fake::output_log log;
        fake::stream out{{&log}};
        const int status = filter::run<filter::tocr_drop, scripted_file>(c.path, out);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(scripted_file::open_files, 0) << c.what << ": the input is left open";
        // The run leaves pending output to its caller, so the bytes can be compared only after
        // this.
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(log.all(), c.out) << c.what;
    }
}

}  // namespace
