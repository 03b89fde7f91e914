// SPDX-License-Identifier: ISC
// The two handles the programs use, implemented once for each operating system.
#pragma once

#include <cstddef>

namespace platform {

// What the systems do not share in these handles. Windows gives and opens paths in UTF-16, the
// others in bytes, and the core hands a path on untouched, so it never needs to know which.
// Windows confirms a file on disk at the end of the output only once something was written
// to it, so its standard output keeps whether that has happened.
#ifdef _WIN32
using path_char = wchar_t;
struct output_state {
    bool wrote = false;
};
#else
using path_char = char;
struct output_state {};
#endif

// The input file, opened read-only as raw bytes.
class file {
public:
    file() = default;
    file(const file&) = delete;
    file& operator=(const file&) = delete;
    ~file();  // closes a file left open; close() is the call that reports

    // False when the file cannot be opened, or cannot be used: a file that is also standard
    // output, with bytes in it, is never read, since the reads would meet this run's writes.
    // Refused here, it ends the run as a file that does not open does, before anything is
    // read or written.
    [[nodiscard]] bool open(const path_char* path);
    // The count read, 0 at the end of the file, or -1.
    [[nodiscard]] long read(unsigned char* to, std::size_t n);
    [[nodiscard]] bool close();

private:
    int handle_ = -1;
};

// Standard output, handle 1.
class standard_output {
public:
    // The count written, or -1.
    [[nodiscard]] long write(const unsigned char* from, std::size_t n);
    [[nodiscard]] bool is_char_device();
    // Ends the output after the last write: true when what was written is known to have
    // arrived. Some file systems report a lost write only here, so the result counts like a
    // write's.
    [[nodiscard]] bool close();

private:
    [[maybe_unused]] output_state state_;  // empty, and so unused, on all but Windows
};

// The program proper, given the first argument as the platform has it, or null when there is
// none. Its result is the exit status.
int program_main(const path_char* path);

}  // namespace platform
