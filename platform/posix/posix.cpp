// SPDX-License-Identifier: ISC
// The handles on POSIX, and the process entry.
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filter/status.hpp"
#include "platform/files.hpp"

namespace platform {

namespace {

// A read that a signal interrupted, or that failed.
[[gnu::noinline]] long read_again(int handle, unsigned char* to, std::size_t n, ssize_t got) {
    while (got < 0 && errno == EINTR) got = ::read(handle, to, n);
    return got;
}

// Standard output is the caller's, who may have left it non-blocking, as a pipe or terminal
// shared with another program can be: a write that would have to wait then fails with EAGAIN.
// That is no failure, so the wait is made here, until the handle takes more.
[[nodiscard]] bool wait_for_room() {
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&output, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// After a write that failed: whether it is to be made again.
[[nodiscard]] bool write_again() {
    if (errno == EINTR) return true;
    return (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for_room();
}

// A write that the first call did not finish: interrupted, short, made to wait, or failed.
[[gnu::noinline]] long write_rest(const unsigned char* from, std::size_t n, ssize_t put) {
    std::size_t done = 0;
    for (;;) {
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0 || !write_again()) {
            return -1;
        }
        if (done == n) return static_cast<long>(done);
        put = ::write(STDOUT_FILENO, from + done, n - done);
    }
}

// Whether the file just opened is standard output too, with bytes in it, whatever path or link
// reached it: appended to (>>), it would grow until the disk is full, and opened in place (1<>),
// the writes would overtake the reads. cat refuses such an input, by the same rule: an empty
// one has nothing to read, so tocrlf f > f, whose shell has emptied f, converts it to nothing.
// A stat that fails tells nothing, and leaves the run as it would be without the check.
bool is_own_output(int handle) {
    struct stat out, in;
    return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && ::fstat(handle, &in) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino && in.st_size > 0;
}

}  // namespace

file::~file() {
    if (handle_ >= 0) static_cast<void>(::close(handle_));
}

bool file::open(const path_char* path) {
    handle_ = ::open(path, O_RDONLY);
    if (handle_ < 0) return false;
    if (!is_own_output(handle_)) return true;
    static_cast<void>(close());
    return false;
}

// The first call nearly always answers, so the retries are kept out of its way.
long file::read(unsigned char* to, std::size_t n) {
    const ssize_t got = ::read(handle_, to, n);
    if (got >= 0) [[likely]] return got;
    return read_again(handle_, to, n, got);
}

bool file::close() {
    // Not retried on EINTR: the descriptor is gone whatever close says.
    const int result = ::close(handle_);
    handle_ = -1;
    return result == 0;
}

// A short count is not a failure on POSIX, so the rest is written here; the layer above then
// sees the whole chunk or -1, as it would from DOS with room on the disk. A count of 0 moves
// nothing and would be asked again for ever: it is a failure, like a full disk on DOS. The
// stream never asks for no bytes.
long standard_output::write(const unsigned char* from, std::size_t n) {
    const ssize_t put = ::write(STDOUT_FILENO, from, n);
    if (put == static_cast<ssize_t>(n)) [[likely]] return put;
    return write_rest(from, n, put);
}

// fstat rather than isatty: the null device is a character device but not a terminal.
bool standard_output::is_char_device() {
    struct stat st;
    return ::fstat(STDOUT_FILENO, &st) == 0 && S_ISCHR(st.st_mode);
}

// Not retried on EINTR, as for the input.
bool standard_output::close() { return ::close(STDOUT_FILENO) == 0; }

}  // namespace platform

int main(int argc, char** argv) {
    // Past a file size limit the kernel would kill the process, and its status would not say
    // which write failed; ignored, the write fails with EFBIG and the status is 255. SIGPIPE
    // keeps its default: a filter whose reader has gone away is ended, as filters are.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
    // With descriptor 1 closed, the input would open as standard output and be written to.
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0) return filter::status::failed;
    return platform::program_main(argc > 1 ? argv[1] : nullptr) & 0xFF;
}
