// The text-mode standard output: bytes collect in blocks, and each LF leaves as CR LF.
#pragma once

#include <cstddef>

#include "textout/block.hpp"
#include "textout/bytes.hpp"

namespace textout {

// Sink is the handle: long write(const byte*, size_t) gives the count moved, or -1; bool
// is_char_device() tells a console or null device from a file or a pipe.
template <class Sink>
class stream {
public:
    explicit stream(Sink sink) : sink_(sink) {}

    // Takes n bytes. Once a write to the handle has failed this keeps returning false, and
    // nothing more reaches the handle: output after a gap would pass for whole.
    [[nodiscard]] bool write(const byte* from, std::size_t n) {
        if (n > 0 && mode_ == mode::undecided) decide();
        if (mode_ == mode::unbuffered) {
            for (const byte* end = from + n; from != end && !failed_; ++from) emit({from, 1});
        } else {
            buffer_.append(from, n, [this](block::view full) { emit(full); });
        }
        return !failed_;
    }

    // Writes out what is pending; false if any write to the handle has failed.
    [[nodiscard]] bool flush() {
        emit(buffer_.take());
        return !failed_;
    }

    [[nodiscard]] bool failed() const { return failed_; }

private:
    enum class mode { undecided, buffered, unbuffered };

    void decide() { mode_ = sink_.is_char_device() ? mode::unbuffered : mode::buffered; }

    // A chunk without LF goes out in one write; otherwise it passes through the staging block,
    // which puts a CR in front of every LF without looking at the byte before it.
    void emit(block::view chunk) {
        const byte* from = chunk.data;
        const byte* const end = from + chunk.size;
        const byte* line_end = find(from, end, lf);
        if (line_end == end) return put({from, chunk.size});
        const auto spill = [this](block::view full) { put(full); };
        for (;;) {
            staging_.append(from, static_cast<std::size_t>(line_end - from), spill);
            if (line_end == end) break;
            staging_.append(crlf, sizeof crlf, spill);
            from = line_end + 1;
            line_end = find(from, end, lf);
        }
        put(staging_.take());
    }

    // Never asks for zero bytes: on DOS such a write truncates the file.
    void put(block::view piece) {
        if (failed_ || piece.size == 0) return;
        if (sink_.write(piece.data, piece.size) != static_cast<long>(piece.size)) failed_ = true;
    }

    static constexpr byte crlf[] = {cr, lf};

    Sink sink_;
    block buffer_;
    block staging_;
    mode mode_ = mode::undecided;
    bool failed_ = false;
};

}  // namespace textout
