// Handles for the tests: an output that records each write and can fail, and an input over
// bytes in memory that reads in pieces of a chosen size and can fail.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "textout/stream.hpp"

namespace fake {

struct output_log {
    bool char_device = false;
    std::vector<std::string> writes;
    // From this write on (counting from 0), the handle moves `short_count` bytes, or fails
    // when that is negative.
    std::size_t fail_from = static_cast<std::size_t>(-1);
    long short_count = -1;

    std::string all() const {
        std::string joined;
        for (const auto& w : writes) joined += w;
        return joined;
    }
};

struct output {
    output_log* log;

    long write(const unsigned char* from, std::size_t n) {
        if (log->writes.size() >= log->fail_from) {
            if (log->short_count < 0) return -1;
            n = static_cast<std::size_t>(log->short_count);
        }
        log->writes.emplace_back(reinterpret_cast<const char*>(from), n);
        return static_cast<long>(n);
    }
    bool is_char_device() const { return log->char_device; }
};

using stream = textout::stream<output>;

struct input {
    std::string data;
    std::size_t piece = 512;
    std::size_t fail_after = static_cast<std::size_t>(-1);  // bytes handed out before a read fails
    std::size_t at = 0;
    int reads = 0;

    long read(unsigned char* to, std::size_t n) {
        ++reads;
        if (at >= fail_after) return -1;
        std::size_t k = n < piece ? n : piece;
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
