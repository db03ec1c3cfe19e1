// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Profile files through the system's own reader, GetPrivateProfileStringW,
// into a buffer of 2048 characters (a longer value arrives cut to its first
// 2047). The reader keeps a cached view of recently read files; the flush
// asks it to drop that view and writes nothing.
//
// The system reader looks a bare or relative file name up in the Windows
// folder, and it opens whatever the path names. Only an absolute path that
// names an existing regular file is handed to it; anything else reads as a
// missing file, so a device name (CON, a named pipe) is never opened.
//
// The reader takes no path of MAX_PATH characters or more. A longer path is
// handed over in its short (8.3) form, which names the same file; when the
// system has no short form that fits, the file reads as missing. Either way
// no other file is read in its place.
//
// The system reader takes the whole file into memory, twice over as UTF-16,
// and parses all of it; its flush loads a file it does not hold. A file
// longer than kProfileReadLimitBytes would cost seconds and gigabytes at
// every reset, or end the process, so the system's reader never sees one:
// its first kProfileReadLimitBytes are read here and looked up by the
// portable reader, as the Linux build does with every file, and the flush
// has nothing to drop. Hazard: the size is that of the file as it was just
// before the system's reader opens it by its path; a file swapped for a
// huge one in between is still read whole.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/ProfileReader.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

constexpr DWORD kValueBufferChars = 2048;

// A file handle closed on every way out of its scope, exceptions included
// (a buffer's std::bad_alloc between the open and the close).
//   const FileHandle file(::CreateFileW(...));
//   if (!file) return ...;            // INVALID_HANDLE_VALUE: nothing to close
//   ::ReadFile(file.Get(), ...);
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : FHandle(handle) {}
    ~FileHandle() {
        if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    explicit operator bool() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

bool IsAbsolute(const std::wstring& path) {
    const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool unc = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    return drive || unc;
}

// The size of the regular file at `path`; nothing when it is anything else
// or cannot be opened. Opened for its attributes only, which opens no device
// and waits for no pipe.
std::optional<ULONGLONG> RegularFileSize(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    const FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    const bool regular = ::GetFileType(file.Get()) == FILE_TYPE_DISK && ::GetFileSizeEx(file.Get(), &size);
    if (!regular) return std::nullopt;
    return static_cast<ULONGLONG>(size.QuadPart);
}

// The first `limit` bytes of the file, and whether it went on beyond them;
// nothing when it cannot be read.
struct FileHead {
    std::string bytes;
    bool cutShort = false;
};

std::optional<FileHead> ReadFileHead(const std::wstring& path, std::size_t limit) {
    const FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    FileHead head;
    head.bytes.resize(limit + 1);  // may throw std::bad_alloc: the holder closes the file
    std::size_t used = 0;
    bool ok = true;
    while (used < head.bytes.size()) {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(head.bytes.size() - used);
        if (!::ReadFile(file.Get(), head.bytes.data() + used, ask, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        used += got;
    }
    if (!ok) return std::nullopt;
    head.bytes.resize(used);
    if (head.bytes.size() > limit) {
        head.bytes.resize(limit);
        head.cutShort = true;
    }
    return head;
}

// The short form of a long path, or empty when there is none that fits.
std::wstring ShortForm(const std::wstring& path) {
    const std::wstring kLongPrefix = L"\\\\?\\";
    for (const std::wstring& asked : {path, kLongPrefix + path}) {
        std::wstring out(MAX_PATH, L'\0');
        const DWORD n = ::GetShortPathNameW(asked.c_str(), out.data(), MAX_PATH);
        if (n == 0 || n >= MAX_PATH) continue;
        out.resize(n);
        if (out.starts_with(kLongPrefix)) out.erase(0, kLongPrefix.size());
        if (out.size() < MAX_PATH) return out;
    }
    return {};
}

// The file as the system reader may be given it: an absolute path that
// names a regular file, with its size.
struct ReadableFile {
    std::wstring path;
    ULONGLONG size = 0;
    bool TooLongForTheSystem() const { return size > kProfileReadLimitBytes; }
};

std::optional<ReadableFile> Readable(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::wstring wide = win32::Utf8ToWide(path);
    if (!IsAbsolute(wide)) return std::nullopt;
    if (wide.size() >= MAX_PATH) wide = ShortForm(wide);
    if (wide.empty()) return std::nullopt;
    const std::optional<ULONGLONG> size = RegularFileSize(wide);
    if (!size) return std::nullopt;
    return ReadableFile{std::move(wide), *size};
}

// Past the read limit only the file's head counts, read by the portable
// reader: the same rule as on Linux.
std::string ReadLongFile(const std::wstring& path, std::string_view section, std::string_view key,
                         std::string_view fallback) {
    const std::optional<FileHead> head = ReadFileHead(path, kProfileReadLimitBytes);
    if (!head) return std::string(fallback);
    return FindProfileValue(head->bytes, section, key, head->cutShort).value_or(std::string(fallback));
}

}  // namespace

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    const std::optional<ReadableFile> file = Readable(path);
    if (!file) return std::string(fallback);
    if (file->TooLongForTheSystem()) return ReadLongFile(file->path, section, key, fallback);
    const std::wstring wideSection = win32::Utf8ToWide(section);
    const std::wstring wideKey = win32::Utf8ToWide(key);
    // A fallback that never comes out of a file tells a missing key from a
    // value equal to the caller's fallback.
    const wchar_t kMissing[] = L"\x1\x2\x3missing";
    std::wstring value(kValueBufferChars, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), kMissing, value.data(),
                                               kValueBufferChars, file->path.c_str());
    value.resize(n);
    if (value == kMissing) return std::string(fallback);
    return win32::WideToUtf8(value);
}

void FlushProfileCache(const std::string& path) {
    const std::optional<ReadableFile> file = Readable(path);
    if (file && !file->TooLongForTheSystem())
        ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, file->path.c_str());
}

}  // namespace platform
