// SPDX-License-Identifier: ISC
// replay PLAN FILE: the read and write calls of a recorded run of a program, made again with
// no work on the bytes, so that the time of the program over this one's is what its own work
// costs. The plan holds a 16-bit little-endian word per call: the top bit set for a write to
// standard output of as many bytes as the rest gives, clear for a read from FILE that asks
// for as many.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

namespace {

unsigned char buffer[1 << 15];

bool read_whole(const char* path, unsigned char*& data, std::size_t& size) {
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    size = static_cast<std::size_t>(st.st_size);
    data = static_cast<unsigned char*>(std::malloc(size + 1));
    std::size_t got = 0;
    while (data != nullptr && got < size) {
        const ssize_t n = read(fd, data + got, size - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return data != nullptr && close(fd) == 0;
}

bool put(std::size_t n) {
    for (std::size_t done = 0; done < n;) {
        const ssize_t k = write(STDOUT_FILENO, buffer + done, n - done);
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned char* plan;
    std::size_t size;
    if (argc != 3 || !read_whole(argv[1], plan, size)) return 2;
    const int in = open(argv[2], O_RDONLY);
    if (in < 0) return 1;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        const unsigned call = plan[at] | plan[at + 1] << 8;
        const std::size_t n = call & 0x7fff;
        if (call & 0x8000) {
            if (!put(n)) return 1;
        } else if (read(in, buffer, n) < 0) {
            return 1;
        }
    }
    return close(in) == 0 && close(STDOUT_FILENO) == 0 ? 0 : 1;
}
