// SPDX-License-Identifier: ISC
// Differential fuzzing of one program's filter run and text-mode output: the fuzz input plans
// the data, the size of each read, which read fails, how each write is answered, whether the
// output is a character device and whether the input's or the output's close fails. What reaches the fake handle, write
// by write, and the status are checked against a one-shot model written apart from the code.
//
// Built once per program, with FUZZ_DROP naming its drop set.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../fake_handles.hpp"
#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "filter/status.hpp"

namespace {

constexpr auto drop = filter::FUZZ_DROP;

// Takes the plan from the front of the fuzz input; what is left is the file.
struct plan {
    bool device = false;
    bool close_fails = false;
    bool output_close_fails = false;
    std::vector<std::size_t> pieces;
    std::size_t failing_read = static_cast<std::size_t>(-1);
    std::vector<long> replies;
    std::string data;

    plan(const std::uint8_t* p, std::size_t n) {
        std::size_t at = 0;
        const auto next = [&]() -> unsigned { return at < n ? p[at++] : 0; };
        const unsigned flags = next();
        device = flags & 1;
        close_fails = flags & 2;
        output_close_fails = flags & 4;
        for (unsigned k = next() % 8 + 1; k > 0; --k) pieces.push_back(1 + (next() << 8 | next()) % 512);
        if (const unsigned f = next(); f & 0x80) failing_read = f & 0x0f;
        for (unsigned k = next() % 8; k > 0; --k) {
            const unsigned v = next();
            replies.push_back(v < 200 ? fake::whole : v < 250 ? static_cast<long>(v - 200) : -1L);
        }
        if (at < n) data.assign(reinterpret_cast<const char*>(p + at), n - at);
    }
};

// The model: what the program should write, one string per write, before any write fails.
bool dropped(char c) {
    for (unsigned char d : drop) {
        if (static_cast<unsigned char>(c) == d) return true;
    }
    return false;
}

std::string crlf(const std::string& s) {
    std::string t;
    for (char c : s) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return t;
}

std::vector<std::string> model_writes(const std::string& read, bool device) {
    std::string kept;
    for (char c : read) {
        if (!dropped(c)) kept += c;
    }
    std::vector<std::string> writes;
    if (device) {
        for (char c : kept) writes.push_back(crlf(std::string(1, c)));
        return writes;
    }
    for (std::size_t at = 0; at < kept.size(); at += 512) {
        const std::string chunk = kept.substr(at, 512);
        if (chunk.find('\n') == std::string::npos) {
            writes.push_back(chunk);
            continue;
        }
        const std::string out = crlf(chunk);
        for (std::size_t piece = 0; piece < out.size(); piece += 512) writes.push_back(out.substr(piece, 512));
    }
    return writes;
}

// The file the run opens: the plan's data, read and closed as the plan says.
struct planned_file {
    static inline fake::input* source;
    static inline bool close_fails;
    bool open(const char*) { return true; }
    long read(unsigned char* to, std::size_t n) { return source->read(to, n); }
    bool close() { return !close_fails; }
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
    const plan plan(p, n);
    std::string events;
    fake::input source{plan.data, plan.pieces, plan.failing_read, &events};
    fake::output_log log;
    log.char_device = plan.device;
    log.replies = plan.replies;
    log.events = &events;
    log.closes = !plan.output_close_fails;
    planned_file::source = &source;
    planned_file::close_fails = plan.close_fails;

    fake::stream out{{&log}};
    int status = filter::run<drop, planned_file>("file", out);
    if (!out.close()) status = filter::status::failed;

    // The reads the model expects: pieces in turn, up to the end or the failing read.
    std::size_t read = 0;
    bool read_failed = false;
    for (std::size_t i = 0;; ++i) {
        if (i == plan.failing_read) {
            read_failed = true;
            break;
        }
        const std::size_t k = std::min(plan.pieces[i % plan.pieces.size()], plan.data.size() - read);
        if (k == 0) break;
        read += k;
    }
    std::vector<std::string> expected;
    bool write_failed = false;
    const auto all = model_writes(plan.data.substr(0, read), plan.device);
    for (std::size_t i = 0; i < all.size() && !write_failed; ++i) {
        const long asked = static_cast<long>(all[i].size());
        long reply = i < plan.replies.size() ? plan.replies[i] : fake::whole;
        if (reply > asked) reply = asked;
        expected.push_back(all[i].substr(0, reply < 0 ? 0 : static_cast<std::size_t>(reply)));
        write_failed = reply != asked;
    }
    const int expected_status =
        read_failed || write_failed || plan.close_fails || plan.output_close_fails
            ? filter::status::failed : filter::status::converted;

    if (log.writes != expected) fail("the writes");
    if (status != expected_status) fail("the status");
    if (!log.closed) fail("the output left open");
    if (write_failed) {
        // After a failed write the run reads no further.
        std::size_t w = 0, at = 0;
        for (; at < events.size() && w < expected.size(); ++at) w += events[at] == 'w';
        if (events.find('r', at) != std::string::npos) fail("a read after a failed write");
    }
    return 0;
}
