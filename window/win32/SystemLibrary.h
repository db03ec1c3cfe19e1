// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// System libraries that only some users need, loaded on first use instead of
// at start-up, so that a window nobody hovers over or reads aloud pays
// nothing for them.
//
// Usage:
//
//   using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
//   const auto init = SystemFunction<InitFn>(LoadSystemLibrary(L"comctl32.dll"), "InitCommonControlsEx");
//   if (init) init(&controls);
//
// Hazards:
// - A library loaded through LoadSystemLibrary comes from the system folder
//   only, never from beside the program or the current folder, where anyone
//   who can write there could plant one of the same name. The loader's
//   system-folder search (LOAD_LIBRARY_SEARCH_SYSTEM32) is refused by
//   Windows Vista and 7 without their 2011 loader update; there the
//   library is loaded by its full path in the system folder, and the
//   libraries it needs are looked for beside it first. A full path passes
//   the manifest's redirection by, so there comctl32 comes as the system
//   folder's version 5, whose tooltips serve the hint all the same.
// - A library that cannot be loaded gives nullptr, every time it is asked
//   for: callers keep what they got only once they got it, so that a later
//   request tries again.
// - Neither unloads anything: what the library made (windows, objects that
//   screen readers hold) may outlive every caller. Look each function up
//   once and keep it; every load adds a reference.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace countdown {

// `name` (a bare file name such as L"oleacc.dll") from the system folder;
// nullptr when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* name);

// LoadLibraryExW's signature. For tests: the loader LoadSystemLibrary calls
// in its place; nullptr puts LoadLibraryExW back. Main thread only, while no
// other thread loads.
using LibraryLoader = HMODULE(WINAPI*)(LPCWSTR, HANDLE, DWORD);
void SetLibraryLoader(LibraryLoader load);

// `name` in `library` as a function of type Fn; nullptr when either is
// missing.
template <typename Fn>
Fn SystemFunction(HMODULE library, const char* name) {
    if (!library) return nullptr;
    // Through void (*)(): a cast between two unrelated function types draws
    // a warning.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace countdown
