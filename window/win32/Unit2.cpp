#include "window/win32/Unit2.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>

#include "components/SVATimer.h"
#include "components/TitleBar.h"
#include "platform/MainThread.h"
#include "window/FormComponents.h"
#include "window/Design.h"
#include "window/win32/Application.h"

namespace countdown {

using platform::TObject;

namespace {

constexpr const wchar_t* kLabelClass = L"TDisplayLabel";
constexpr UINT kFirstCommand = 100;

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

// The density of the screen the window is on: per screen where the system
// says so (GetDpiForWindow, Windows 10 and Wine), else the system's.
int WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto get = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = get ? get(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : ScreenDpi();
}

HFONT MakeFace(int pixels, int weight) {
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, Widen(kDisplayFace).c_str());
}

// The text height of the form's font at a density.
int FormTextHeight(int dpi) {
    HFONT font = MakeFace(MulDiv(kFormFontPixels, dpi, kDesignDpi), FW_NORMAL);
    HDC screen = GetDC(nullptr);
    TEXTMETRICW tm{};
    HGDIOBJ old = SelectObject(screen, font);
    const bool measured = GetTextMetricsW(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return measured && tm.tmHeight > 0 ? tm.tmHeight : MulDiv(kFormFontTextHeight, dpi, kDesignDpi);
}

}  // namespace

bool ContextMenuByKeyboard(LPARAM lParam) { return GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1; }

KeyPress KeyPressFor(WPARAM vk, LPARAM lParam, bool shift, bool control) {
    KeyPress press;
    switch (vk) {
    case VK_SPACE: press.key = Key::Space; break;
    case VK_RETURN: press.key = (lParam & (1L << 24)) ? Key::Enter : Key::Return; break;
    case VK_APPS: press.key = Key::Menu; break;
    case VK_F10: press.key = Key::F10; break;
    default: press.key = Key::Other; break;
    }
    press.shift = shift;
    press.control = control;
    press.alt = (lParam & (1L << 29)) != 0;
    press.autoRepeat = (lParam & (1L << 30)) != 0;
    return press;
}

SIZE ScaledClientSize(int dpi, int textHeight) {
    if (dpi == kDesignDpi || textHeight <= 0) return {kDesignClientWidth, kDesignClientHeight};
    return {MulDiv(kDesignClientWidth, textHeight, kFormFontTextHeight),
            MulDiv(kDesignClientHeight, textHeight, kFormFontTextHeight)};
}

// ---- TDisplayLabel ----

TDisplayLabel::TDisplayLabel(HWND parent, int dpi) : FDpi(dpi) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, kLabelClass, &wc)) {
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &ObjectWindowProc<TDisplayLabel>;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = kLabelClass;
        if (!RegisterClassExW(&wc)) throw std::runtime_error(SystemErrorText(GetLastError()));
    }
    RECT client{};
    GetClientRect(parent, &client);
    FHandle = CreateWindowExW(WS_EX_NOPARENTNOTIFY, kLabelClass, L"HH : MM : SS", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                              parent, nullptr, instance, this);
    if (!FHandle) throw std::runtime_error(SystemErrorText(GetLastError()));
    MakeFont(MulDiv(kLabelDesignPixels, dpi, kDesignDpi));
}

TDisplayLabel::~TDisplayLabel() {
    if (FHandle) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    if (FFont) DeleteObject(FFont);
}

LRESULT TDisplayLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
        FPressed = true;
        SetCapture(FHandle);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click: its release is no click.
        FPressed = false;
        return 0;
    case WM_LBUTTONUP: {
        const bool pressed = FPressed;
        FPressed = false;
        if (GetCapture() == FHandle) ReleaseCapture();
        RECT r{};
        GetClientRect(FHandle, &r);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (pressed && PtInRect(&r, at) && OnClick) OnClick();
        return 0;
    }
    case WM_CAPTURECHANGED:
        FPressed = false;
        return 0;
    case WM_SETTEXT: {
        const LRESULT done = DefWindowProcW(FHandle, message, wParam, lParam);
        InvalidateRect(FHandle, nullptr, FALSE);
        return done;
    }
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TDisplayLabel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    RECT r{};
    GetClientRect(FHandle, &r);
    const int w = r.right > 0 ? r.right : 1;
    const int h = r.bottom > 0 ? r.bottom : 1;
    // Everything goes to a memory bitmap first and reaches the screen in one
    // copy: no flicker between the background and the text.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    if (mem && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        HBRUSH back = CreateSolidBrush(kFormColor);
        FillRect(mem, &r, back);
        DeleteObject(back);
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, kCream);
        HGDIOBJ oldFont = SelectObject(mem, FFont);
        const std::wstring text = Caption();
        DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(mem, oldFont);
        BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, oldBitmap);
    } else {
        HBRUSH back = CreateSolidBrush(kFormColor);
        FillRect(dc, &r, back);
        DeleteObject(back);
    }
    if (bitmap) DeleteObject(bitmap);
    if (mem) DeleteDC(mem);
    EndPaint(FHandle, &ps);
}

void TDisplayLabel::SetCaption(const std::wstring& text) {
    if (FHandle) SetWindowTextW(FHandle, text.c_str());
}

std::wstring TDisplayLabel::Caption() const {
    if (!FHandle) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(FHandle)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TDisplayLabel::MakeFont(int pixels) {
    HFONT font = MakeFace(pixels, FW_BOLD);
    if (!font) return;  // keep the face it has
    if (FFont) DeleteObject(FFont);
    FFont = font;
    FFontPixels = pixels;
    if (FHandle) InvalidateRect(FHandle, nullptr, FALSE);
}

void TDisplayLabel::SetFontSize(std::int32_t points) {
    FPoints = points;
    MakeFont(FontPixelSize(points, FDpi));
}

void TDisplayLabel::SetDpi(int dpi) {
    if (dpi <= 0 || dpi == FDpi) return;
    FDpi = dpi;
    MakeFont(FontPixelSize(FPoints, FDpi));
}

// ---- TMenuItem, TPopupMenu ----

bool TMenuItem::Checked() const { return (GetMenuState(FMenu, FCommand, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void TMenuItem::SetChecked(bool value) {
    if (value && FRadio)
        CheckMenuRadioItem(FMenu, GroupFirst, GroupLast, FCommand, MF_BYCOMMAND);
    else
        CheckMenuItem(FMenu, FCommand, MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
}

TPopupMenu::TPopupMenu() : FMenu(CreatePopupMenu()) {
    if (!FMenu) throw std::runtime_error(SystemErrorText(GetLastError()));
}

TPopupMenu::~TPopupMenu() { DestroyMenu(FMenu); }

TMenuItem* TPopupMenu::Add(const wchar_t* caption, bool radio) {
    const UINT command = kFirstCommand + static_cast<UINT>(FItems.size());
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.fType = MFT_STRING | (radio ? MFT_RADIOCHECK : 0);
    info.wID = command;
    info.dwTypeData = const_cast<wchar_t*>(caption);
    if (!InsertMenuItemW(FMenu, static_cast<UINT>(FItems.size()), TRUE, &info))
        throw std::runtime_error(SystemErrorText(GetLastError()));
    FItems.push_back(std::make_unique<TMenuItem>(FMenu, command, radio));
    // Radio entries form one group.
    UINT first = 0, last = 0;
    for (const auto& item : FItems) {
        if (!item->Radio()) continue;
        if (!first) first = item->Command();
        last = item->Command();
    }
    for (const auto& item : FItems) {
        item->GroupFirst = first;
        item->GroupLast = last;
    }
    return FItems.back().get();
}

void TPopupMenu::Popup(HWND owner, POINT at, bool byMouse) {
    // The owner must be the foreground window, or the menu does not close
    // when the user clicks elsewhere.
    SetForegroundWindow(owner);
    TrackPopupMenu(FMenu, TPM_LEFTALIGN | TPM_TOPALIGN | (byMouse ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON), at.x, at.y, 0,
                   owner, nullptr);
}

bool TPopupMenu::Dispatch(UINT command) {
    for (const auto& item : FItems) {
        if (item->Command() != command) continue;
        if (item->OnClick) item->OnClick();
        return true;
    }
    return false;
}

// ---- the clock's view of the window ----

struct TForm2::Adapters {
    class Display : public ClockDisplay {
    public:
        explicit Display(TDisplayLabel& label) : FLabel(label) {}
        void SetText(const std::string& text) override { FLabel.SetCaption(Widen(text)); }
        void SetFontSize(std::int32_t points) override { FLabel.SetFontSize(points); }

    private:
        TDisplayLabel& FLabel;
    };

    // Null-safe: the tick source goes before the window does.
    class Ticks : public ClockTicks {
    public:
        explicit Ticks(TForm2& form) : FForm(form) {}
        bool Enabled() const override;
        void SetEnabled(bool value) override;

    private:
        TForm2& FForm;
    };

    class Entry : public DirectionEntry {
    public:
        explicit Entry(TMenuItem& item) : FItem(item) {}
        void SetChecked(bool value) override { FItem.SetChecked(value); }

    private:
        TMenuItem& FItem;
    };

    explicit Adapters(TForm2& form)
        : display(*form.Label1), ticks(form), countUp(*form.CountUp1), countDown(*form.CountDown1) {}

    Display display;
    Ticks ticks;
    Entry countUp;
    Entry countDown;
};

bool TForm2::Adapters::Ticks::Enabled() const { return FForm.SVATimer1 && FForm.SVATimer1->Enabled(); }

void TForm2::Adapters::Ticks::SetEnabled(bool value) {
    if (FForm.SVATimer1) FForm.SVATimer1->SetEnabled(value);
}

// ---- TForm2 ----

TForm2::TForm2(std::string settingsPath) : Win32Form(nullptr) {
    SetName("Form2");
    SetCaption(L"Timer");
    const int dpi = WindowDpi(Handle());
    const SIZE client = ScaledClientSize(dpi, FormTextHeight(dpi));
    SetClientSize(client.cx, client.cy);

    CreateLabel(dpi);
    SVATimer1 = CreateSVATimer1(this, [this](TObject* Sender) { SVATimer1Timer(Sender); });
    CreateMenu();
    CreateHint();
    Titlebar1 = CreateTitlebar1(this);

    FAdapters = std::make_unique<Adapters>(*this);
    FClock = std::make_unique<Clock>(
        Clock::Parts{FAdapters->display, FAdapters->ticks, FAdapters->countUp, FAdapters->countDown},
        std::move(settingsPath));
    Guarded([this] { FormCreate(this); });
}

TForm2::~TForm2() {
    StopTicks();
    if (FHint) DestroyWindow(FHint);
}

void TForm2::StopTicks() {
    if (!SVATimer1) return;
    Destroying();
    delete SVATimer1;
    SVATimer1 = nullptr;
}

void TForm2::CreateLabel(int dpi) {
    Label1 = std::make_unique<TDisplayLabel>(Handle(), dpi);
    Label1->OnClick = [this] { Guarded([this] { Label1Click(this); }); };
}

TMenuItem* TForm2::AddEntry(const wchar_t* caption, bool radio, void (TForm2::*handler)(TObject*)) {
    TMenuItem* item = PopupMenu1->Add(caption, radio);
    item->OnClick = [this, handler] { Guarded([this, handler] { (this->*handler)(this); }); };
    return item;
}

void TForm2::CreateMenu() {
    PopupMenu1 = std::make_unique<TPopupMenu>();
    Showwindow1 = AddEntry(L"Show Window", false, &TForm2::Showwindow1Click);
    ResetTimer1 = AddEntry(L"Reset Timer", false, &TForm2::ResetTimer1Click);
    CountUp1 = AddEntry(L"Count Up", true, &TForm2::CountUp1Click);
    CountDown1 = AddEntry(L"Count Down", true, &TForm2::CountDown1Click);
    CountDown1->SetChecked(true);
}

void TForm2::CreateHint() {
    FHint = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!FHint) return;  // no hint, the clock works without it
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Label1->Handle());
    tool.lpszText = const_cast<wchar_t*>(kHint);
    SendMessageW(FHint, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm2::Show(int how) {
    ShowWindow(Handle(), how);
    UpdateWindow(Handle());
}

void TForm2::PopupAtCentre() {
    RECT r{};
    GetClientRect(Label1->Handle(), &r);
    POINT centre{r.right / 2, r.bottom / 2};
    ClientToScreen(Label1->Handle(), &centre);
    PopupMenu1->Popup(Handle(), centre, false);
}

bool TForm2::OnKey(WPARAM vk, LPARAM lParam) {
    FAnsweredKey = 0;
    if (!PopupMenu1 || !Label1) return false;
    const KeyPress press = KeyPressFor(vk, lParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
    switch (CommandForKey(press)) {
    case KeyCommand::StartPause:
        Guarded([this] { Label1Click(this); });
        break;
    case KeyCommand::OpenMenu:
        PopupAtCentre();
        break;
    case KeyCommand::None:
        return false;
    }
    FAnsweredKey = vk;
    return true;
}

LRESULT TForm2::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NULL:
        platform::RunPendingHandOffs();
        return 0;
    case WM_SIZE:
        if (Label1) MoveWindow(Label1->Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(Handle(), &r);
        HBRUSH back = CreateSolidBrush(kFormColor);
        FillRect(reinterpret_cast<HDC>(wParam), &r, back);
        DeleteObject(back);
        return 1;
    }
    case WM_CONTEXTMENU: {
        if (!PopupMenu1 || !Label1) return 0;
        // From the keyboard the point is (-1, -1). Read as two signed words:
        // on 64-bit Windows the whole lParam need not be -1, and a second
        // screen left of or above the first gives negative coordinates.
        if (ContextMenuByKeyboard(lParam)) {
            PopupAtCentre();
        } else {
            PopupMenu1->Popup(Handle(), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, true);
        }
        return 0;
    }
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
        Label1->SetDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        // The tick source goes first: no tick reaches a window on its way out.
        StopTicks();
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return Win32Form::WndProc(message, wParam, lParam);
}

void TForm2::FormCreate(TObject* Sender) { FClock->FormCreate(Sender); }
void TForm2::Label1Click(TObject* Sender) { FClock->Label1Click(Sender); }
void TForm2::SVATimer1Timer(TObject* Sender) { FClock->SVATimer1Timer(Sender); }
void TForm2::ResetTimer1Click(TObject* Sender) { FClock->ResetTimer1Click(Sender); }
void TForm2::CountUp1Click(TObject* Sender) { FClock->CountUp1Click(Sender); }
void TForm2::CountDown1Click(TObject* Sender) { FClock->CountDown1Click(Sender); }

void TForm2::Showwindow1Click(TObject*) { FShowWindow.Run(*this, *Titlebar1); }

}  // namespace countdown
