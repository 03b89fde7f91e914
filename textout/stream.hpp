// SPDX-License-Identifier: ISC
// The text-mode standard output: bytes collect in blocks, and each LF leaves as CR LF.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"
#include "textout/translate.hpp"

namespace textout {

inline constexpr std::size_t block_size = 512;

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
        for (const byte* const end = from + n; from != end;) {
            // Behind a full block there is room for a whole block more; a pass that puts no CR
            // in always has that much.
            const bool whole = !pass.expands() || kept_ == block_size;
            from = take<pass>(from, piece_end(from, end), whole ? block_size : block_size - kept_);
        }
        return !failed_;
    }

    [[nodiscard]] bool write(const byte* from, std::size_t n) { return write<text_mode>(from, n); }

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

    // A character device gets every byte the moment it comes, on its own.
    template <auto& pass>
    bool write_each(const byte* from, std::size_t n) {
        for (const byte* end = from + n; from != end && !failed_; ++from) {
            byte* const room = block_;
            const byte* one = from;
            byte* unused;
            put(room, static_cast<std::size_t>(translate<pass>(one, from + 1, room, 1, unused).end - room));
        }
        return !failed_;
    }

    // Where a step may keep more than the room, a block's worth at a time, so that no take ends
    // more than one block.
    static const byte* piece_end(const byte* from, const byte* end) {
        if constexpr (translate_keeps_more) {
            if (static_cast<std::size_t>(end - from) > block_size) return from + block_size;
        }
        return end;
    }

    // Keeps as many bytes as the block has room for, or more where the step says where the
    // block ended, so that it never holds more than a block and a block's worth; gives the first
    // byte it did not take. A full block goes out only when a byte arrives for the next one: so
    // the bytes go into the other half, which becomes the block if any came out of them. A pass
    // that puts no CR in keeps up to a block's worth wherever the block stands, since its kept
    // bytes past the block are its output past it; they then begin the next one, where they
    // stand.
    template <auto& pass>
    const byte* take(const byte* from, const byte* end, std::size_t room) {
        const bool full = pass.expands() && kept_ == block_size;
        if constexpr (!pass.expands()) make_room(room);
        byte* const start = full ? other_ : block_ + fill_;
        byte* mark;
        const translated out = translate<pass>(from, end, start, room, mark);
        if (out.kept == 0) return from;
        if (full) {
            spill();
            swap_halves();
        } else if (translate_keeps_more && pass.expands() && out.kept > room) {
            end_at(mark, out);
            return from;
        }
        fill_ += static_cast<std::size_t>(out.end - start);
        kept_ += out.kept;
        if constexpr (!pass.expands()) {
            if (kept_ > block_size) begin_next();
        }
        return from;
    }

    // A pass that puts no CR in moves its block on through the whole buffer, and brings it back
    // to the start only when the next n bytes would not fit behind it: so the bytes past a full
    // block are copied once in several blocks, not after each. The block is then far enough on
    // that the copy cannot overlap it.
    void make_room(std::size_t n) {
        if (block_ + fill_ + n + translate_slack <= buffer_.data() + buffer_.size()) return;
        copy(buffer_.data(), block_, fill_);
        block_ = buffer_.data();
    }

    // The bytes past a full block, which only a pass that puts no CR in leaves there.
    void begin_next() {
        const std::size_t over = kept_ - block_size;
        byte* const next = block_ + block_size;
        fill_ = block_size;
        spill();
        block_ = next;
        fill_ = kept_ = over;
    }

    // A take that the step marked where it filled the block: what follows the mark is the next
    // block, where it stands. It moves on through its half so, and to the start of the other
    // only when a block and a block's worth more might not fit behind it: once in a few blocks.
    void end_at(byte* const mark, const translated out) {
        const std::size_t over = kept_ + out.kept - block_size;
        fill_ = static_cast<std::size_t>(mark - block_);
        spill();
        block_ = mark;
        fill_ = static_cast<std::size_t>(out.end - mark);
        kept_ = over;
        byte* const here = start_of_half(block_);
        if (block_ + 2 * most_output + translate_slack <= here + half) return;
        copy(other_, block_, fill_);
        block_ = other_;
        other_ = here;
    }

    // Pointers, not an index: a half is no power of two long, and a multiply costs a 16-bit CPU
    // dearly.
    void swap_halves() {
        byte* const was = block_;
        block_ = other_;
        other_ = translate_keeps_more ? start_of_half(was) : was;
    }

    // Where a block may have moved on through its half, the start of that half.
    byte* start_of_half(byte* p) {
        byte* const second = buffer_.data() + half;
        return p < second ? buffer_.data() : second;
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
    // Two halves: the block as it leaves, and the other for what comes after a full one. Where
    // a step may keep more than the room, the block moves on through its half, which then has
    // room for it to move as far again as a block and a block's worth more can take. Last, so
    // that the rest lie within a byte's offset of the object's start.
    static constexpr std::size_t most_output = 2 * block_size;  // a block of LFs
    static constexpr std::size_t half = (translate_keeps_more ? 4 : 1) * most_output + translate_slack;
    std::array<byte, 2 * half> buffer_;
};

}  // namespace textout
