// System libraries that only some users need, loaded on first use instead of
// at start-up, so that a window nobody hovers over or reads aloud pays
// nothing for them.
//
// Usage:
//
//   using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
//   static const auto init = SystemFunction<InitFn>(LoadLibraryW(L"comctl32.dll"), "InitCommonControlsEx");
//   if (init) init(&controls);
//
// Hazards:
// - A library loaded through LoadSystemLibrary comes from the system folder
//   only, never from beside the program or the current folder, where anyone
//   who can write there could plant one of the same name.
// - Neither unloads anything: what the library made (windows, objects that
//   screen readers hold) may outlive every caller. Look each function up
//   once and keep it; every load adds a reference.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace countdown {

inline HMODULE LoadSystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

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
