// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/Unit2.h"

#include <windowsx.h>

#include "platform/MainThread.h"
#include "platform/win32/WideText.h"
#include "window/win32/KeyMessages.h"
#include "window/win32/Scaling.h"

namespace countdown {

TForm2::TForm2(std::string settingsPath) : Win32Form(nullptr), ClockForm(this) {
    SetName("Form2");
    SetCaption(L"Timer");
    const int dpi = WindowDpi(Handle());
    SizeForDpi(dpi, nullptr);

    CreateLabel(dpi);
    CreateMenu();
    CreateHint();
    Open({*Label1, *CountUp1, *CountDown1}, std::move(settingsPath));
}

// The hint goes with the window that owns it.
TForm2::~TForm2() { StopTicks(); }

// The design's client area at the density, with that density's frame: the
// one sizing of a start and of a move to another screen alike.
void TForm2::SizeForDpi(int dpi, const POINT* topLeft) { SetClientSizeAt(ClientSizeAt(dpi), dpi, topLeft); }

void TForm2::CreateLabel(int dpi) {
    Label1 = std::make_unique<TDisplayLabel>(Handle(), dpi);
    Label1->OnClick = [this] { Run(&ClockForm::Label1Click); };
    // Readers are told the hint, then the keys.
    Label1->Description = platform::win32::Utf8ToWide(AccessibleHint());
}

void TForm2::ClockChanged(ClockChange) {
    if (Label1) Label1->AnnounceText();
}

TMenuItem* TForm2::AddEntry(const MenuEntry& entry) {
    TMenuItem* item = PopupMenu1->Add(platform::win32::Utf8ToWide(entry.caption).c_str(), entry.radio);
    item->OnClick = [this, handler = entry.handler] { Run(handler); };
    return item;
}

void TForm2::CreateMenu() {
    PopupMenu1 = std::make_unique<TPopupMenu>();
    Showwindow1 = AddEntry(kShowwindow1);
    ResetTimer1 = AddEntry(kResetTimer1);
    CountUp1 = AddEntry(kCountUp1);
    CountDown1 = AddEntry(kCountDown1);
}

void TForm2::CreateHint() {
    FHint = std::make_unique<TDisplayHint>(Handle(), Label1->Handle(), platform::win32::Utf8ToWide(kDisplayHint));
    Label1->OnPointerMove = [this](WPARAM wParam, LPARAM lParam) {
        if (FHint) FHint->PointerMoved(wParam, lParam);
    };
}

void TForm2::Show(int how) {
    ShowWindow(Handle(), how);
    UpdateWindow(Handle());
}

void TForm2::PopupMenu1AtCentre() {
    RECT r{};
    GetClientRect(Label1->Handle(), &r);
    POINT centre{r.right / 2, r.bottom / 2};
    ClientToScreen(Label1->Handle(), &centre);
    PopupMenu1->Popup(Handle(), centre, false);
}

bool TForm2::OnKey(WPARAM vk, LPARAM lParam) {
    FAnsweredKey = 0;
    if (!PopupMenu1 || !Label1) return false;
    if (!KeyPressed(KeyPressFor(vk, lParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0))) return false;
    FAnsweredKey = vk;
    return true;
}

void TForm2::OnContextMenu(LPARAM lParam) {
    if (!PopupMenu1 || !Label1) return;
    // From the keyboard the point is (-1, -1). Read as two signed words: on
    // 64-bit Windows the whole lParam need not be -1, and a second screen
    // left of or above the first gives negative coordinates.
    if (ContextMenuByKeyboard(lParam))
        PopupMenu1AtCentre();
    else
        PopupMenu1->Popup(Handle(), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, true);
}

void TForm2::FillBackground(HDC dc) {
    RECT r{};
    GetClientRect(Handle(), &r);
    HBRUSH back = CreateSolidBrush(kFormColor);
    FillRect(dc, &r, back);
    DeleteObject(back);
}

LRESULT TForm2::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NULL:
        platform::RunPendingHandOffs();
        return 0;
    case WM_SIZE:
        if (Label1) MoveWindow(Label1->Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_ERASEBKGND:
        FillBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_CONTEXTMENU:
        OnContextMenu(lParam);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && lParam == 0 && PopupMenu1 && PopupMenu1->Dispatch(LOWORD(wParam))) return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKey(wParam, lParam)) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == FAnsweredKey) {
            FAnsweredKey = 0;
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        // The system always sends the rectangle and the density; anyone
        // else's message without them changes nothing. The system's
        // rectangle scales the old size by the ratio of the densities, where
        // a start on that screen sizes by the form font's text height there
        // (about 1221 against 1315 pixels wide at 144 dpi): the window keeps
        // the suggested position and takes the start's size. Maximised, it
        // takes the rectangle as it is.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        const int dpi = HIWORD(wParam);
        if (!suggested || dpi <= 0) return 0;
        if (Label1) Label1->SetDpi(dpi);
        if (IsZoomed(Handle())) {
            SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            const POINT topLeft{suggested->left, suggested->top};
            SizeForDpi(dpi, &topLeft);
        }
        return 0;
    }
    case WM_CLOSE:
        // The tick source goes first: no tick reaches a window on its way out.
        StopTicks();
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        if (FHint) FHint->OwnerGone();  // the system destroys the tooltip with its owner
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return Win32Form::WndProc(message, wParam, lParam);
}

}  // namespace countdown
