// Reads the clock's window from outside its process, as other programs on
// the same desktop can: the main window (class TForm2, caption "Timer"),
// its style word and geometry, the display's text, the hint, whether a menu
// is open, and any error box of the program. One line per fact, "name=value"; exit code 1 when no window.
//
// Usage: probe.exe [box TITLE]
//   no argument: the main window
//   box TITLE:   the text and icon of the message box captioned TITLE
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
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
