// SPDX-License-Identifier: ISC
// The handles on Windows, through Win32 calls alone, and the process entry. The C runtime's
// stdio would turn LF into CR LF on its own, so standard output is written with WriteFile.
#include <cstring>

#include <windows.h>

#include "filter/status.hpp"
#include "platform/files.hpp"

// The path is taken as it stands, whatever the runtime's default for wildcards.
extern "C" {
int _dowildcard = 0;
}

namespace {

// Kernel handles have 32 significant bits, in 64-bit processes too, so one fits the int of the
// shared class; INVALID_HANDLE_VALUE is -1 there.
HANDLE handle_of(int handle) { return LongToHandle(handle); }

HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// A file's identity: the serial number of its volume and its id there. FILE_ID_INFO's id has
// 128 bits, exact on every file system; Windows 7 lacks it, and gives the 64-bit index alone,
// which is not unique on ReFS, a file system Windows 7 cannot read. The index then fills the
// low half, the rest zero. An id of zero is no identity: a file system without ids may give it
// to every file.
[[nodiscard]] bool identify(HANDLE file, FILE_ID_INFO& who) {
    if (!GetFileInformationByHandleEx(file, FileIdInfo, &who, sizeof who)) {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(file, &info)) return false;
        const ULONGLONG index = ULONGLONG{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
        who = FILE_ID_INFO{info.dwVolumeSerialNumber, {}};
        std::memcpy(who.FileId.Identifier, &index, sizeof index);
    }
    const FILE_ID_128 none{};
    return std::memcmp(&who.FileId, &none, sizeof none) != 0;
}

// Whether the file just opened is standard output too, with bytes in it, whatever path or link
// reached it: appended to (>>), it would grow until the disk is full. A handle that cannot
// tell is taken for another file: only a file known to be the output is refused.
[[nodiscard]] bool is_own_output(HANDLE opened) {
    const HANDLE out = output();
    FILE_ID_INFO input_id, output_id;
    LARGE_INTEGER size;
    return GetFileType(out) == FILE_TYPE_DISK && identify(out, output_id) && identify(opened, input_id) &&
           input_id.VolumeSerialNumber == output_id.VolumeSerialNumber &&
           std::memcmp(&input_id.FileId, &output_id.FileId, sizeof input_id.FileId) == 0 &&
           GetFileSizeEx(opened, &size) && size.QuadPart > 0;
}

}  // namespace

namespace platform {

file::~file() {
    if (handle_ != -1) static_cast<void>(CloseHandle(handle_of(handle_)));
}

// The path is the UTF-16 argument that Windows gave, never converted to a code page, so any
// name that Windows allows opens. Others may go on reading, writing, renaming or deleting the
// file meanwhile, as on POSIX. A directory does not open: that takes FILE_FLAG_BACKUP_SEMANTICS.
bool file::open(const path_char* path) {
    const HANDLE opened =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    if (is_own_output(opened)) {
        static_cast<void>(CloseHandle(opened));
        return false;
    }
    handle_ = HandleToLong(opened);
    return true;
}

long file::read(unsigned char* to, std::size_t n) {
    DWORD got;
    if (ReadFile(handle_of(handle_), to, static_cast<DWORD>(n), &got, nullptr)) return static_cast<long>(got);
    // A pipe whose writer has closed it ends so, not with a count of 0.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool file::close() {
    const BOOL closed = CloseHandle(handle_of(handle_));
    handle_ = -1;
    return closed != 0;
}

// A pipe or a device may take part of a write; the rest is written here, so the layer above
// sees the whole chunk or -1. A write that moves nothing would be asked again for ever: it is
// a failure, as on the other platforms.
long standard_output::write(const unsigned char* from, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        DWORD put;
        if (!WriteFile(output(), from + done, static_cast<DWORD>(n - done), &put, nullptr) || put == 0) {
            return -1;
        }
        done += put;
        state_.wrote = true;
    }
    return static_cast<long>(done);
}

// The console and NUL are character devices; so are /dev/null and a terminal under wine.
bool standard_output::is_char_device() { return GetFileType(output()) == FILE_TYPE_CHAR; }

// The standard handles are the parent's, which may have made one proof against closing
// (HANDLE_FLAG_PROTECT_FROM_CLOSE), and closing one would not tell whether the bytes arrived.
// For a pipe or a device the writes did; for a file on disk FlushFileBuffers does, and it also
// reports a write lost on its way to the disk or to a file server. A pipe's flush would wait for
// its reader and a console's fails, so only a file is flushed. With nothing written there is
// nothing to confirm, also on a handle that was opened for reading alone.
bool standard_output::close() {
    return !state_.wrote || GetFileType(output()) != FILE_TYPE_DISK || FlushFileBuffers(output()) != 0;
}

}  // namespace platform

// wmain, with -municode: the arguments in UTF-16, split by the C runtime as Windows programs
// split them.
int wmain(int argc, wchar_t** argv) {
    // A parent may start the program with no standard output at all. The invalid handle is also
    // the process's own pseudo-handle, whose close succeeds, so an empty input would pass.
    const HANDLE out = output();
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return filter::status::failed;
    return platform::program_main(argc > 1 ? argv[1] : nullptr) & 0xFF;
}
