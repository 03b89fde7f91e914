// SPDX-License-Identifier: ISC
// The text-mode standard output: bytes collect in blocks, and each LF leaves as CR LF.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"
#include "textout/translate.hpp"

namespace textout {

// Sink is the handle: long write(const byte*, size_t) gives the count moved, or -1; bool
// is_char_device() tells a console or null device from a file or a pipe; bool close() ends it.
//
// A block is 512 of the bytes handed in (the kept bytes, once a drop set has left some out),
// and it leaves with a CR in front of each of its LFs, in pieces of at most 512 bytes. The
// bytes are rewritten as they come in, so a block is held here as it will leave.
template <class Sink>
class stream {
public:
    explicit stream(Sink sink) : sink_(sink) {
        block_ = buffer_.data();
        other_ = block_ + half;
    }
    // It points into itself.
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;

    // Takes n bytes, less those that the pass drops. Once a write to the handle has failed
    // this keeps returning false, and nothing more reaches the handle: output after a gap
    // would pass for whole.
    template <auto& pass>
    [[nodiscard]] bool write(const byte* from, std::size_t n) {
        if (failed_) return false;
        if (n > 0 && mode_ == mode::undecided) {
            mode_ = sink_.is_char_device() ? mode::unbuffered : mode::buffered;
        }
        if (mode_ == mode::unbuffered) return write_each<pass>(from, n);
        for (const byte* const end = from + n; from != end;) take<pass>(from, end);
        return !failed_;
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

private:
    enum class mode { undecided, buffered, unbuffered };

    // A character device gets every byte the moment it comes, on its own.
    template <auto& pass>
    bool write_each(const byte* from, std::size_t n) {
        static_assert(most_output(1) + translate_slack <= half, "a byte's output and the slack fit in the block");
        for (const byte* end = from + n; from != end && !failed_; ++from) {
            byte* const room = block_;
            const byte* one = from;
            put(room, static_cast<std::size_t>(translate<pass>(one, from + 1, room, 1).end - room));
        }
        return !failed_;
    }

    // Fills the block, or begins the next one once it is full; a take that keeps nothing has
    // taken the rest. A full block goes out only when a byte arrives for the next one: so the
    // bytes go into the other half, which becomes the block if any came out of them.
    template <auto& pass>
    void take(const byte*& from, const byte* const end) {
        static_assert(most_output(block_size) + translate_slack <= half, "a block's output and the slack fit in a half");
        const bool full = kept_ == block_size;
        byte* const start = full ? other_ : block_ + fill_;
        const translated out = translate<pass>(from, end, start, block_size - (full ? 0 : kept_));
        if (out.kept == 0) return;
        if (full) {
            spill();
            swap_halves();
        }
        fill_ += static_cast<std::size_t>(out.end - start);
        kept_ += out.kept;
    }

    // Pointers, not an index: a half is no power of two long, and a multiply costs a 16-bit CPU
    // dearly.
    void swap_halves() {
        byte* const was = block_;
        block_ = other_;
        other_ = was;
    }

    void spill() {
        const byte* const end = block_ + fill_;
        for (const byte* piece = block_; piece < end; piece += block_size) {
            const auto left = static_cast<std::size_t>(end - piece);
            put(piece, left < block_size ? left : block_size);
        }
        fill_ = 0;
        kept_ = 0;
    }

    // Never asks for zero bytes: on DOS such a write truncates the file.
    void put(const byte* from, std::size_t n) {
        if (failed_ || n == 0) return;
        if (sink_.write(from, n) != static_cast<long>(n)) failed_ = true;
    }

    Sink sink_;
    byte* block_;
    byte* other_;
    std::size_t fill_ = 0;  // the bytes of the block's output, from where it stands
    std::size_t kept_ = 0;  // the bytes handed in that it holds
    mode mode_ = mode::undecided;
    bool failed_ = false;
    // Two halves: the block as it leaves, and the other for what comes after a full one. A
    // block's output, as far as the step may write past it, fits in a half, wherever the takes
    // that filled it ended. Last, so that the rest lie within a byte's offset of the object's
    // start. Each half begins on a multiple of 4, where the double words that a step stores
    // cross no boundary of a 32-bit bus.
    static constexpr std::size_t half = most_output(block_size) + translate_slack;
    static_assert(half % 4 == 0, "the second half begins on a multiple of 4 as the first does");
    alignas(4) std::array<byte, 2 * half> buffer_;
};

}  // namespace textout
