// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/Win32Form.h"

#include <stdexcept>

#include "window/win32/Application.h"
#include "window/win32/Scaling.h"

namespace countdown {

using namespace platform;

namespace {

// Turns the form's style values, sizes and repaint requests into Win32 calls on one window handle.
// The constructor has the window made at once, registering its class first if need be. Two pure
// functions merge the form's style with the window's present bits, and both creation and later
// style changes go through them, so the two agree. The handle is the shared state: size queries
// give zeros and changes do nothing while it is null.
constexpr const wchar_t* kClassName = L"TForm2";

// The bits of the style word that TForm's border styles and the title-bar
// toggle decide; every other bit is the window's own.
constexpr DWORD kFormBits =
    WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME;

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a captioned style counts as framed, and so
// does one with either bit alone.
bool HasFrame(DWORD style) { return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME)) != 0; }

void RegisterFormClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW wc{};
    // Window classes last for the whole process, so a second form finds the first one's
    // registration and leaves it as it is.
    if (GetClassInfoExW(instance, kClassName, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) throw SystemError(GetLastError());
}

}  // namespace

Win32Form::Win32Form(TComponent* AOwner) : TForm(AOwner) { HandleNeeded(); }

Win32Form::~Win32Form() {
    if (FHandle) {
        // The stored pointer is cleared first because DestroyWindow sends messages before it
        // returns, and by now the derived class's part of the object is gone.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

// For example, a current 0x12C80000 (visible, clipping children, caption, system menu) with a form
// style of 0x80000000 (WS_POPUP) gives 0x92000000: visibility and clipping stay, caption and menu
// go.
DWORD Win32Form::WindowStyleFor(std::uint32_t formStyle, DWORD current) {
    return (current & ~kFormBits) | (formStyle & kFormBits);
}

DWORD Win32Form::ExStyleFor(std::uint32_t formStyle, DWORD current) {
    // The raised edge goes with a frame; a frameless window has none.
    if (HasFrame(formStyle)) return current | WS_EX_WINDOWEDGE;
    return current & ~(WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME);
}

void Win32Form::DoCreateWindow(std::uint32_t style) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance, &ObjectWindowProc<Win32Form>);
    const DWORD ws = WindowStyleFor(style, WS_CLIPCHILDREN);
    // WS_EX_APPWINDOW: the window has a taskbar button of its own.
    const DWORD ex = ExStyleFor(style, WS_EX_APPWINDOW);
    // Messages arrive before this call returns, so `this` travels as the creation parameter for
    // the window procedure to pick up. The result is only tested for failure here.
    HWND hwnd = CreateWindowExW(ex, kClassName, L"", ws, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, instance, this);
    if (!hwnd) throw SystemError(GetLastError());
}

LRESULT Win32Form::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

void Win32Form::SetCaption(const wchar_t* text) {
    if (FHandle) SetWindowTextW(FHandle, text);
}

void Win32Form::DoApplyStyle(std::uint32_t style) {
    if (!FHandle) return;
    const DWORD old = static_cast<DWORD>(GetWindowLongW(FHandle, GWL_STYLE));
    SetWindowLongW(FHandle, GWL_STYLE, static_cast<LONG>(WindowStyleFor(style, old)));
    const DWORD oldEx = static_cast<DWORD>(GetWindowLongW(FHandle, GWL_EXSTYLE));
    SetWindowLongW(FHandle, GWL_EXSTYLE, static_cast<LONG>(ExStyleFor(style, oldEx)));
    // Changed style bits don't move the frame until SWP_FRAMECHANGED has it recalculated. The zero
    // position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

RECT Win32Form::OuterRect() const {
    RECT r{};
    if (FHandle) GetWindowRect(FHandle, &r);
    return r;
}

void Win32Form::DoSetOuterSize(int width, int height) {
    if (!FHandle) return;
    SetWindowPos(FHandle, nullptr, 0, 0, width < 1 ? 1 : width, height < 1 ? 1 : height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

platform::TForm::TOuterSize Win32Form::DoOuterSize() const {
    const RECT r = OuterRect();
    return {r.right - r.left, r.bottom - r.top};
}

void Win32Form::DoRepaint() {
    // RDW_UPDATENOW paints before the call returns, frame and child windows included.
    if (FHandle)
        RedrawWindow(FHandle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

int Win32Form::DoCaptionHeight() const { return CaptionHeightAt(WindowDpi(FHandle)); }

bool Win32Form::DoIsMaximized() const { return FHandle && IsZoomed(FHandle); }

std::uint32_t Win32Form::DoWindowStyle() const {
    // Without a window there is no style word to read, so the base class answers.
    if (!FHandle) return TForm::DoWindowStyle();
    return static_cast<std::uint32_t>(GetWindowLongW(FHandle, GWL_STYLE));
}

void Win32Form::SetClientSize(int width, int height) {
    if (FHandle) SetClientSizeAt({width, height}, WindowDpi(FHandle));
}

void Win32Form::SetClientSizeAt(SIZE client, int dpi, const POINT* topLeft) {
    if (!FHandle) return;
    const RECT r = OuterRectFor(client, static_cast<DWORD>(GetWindowLongW(FHandle, GWL_STYLE)),
                                static_cast<DWORD>(GetWindowLongW(FHandle, GWL_EXSTYLE)), dpi);
    // The rectangle surrounds a client area at the origin, so left and top are usually negative:
    // -8, -31, 408, 208 around 400 by 200 gives 416 by 239.
    const LONG width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(FHandle, nullptr, topLeft ? topLeft->x : 0, topLeft ? topLeft->y : 0, width < 1 ? 1 : width,
                 height < 1 ? 1 : height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | (topLeft ? 0 : SWP_NOMOVE));
}

SIZE Win32Form::ClientSize() const {
    RECT r{};
    if (FHandle) GetClientRect(FHandle, &r);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {r.right, r.bottom};
}

}  // namespace countdown
