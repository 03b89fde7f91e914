// A fixed block of bytes that is handed on whole when a byte arrives that would overflow it.
#pragma once

#include <array>
#include <cstddef>

#include "textout/bytes.hpp"

namespace textout {

inline constexpr std::size_t block_size = 512;

class block {
public:
    // A full block is spilled only when the next byte arrives, so that a block that fills up at
    // the very end of the data is written once, by whoever empties it last.
    template <class Spill>
    void append(const byte* from, std::size_t n, Spill spill) {
        while (n > 0) {
            if (fill_ == block_size) spill(take());
            const std::size_t room = block_size - fill_;
            const std::size_t k = n < room ? n : room;
            copy(bytes_.data() + fill_, from, k);
            fill_ += k;
            from += k;
            n -= k;
        }
    }

    struct view {
        const byte* data;
        std::size_t size;
    };

    // What the block holds, leaving it empty.
    view take() {
        const view held{bytes_.data(), fill_};
        fill_ = 0;
        return held;
    }

private:
    std::array<byte, block_size> bytes_;
    std::size_t fill_ = 0;
};

}  // namespace textout
