// SPDX-License-Identifier: ISC
// The two handles the programs use, implemented once for each operating system.
#pragma once

#include <cstddef>

namespace platform {

// The input file, opened read-only as raw bytes.
class file {
public:
    file() = default;
    file(const file&) = delete;
    file& operator=(const file&) = delete;
    ~file();  // closes a file left open; close() is the call that reports

    [[nodiscard]] bool open(const char* path);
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
};

// The program proper, given the first argument as the platform has it (the core only hands it
// to file::open, so on Windows it is the UTF-16 argument), or null when there is none. Its
// result is the exit status.
int program_main(const char* path);

}  // namespace platform
