#include "window/win32/Application.h"

#include <exception>
#include <vector>

#include "platform/MainThread.h"
#include "platform/ModulePath.h"

namespace countdown {

namespace {

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

}  // namespace

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    if (text.empty()) text = L"System error";
    return Narrow(text) + " (" + std::to_string(code) + ")";
}

std::wstring ApplicationTitleFor(const std::wstring& exePath) {
    const size_t slash = exePath.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? exePath : exePath.substr(slash + 1);
    name = name.substr(0, name.find(L'.'));
    // The first letter stays as it is; the rest goes to lower case.
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

std::wstring ApplicationTitle() { return ApplicationTitleFor(Widen(platform::ModuleFileName())); }

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

void ShowError(const std::wstring& message) {
    const std::wstring title = ApplicationTitle();
    if (Presenter()) {
        Presenter()(title, message);
        return;
    }
    MessageBoxW(GetActiveWindow(), message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(Widen(e.what()));
    } catch (...) {
        ShowError(L"Unknown exception");
    }
}

HandOffPump::HandOffPump(HWND target) {
    platform::BindMainThread();
    platform::SetMainThreadWakeHandler([target] { PostMessageW(target, WM_NULL, 0, 0); });
}

HandOffPump::~HandOffPump() { platform::SetMainThreadWakeHandler({}); }

int RunMessageLoop() {
    MSG msg{};
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Idle. A hand-off queued after this posts WM_NULL, which ends the wait.
        platform::RunPendingHandOffs();
        WaitMessage();
    }
}

}  // namespace countdown
