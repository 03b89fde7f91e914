// SPDX-License-Identifier: ISC
// The text-mode standard output: bytes collect in blocks, and each LF leaves as CR LF.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"

namespace textout {

inline constexpr std::size_t block_size = 512;

// Sink is the handle: long write(const byte*, size_t) gives the count moved, or -1; bool
// is_char_device() tells a console or null device from a file or a pipe; bool close() ends it.
template <class Sink>
class stream {
public:
    explicit stream(Sink sink) : sink_(sink) {}

    // Takes n bytes. Once a write to the handle has failed this keeps returning false, and
    // nothing more reaches the handle: output after a gap would pass for whole.
    [[nodiscard]] bool write(const byte* from, std::size_t n) {
        if (mode_ == mode::buffered && fill_ + n <= block_size) {
            copy(buffer_.data() + fill_, from, n);
            fill_ += n;
            return !failed_;
        }
        return write_across(from, n);
    }

    // Writes out what is pending; false if any write to the handle has failed.
    [[nodiscard]] bool flush() {
        spill();
        return !failed_;
    }

    // Flushes, then closes the handle; false if any write or the close has failed. The handle
    // is closed even after a failure, and nothing may be written after this.
    [[nodiscard]] bool close() {
        const bool flushed = flush();
        return sink_.close() && flushed;
    }

    [[nodiscard]] bool failed() const { return failed_; }

private:
    enum class mode { undecided, buffered, unbuffered };

    // The first byte decides: a character device gets every byte the moment it comes.
    // Otherwise a full block goes out only when the next byte arrives.
    [[gnu::noinline]] bool write_across(const byte* from, std::size_t n) {
        if (n > 0 && mode_ == mode::undecided) {
            mode_ = sink_.is_char_device() ? mode::unbuffered : mode::buffered;
        }
        if (mode_ == mode::unbuffered) {
            for (const byte* end = from + n; from != end && !failed_; ++from) emit(from, 1);
            return !failed_;
        }
        while (n > 0) {
            if (fill_ == block_size) spill();
            const std::size_t room = block_size - fill_;
            const std::size_t k = n < room ? n : room;
            copy(buffer_.data() + fill_, from, k);
            fill_ += k;
            from += k;
            n -= k;
        }
        return !failed_;
    }

    void spill() {
        emit(buffer_.data(), fill_);
        fill_ = 0;
    }

    // A chunk without LF goes out in one write. Otherwise a CR goes in front of every LF,
    // without a look at the byte before it, and the result leaves in pieces of one block.
    void emit(const byte* from, std::size_t n) {
        const byte* const end = from + n;
        const byte* line_end = find(from, end, lf);
        if (line_end == end) return put(from, n);
        byte* to = staging_.data();
        for (;;) {
            const auto length = static_cast<std::size_t>(line_end - from);
            copy(to, from, length);
            to += length;
            if (line_end == end) break;
            *to++ = cr;
            *to++ = lf;
            from = line_end + 1;
            line_end = find(from, end, lf);
        }
        for (const byte* piece = staging_.data(); piece < to; piece += block_size) {
            const auto left = static_cast<std::size_t>(to - piece);
            put(piece, left < block_size ? left : block_size);
        }
    }

    // Never asks for zero bytes: on DOS such a write truncates the file.
    void put(const byte* from, std::size_t n) {
        if (failed_ || n == 0) return;
        if (sink_.write(from, n) != static_cast<long>(n)) failed_ = true;
    }

    Sink sink_;
    std::array<byte, block_size> buffer_;
    std::size_t fill_ = 0;
    std::array<byte, 2 * block_size> staging_;  // room for a block of nothing but LFs
    mode mode_ = mode::undecided;
    bool failed_ = false;
};

}  // namespace textout
