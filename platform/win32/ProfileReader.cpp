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
#include <windows.h>

#include <string>

#include "platform/ProfileReader.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

constexpr DWORD kValueBufferChars = 2048;

bool IsAbsolute(const std::wstring& path) {
    const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool unc = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    return drive || unc;
}

bool IsRegularFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return false;
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return disk;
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

// The path as the system reader may be given it, or empty.
std::wstring ReadablePath(const std::string& path) {
    if (path.find('\0') != std::string::npos) return {};
    std::wstring wide = win32::Utf8ToWide(path);
    if (!IsAbsolute(wide)) return {};
    if (wide.size() >= MAX_PATH) wide = ShortForm(wide);
    return !wide.empty() && IsRegularFile(wide) ? wide : std::wstring();
}

}  // namespace

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    const std::wstring file = ReadablePath(path);
    if (file.empty()) return std::string(fallback);
    const std::wstring wideSection = win32::Utf8ToWide(section);
    const std::wstring wideKey = win32::Utf8ToWide(key);
    // A fallback that never comes out of a file tells a missing key from a
    // value equal to the caller's fallback.
    const wchar_t kMissing[] = L"\x1\x2\x3missing";
    std::wstring value(kValueBufferChars, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), kMissing, value.data(),
                                               kValueBufferChars, file.c_str());
    value.resize(n);
    if (value == kMissing) return std::string(fallback);
    return win32::WideToUtf8(value);
}

void FlushProfileCache(const std::string& path) {
    const std::wstring file = ReadablePath(path);
    if (!file.empty()) ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
}

}  // namespace platform
