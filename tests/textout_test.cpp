// SPDX-License-Identifier: ISC
// The text-mode output's buffering and translation, seen through the writes that reach the handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_handles.hpp"
#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "listed_programs.hpp"

// GCC 12 at -O3 follows the fill count past the wrap of size_t in these tests and warns of
// copies out of bounds that no run can reach; the programs themselves build clean.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif

namespace {

bool write(fake::stream& out, const std::string& s) {
    return out.write<textout::text_mode>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// One entry per write attempted, holding the bytes the handle took: a refused write shows as 0.
std::vector<std::size_t> sizes(const fake::output_log& log) {
    std::vector<std::size_t> n;
    for (const auto& w : log.writes) n.push_back(w.size());
    return n;
}

TEST(TextOutput, NothingReachesAFileBeforeThe513thByte) {
    fake::output_log log;
    fake::stream out{{&log}};
    for (int i = 0; i < 512; ++i) ASSERT_TRUE(write(out, "x"));
    EXPECT_TRUE(log.writes.empty());
    // The block is full but waits for one more byte. This one sends the 512 ahead of it and stays
    // behind as the first of the next block.
    ASSERT_TRUE(write(out, "y"));
    EXPECT_EQ(sizes(log), std::vector<std::size_t>{512});
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(log.writes.back(), "y");
}

TEST(TextOutput, ExactlyOneFullBlockLeavesOnceAtTheFlush) {
    fake::output_log log;
    fake::stream out{{&log}};
    ASSERT_TRUE(write(out, std::string(512, 'x')));
    EXPECT_TRUE(log.writes.empty());
    ASSERT_TRUE(out.flush());
    // The first flush left the block empty, so a second one must add no write.
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sizes(log), std::vector<std::size_t>{512});
}

TEST(TextOutput, EveryLfLeavesAsCrLfAndNothingElseChanges) {
    struct row {
        std::string in, out;
    };
    // A CR already in the input is not taken as half of a pair: "\r\n" gains a second CR.
    const row rows[] = {
        {"\n", "\r\n"},
        {"\r", "\r"},
        {"\r\n", "\r\r\n"},
        {"a\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {fake::bytes({0, 255, 0x8a, 0x8d}), fake::bytes({0, 255, 0x8a, 0x8d})},
    };
    for (const auto& r : rows) {
        fake::output_log log;
        fake::stream out{{&log}};
        ASSERT_TRUE(write(out, r.in));
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(log.all(), r.out) << "input " << testing::PrintToString(r.in);
        // Expanded text that fits in 512 bytes goes out in one write, not split at its line ends.
        EXPECT_EQ(log.writes.size(), 1u);
    }
}

TEST(TextOutput, ABlockWithTenLfsLeavesAs522BytesInFullPieces) {
    std::string block(512, 'x');
    // The LFs stand at 7, 57 and so on up to 457. Each adds a CR, so 512 bytes become 522.
    for (int i = 0; i < 10; ++i) block[static_cast<std::size_t>(i) * 50 + 7] = '\n';
    std::string expected;
    for (char c : block) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);

    fake::output_log log;
    fake::stream out{{&log}};
    // The "z" is the 513th byte and pushes the block out. It stays pending itself, as nothing
    // flushes here, and so is absent from the expected bytes.
    ASSERT_TRUE(write(out, block + "z"));
    EXPECT_EQ(sizes(log), (std::vector<std::size_t>{512, 10}));
    EXPECT_EQ(log.all(), expected);
}

TEST(TextOutput, ACrLfPairMaySplitAcrossPieces) {
    fake::output_log log;
    fake::stream out{{&log}};
    // 512 bytes become 513, with the CR as the 512th, so the LF is alone in the second piece.
    ASSERT_TRUE(write(out, std::string(511, 'x') + "\n"));
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sizes(log), (std::vector<std::size_t>{512, 1}));
    EXPECT_EQ(log.writes[0].back(), '\r');
    EXPECT_EQ(log.writes[1], "\n");
}

TEST(TextOutput, AllLfsLeaveInTwoFullPieces) {
    fake::output_log log;
    fake::stream out{{&log}};
    // The worst case for growth: every byte doubles, and 512 become 1024.
    ASSERT_TRUE(write(out, std::string(512, '\n')));
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sizes(log), (std::vector<std::size_t>{512, 512}));
}

// The writes that a pass's output makes as the handle sees them: blocks of 512 kept bytes, each
// with a CR before each of its LFs, in pieces of at most 512.
template <auto& pass>
std::vector<std::string> model_writes(const std::string& in) {
    std::vector<std::string> writes;
    std::string block;
    std::size_t kept = 0;
    const auto spill = [&] {
        for (std::size_t at = 0; at < block.size(); at += 512) writes.push_back(block.substr(at, 512));
        block.clear();
        kept = 0;
    };
    for (const char c : in) {
        if (pass.drops(static_cast<unsigned char>(c))) continue;
        if (kept == 512) spill();
        if (pass.expands() && c == '\n') block += '\r';
        block += c;
        ++kept;
    }
    spill();
    return writes;
}

// A read of the densest kinds, after every count of bytes already in the block: nothing but
// LFs, nothing but dropped bytes, and dropped bytes beside every kept one.
template <auto& pass>
void check_every_room() {
    const std::string reads[] = {std::string(512, '\n'), std::string(512, '\r'), std::string(512, '\032'),
                                 [] {
                                     std::string s;
                                     while (s.size() < 512) s += "\r\n\032x";
                                     return s;
                                 }()};
    for (const auto& read : reads) {
        for (std::size_t room = 0; room <= 512; ++room) {
            const std::string in = std::string(512 - room, 'x') + read + read;
            fake::output_log log;
            fake::stream out{{&log}};
            ASSERT_TRUE(out.write<pass>(reinterpret_cast<const unsigned char*>(in.data()), 512 - room));
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(out.write<pass>(reinterpret_cast<const unsigned char*>(read.data()), read.size()));
            }
            ASSERT_TRUE(out.flush());
            ASSERT_EQ(log.writes, model_writes<pass>(in)) << "room " << room << ", read " << testing::PrintToString(read.substr(0, 4));
        }
    }
}

TEST(TextOutput, TheDensestReadsFitWhateverRoomIsLeft) {
    check_every_room<textout::text_mode>();
#define CHECK_EVERY_ROOM(name, ...) check_every_room<filter::drop_pass<filter::name##_drop>>();
    LISTED_PROGRAMS(CHECK_EVERY_ROOM)
}

TEST(TextOutput, ACharacterDeviceGetsEachByteAtOnce) {
    fake::output_log log;
    log.char_device = true;
    fake::stream out{{&log}};
    ASSERT_TRUE(write(out, "ab\n\r"));
    // Each input byte gets its own write, but the two bytes made from an LF share one.
    EXPECT_EQ(log.writes, (std::vector<std::string>{"a", "b", "\r\n", "\r"}));
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(log.writes.size(), 4u);
}

TEST(TextOutput, AnEmptyFlushWritesNothing) {
    fake::output_log log;
    fake::stream out{{&log}};
    ASSERT_TRUE(write(out, ""));
    // With nothing pending no write may be made: on DOS a write of zero bytes sets the file's
    // length to the current position.
    ASSERT_TRUE(out.flush());
    EXPECT_TRUE(log.writes.empty());
}

// A short count (a full disk on DOS) and a refused write both end the output for good, and
// what reached the handle is a true prefix of the right output.
TEST(TextOutput, AFailedWriteIsFinal) {
    std::string lots, converted;
    while (lots.size() < 2000) lots += "x\n", converted += "x\r\n";
    for (long reply : {-1L, 0L, 1L}) {
        for (bool device : {false, true}) {
            fake::output_log log;
            log.char_device = device;
            log.replies = {fake::whole, reply};
            fake::stream out{{&log}};
            EXPECT_FALSE(write(out, lots));
            EXPECT_FALSE(write(out, "more"));
            EXPECT_FALSE(out.flush());
            EXPECT_EQ(log.writes.size(), 2u) << "reply " << reply << (device ? ", device" : "");
            EXPECT_EQ(converted.compare(0, log.all().size(), log.all()), 0);
        }
    }
}

TEST(TextOutput, AFailureAtTheFinalFlushIsReported) {
    fake::output_log log;
    log.replies = {-1};
    fake::stream out{{&log}};
    // Five bytes fit in the block, so this succeeds although the handle will refuse them. Only the
    // result of the flush tells the caller.
    ASSERT_TRUE(write(out, "abc\n"));
    EXPECT_FALSE(out.flush());
}

// Closing writes what is pending first, and the handle is closed whatever came before.
TEST(TextOutput, CloseFlushesThenReportsTheClose) {
    struct row {
        long reply;
        bool closes, result;
    };
    // All four pairings of write and close: the result is true only when both succeed.
    for (const row r : {row{fake::whole, true, true}, row{fake::whole, false, false},
                        row{-1, true, false}, row{-1, false, false}}) {
        fake::output_log log;
        log.replies = {r.reply};
        log.closes = r.closes;
        fake::stream out{{&log}};
        ASSERT_TRUE(write(out, "abc\n"));
        EXPECT_EQ(out.close(), r.result) << "reply " << r.reply << ", close " << r.closes;
        EXPECT_TRUE(log.closed);
        // "abc\n" leaves as five bytes, or none if the write is refused.
        EXPECT_EQ(sizes(log), std::vector<std::size_t>{r.reply < 0 ? 0u : 5u});
    }
}

TEST(TextOutput, AFailureInsideTheStagingStopsTheRestOfTheChunk) {
    fake::output_log log;
    log.replies = {-1};
    fake::stream out{{&log}};
    // These expand to two pieces of 512. The first is refused, and a second entry in the log would
    // mean that the rest was still sent.
    ASSERT_TRUE(write(out, std::string(512, '\n')));
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(sizes(log), std::vector<std::size_t>{0});
}

}  // namespace
