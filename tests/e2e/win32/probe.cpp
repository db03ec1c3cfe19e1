// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Reads the clock's window from outside its process, as other programs on
// the same desktop can: the main window (class TForm2, caption "Timer"),
// its style word and geometry, the display's text, whether it is the
// foreground window, the hint, whether a menu is open, and any error box of
// the program. One line per fact, "name=value"; exit code 1 when no window.
//
// Usage: probe.exe [box TITLE | accessible]
//   no argument: the main window
//   box TITLE:   the text and icon of the message box captioned TITLE
//   accessible:  the display as screen readers get it (MSAA), through the
//                program's answer to WM_GETOBJECT: its name and role
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const char* text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(out.size() - 1);
    return out;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        // Which icon it is shows in a screenshot only: icon handles are the
        // showing process's own.
        std::printf("icon=%s\n", SendMessageW(child, STM_GETICON, 0, 0) ? "shown" : "none");
    } else if (GetWindowTextLengthW(child) > 0) {
        std::printf("text=%s\n", Utf8(TextOf(child)).c_str());
    }
    return TRUE;
}

// The display's client object, asked for as a screen reader does.
int PrintAccessible(HWND label) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(label, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        CoUninitialize();
        return 1;
    }
    VARIANT self{};
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)) && name) {
        std::printf("name=%s\n", Utf8(name).c_str());
        SysFreeString(name);
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && V_VT(&role) == VT_I4)
        std::printf("role=%ld\n", static_cast<long>(V_I4(&role)));
    object->Release();
    CoUninitialize();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "box") {
        HWND box = FindWindowW(L"#32770", Wide(argv[2]).c_str());
        if (!box) return 1;
        std::printf("box=%s\n", argv[2]);
        EnumChildWindows(box, PrintStatic, 0);
        return 0;
    }
    HWND form = FindWindowW(L"TForm2", L"Timer");
    if (!form) return 1;
    if (argc == 2 && std::string(argv[1]) == "accessible") {
        HWND label = FindWindowExW(form, nullptr, L"TDisplayLabel", nullptr);
        return label ? PrintAccessible(label) : 1;
    }
    RECT outer{}, client{};
    GetWindowRect(form, &outer);
    GetClientRect(form, &client);
    HWND label = FindWindowExW(form, nullptr, L"TDisplayLabel", nullptr);
    RECT labelRect{};
    if (label) GetClientRect(label, &labelRect);
    std::printf("title=%s\n", Utf8(TextOf(form)).c_str());
    std::printf("style=0x%08lx\n", static_cast<unsigned long>(GetWindowLongW(form, GWL_STYLE)));
    std::printf("caption=%s\n", (GetWindowLongW(form, GWL_STYLE) & WS_CAPTION) == WS_CAPTION ? "yes" : "no");
    std::printf("outer=%ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    std::printf("label=%ldx%ld\n", labelRect.right, labelRect.bottom);
    std::printf("display=%s\n", label ? Utf8(TextOf(label)).c_str() : "");
    std::printf("cycaption=%d\n", GetSystemMetrics(SM_CYCAPTION));
    std::printf("exstyle=0x%08lx\n", static_cast<unsigned long>(GetWindowLongW(form, GWL_EXSTYLE)));
    std::printf("zoomed=%d\n", IsZoomed(form) ? 1 : 0);
    // Keys go to the foreground window's thread: under Wine the window
    // becomes it only once Wine has taken the X focus the window manager gave.
    std::printf("foreground=%d\n", GetForegroundWindow() == form ? 1 : 0);
    DWORD pid = 0;
    GetWindowThreadProcessId(form, &pid);
    // The hint: "none" while the program has made no tooltip, then
    // "hidden" or "shown", and the text it shows (a tooltip answers
    // WM_GETTEXT with the text of its current tool).
    HWND hint = nullptr;
    const char* hintState = "none";
    std::wstring hintText;
    while ((hint = FindWindowExW(nullptr, hint, L"tooltips_class32", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hint, &owner);
        if (owner != pid) continue;
        if (!IsWindowVisible(hint)) {
            if (std::string(hintState) == "none") hintState = "hidden";
            continue;
        }
        hintState = "shown";
        wchar_t buffer[512] = {};
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(hint, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                                &copied))
            hintText = buffer;
    }
    std::printf("hint=%s\n", hintState);
    std::printf("hint_text=%s\n", Utf8(hintText).c_str());
    // A popup menu of the program's on the screen: its menu loop then takes
    // the keys.
    const char* menuState = "none";
    HWND menu = nullptr;
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(menu, &owner);
        if (owner == pid && IsWindowVisible(menu)) menuState = "shown";
    }
    std::printf("menu=%s\n", menuState);
    return 0;
}
