// SPDX-License-Identifier: ISC
// Handles for the tests and the fuzzer: an output that records each write and answers each one
// as planned, and an input over bytes in memory that reads in pieces as planned.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "textout/stream.hpp"

namespace fake {

inline constexpr long whole = 1L << 30;  // a reply that moves everything asked for

struct output_log {
    bool char_device = false;
    std::vector<std::string> writes;  // what each write moved
    // What write i reports: -1 for a failure, or a count, which moves that many bytes when it
    // is below the size asked for. Writes beyond the plan move everything.
    std::vector<long> replies;
    std::string* events = nullptr;  // 'w' for each write and 'r' for each read, when set
    bool closes = true;   // what close reports
    bool closed = false;  // and whether it was called

    std::string all() const {
        std::string joined;
        for (const auto& w : writes) joined += w;
        return joined;
    }
};

struct output {
    output_log* log;

    long write(const unsigned char* from, std::size_t n) {
        if (log->events) *log->events += 'w';
        const std::size_t i = log->writes.size();
        long reply = i < log->replies.size() ? log->replies[i] : whole;
        if (reply > static_cast<long>(n)) reply = static_cast<long>(n);
        log->writes.emplace_back(reinterpret_cast<const char*>(from), reply < 0 ? 0 : reply);
        return reply;
    }
    bool is_char_device() const { return log->char_device; }
    bool close() {
        log->closed = true;
        return log->closes;
    }
};

using stream = textout::stream<output>;

struct input {
    std::string data;
    std::vector<std::size_t> pieces{512};  // the most each read hands out, in turn
    std::size_t failing_read = static_cast<std::size_t>(-1);  // this read (from 0) fails
    std::string* events = nullptr;
    std::size_t at = 0;
    std::size_t reads = 0;

    long read(unsigned char* to, std::size_t n) {
        if (events) *events += 'r';
        const std::size_t i = reads++;
        if (i == failing_read) return -1;
        std::size_t k = pieces[i % pieces.size()];
        if (k > n) k = n;
        if (k > data.size() - at) k = data.size() - at;
        data.copy(reinterpret_cast<char*>(to), k, at);
        at += k;
        return static_cast<long>(k);
    }
};

inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

}  // namespace fake
