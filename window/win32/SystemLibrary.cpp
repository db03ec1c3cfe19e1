// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/SystemLibrary.h"

#include <string>

namespace countdown {
namespace {

LibraryLoader gLoad = LoadLibraryExW;

// The system folder, with a separator after it; empty when it cannot be had.
std::wstring SystemFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    UINT n = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (n >= folder.size()) {
        folder.resize(n);
        n = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (n == 0 || n >= folder.size()) return {};
    folder.resize(n);
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (const HMODULE library = gLoad(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return library;
    // Without the loader update the flag itself is refused; any other error
    // (the library is missing, or will not load) stands.
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    const std::wstring folder = SystemFolder();
    if (folder.empty()) return nullptr;
    return gLoad((folder + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void SetLibraryLoader(LibraryLoader load) { gLoad = load ? load : LoadLibraryExW; }

}  // namespace countdown
