// SPDX-License-Identifier: ISC
// A Win32 parent that starts a program with a standard output of its own choosing, its handle
// marked HANDLE_FLAG_PROTECT_FROM_CLOSE, as some parents do, and prints the child's status.
//
//   parent KIND OUTPUT PROGRAM ARGS...
//
// KIND is "file" (OUTPUT opened for writing, emptied), "read-only" (OUTPUT, an existing file,
// opened for reading alone, so that every write to it fails) or "pipe" (a pipe, read only once
// the child has ended, into OUTPUT, so that a child that waits for its reader never ends).
// The parent's own failures go to standard error, with status 2.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD patience_ms = 30000;

int fail(const char* what) {
    std::fprintf(stderr, "parent: %s failed, error %lu\n", what, GetLastError());
    return 2;
}

// Quoted as the C runtime splits a command line: backslashes are literal unless a quote
// follows them.
std::wstring quoted(const wchar_t* argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t* c = argument; *c; ++c) {
        if (*c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(*c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += *c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE open_output(const wchar_t* kind, const wchar_t* path, HANDLE& reader) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    reader = nullptr;
    if (std::wcscmp(kind, L"file") == 0) {
        return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (std::wcscmp(kind, L"read-only") == 0) {
        return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    HANDLE writer;
    if (std::wcscmp(kind, L"pipe") != 0 || !CreatePipe(&reader, &writer, &inherited, 1 << 16)) {
        return INVALID_HANDLE_VALUE;
    }
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    return writer;
}

// Everything the pipe holds, into the file at path.
bool drain(HANDLE reader, const wchar_t* path) {
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char block[4096];
    DWORD got, put;
    bool whole = true;
    while (ReadFile(reader, block, sizeof block, &got, nullptr) && got > 0) {
        whole = whole && WriteFile(file, block, got, &put, nullptr) && put == got;
    }
    whole = whole && GetLastError() == ERROR_BROKEN_PIPE;
    return CloseHandle(file) && whole;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: parent file|read-only|pipe OUTPUT PROGRAM ARGS...\n");
        return 2;
    }
    HANDLE reader;
    const HANDLE out = open_output(argv[1], argv[2], reader);
    if (out == INVALID_HANDLE_VALUE) return fail("opening the output");
    if (!SetHandleInformation(out, HANDLE_FLAG_PROTECT_FROM_CLOSE, HANDLE_FLAG_PROTECT_FROM_CLOSE)) {
        return fail("SetHandleInformation");
    }

    std::wstring command = quoted(argv[3]);
    for (int i = 4; i < argc; ++i) command += L" " + quoted(argv[i]);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child;
    if (!CreateProcessW(argv[3], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
        return fail("CreateProcessW");
    }
    if (WaitForSingleObject(child.hProcess, patience_ms) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        std::fprintf(stderr, "parent: the child did not end within %lu ms\n", patience_ms);
        return 2;
    }
    DWORD status;
    if (!GetExitCodeProcess(child.hProcess, &status)) return fail("GetExitCodeProcess");

    // The parent's end of a pipe must close for the reader to see the end.
    SetHandleInformation(out, HANDLE_FLAG_PROTECT_FROM_CLOSE, 0);
    CloseHandle(out);
    if (reader != nullptr && !drain(reader, argv[2])) return fail("reading the pipe");
    std::printf("%lu\n", status);
    return 0;
}
