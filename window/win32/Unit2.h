// The program's one window, as a plain Win32 window: a black form whose
// whole client area is the time display Label1, a right-click menu
// PopupMenu1, the tick source SVATimer1 and the title-bar toggle Titlebar1.
// Every user action goes to an operation of the clock (window/Clock.h),
// except "Show Window", which goes to the ShowWindowCommand every window
// shares.
//
// Threading: main thread only. SVATimer1 reaches the window only through its
// hand-off to the main thread, which the window runs when WM_NULL reaches it
// (window/win32/Application.h, HandOffPump).
//
// Hazards:
// - Handlers run inside Guarded(): an exception that escapes one shows the
//   error box and the program carries on.
// - Closing the window (WM_CLOSE) ends SVATimer1, waiting for its worker,
//   before the window goes; from then on the clock's commands find no tick
//   source and do nothing to it.
// - Messages reach the window while it is still being made (WM_SIZE from
//   sizing the client area) and while a failed construction unwinds; the
//   handlers look for Label1 and PopupMenu1 before they use them.
// - TrackPopupMenu runs a modal loop: ticks keep arriving (WM_NULL) while
//   the menu is open, and the chosen entry's handler runs after the loop,
//   from WM_COMMAND.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "window/Clock.h"
#include "window/KeyCommands.h"
#include "window/Settings.h"
#include "window/ShowWindow.h"
#include "window/win32/Win32Form.h"

namespace components {
class TSVATimer;
class TTitlebar;
}  // namespace components

namespace countdown {

inline constexpr COLORREF kFormColor = RGB(0, 0, 0);
inline constexpr COLORREF kCream = RGB(255, 251, 240);
inline constexpr const wchar_t* kHint = L"Left click to Start - Right click for Menu";

// The key press that a WM_KEYDOWN or WM_SYSKEYDOWN describes: vk and lParam
// as the message carries them, shift and control as GetKeyState gave them
// for that message. Alt is the message's context bit (29); auto-repeat its
// previous-state bit (30); VK_RETURN with the extended bit (24) is the
// keypad's Enter.
KeyPress KeyPressFor(WPARAM vk, LPARAM lParam, bool shift, bool control);

// Whether a WM_CONTEXTMENU came from the keyboard (Shift+F10, the Menu key):
// its point, two signed words of lParam, is (-1, -1).
bool ContextMenuByKeyboard(LPARAM lParam);

// The client size the design's 814 x 220 takes when the form's font, 11
// pixels high at 96 dots per inch, measures textHeight pixels: scaled by
// textHeight / 13, and exactly the design size at 96 dots per inch.
SIZE ScaledClientSize(int dpi, int textHeight);

// Label1's class: a child window that fills the form's client area and
// shows its text centred both ways, bold cream on the form's colour,
// painted through a memory bitmap. Its text is the window text, so other
// programs (screen readers, tests) read it with GetWindowTextW. A left press
// and release on it raise OnClick; the second press of a double click does
// not.
class TDisplayLabel {
public:
    TDisplayLabel(HWND parent, int dpi);
    ~TDisplayLabel();
    TDisplayLabel(const TDisplayLabel&) = delete;
    TDisplayLabel& operator=(const TDisplayLabel&) = delete;

    HWND Handle() const { return FHandle; }
    std::function<void()> OnClick;

    void SetCaption(const std::wstring& text);
    std::wstring Caption() const;
    // The font's character height from a size in points at the label's
    // density; kept in points, so a new density rescales it.
    void SetFontSize(std::int32_t points);
    int FontPixels() const { return FFontPixels; }
    void SetDpi(int dpi);
    int Dpi() const { return FDpi; }

private:
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    void AttachHandle(HWND hwnd) { FHandle = hwnd; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void MakeFont(int pixels);

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    int FDpi;
    std::int32_t FPoints = 0;
    int FFontPixels = 0;
    bool FPressed = false;
};

// One entry of a TPopupMenu. Radio entries of one menu form one group:
// checking one clears the others.
class TMenuItem {
public:
    TMenuItem(HMENU menu, UINT command, bool radio) : FMenu(menu), FCommand(command), FRadio(radio) {}
    UINT Command() const { return FCommand; }
    bool Radio() const { return FRadio; }
    bool Checked() const;
    void SetChecked(bool value);
    std::function<void()> OnClick;
    // The command ids of the menu's radio group.
    UINT GroupFirst = 0;
    UINT GroupLast = 0;

private:
    HMENU FMenu;
    UINT FCommand;
    bool FRadio;
};

class TPopupMenu {
public:
    TPopupMenu();
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    HMENU Handle() const { return FMenu; }
    TMenuItem* Add(const wchar_t* caption, bool radio);
    // Opens the menu at a point on the screen, for owner, and returns when
    // it closes; a chosen entry arrives later as WM_COMMAND. byMouse: the
    // right button chooses too.
    void Popup(HWND owner, POINT at, bool byMouse);
    // WM_COMMAND from the menu: calls the entry's OnClick. False when the
    // command is none of this menu's.
    bool Dispatch(UINT command);

private:
    HMENU FMenu;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};

class TForm2 : public Win32Form {
public:
    // settingsPath: the settings file read at every reset; by default the
    // one beside the executable.
    explicit TForm2(std::string settingsPath = SettingsPath());
    ~TForm2() override;

    std::unique_ptr<TDisplayLabel> Label1;
    components::TSVATimer* SVATimer1 = nullptr;
    std::unique_ptr<TPopupMenu> PopupMenu1;
    TMenuItem* Showwindow1 = nullptr;
    TMenuItem* ResetTimer1 = nullptr;
    TMenuItem* CountUp1 = nullptr;
    TMenuItem* CountDown1 = nullptr;
    components::TTitlebar* Titlebar1 = nullptr;

    Clock& TheClock() { return *FClock; }
    HWND Hint() const { return FHint; }

    void Show(int how);
    // Opens PopupMenu1 at the centre of the display (the keyboard's way).
    void PopupAtCentre();

    void FormCreate(platform::TObject* Sender);
    void Label1Click(platform::TObject* Sender);
    void SVATimer1Timer(platform::TObject* Sender);
    void Showwindow1Click(platform::TObject* Sender);
    void ResetTimer1Click(platform::TObject* Sender);
    void CountUp1Click(platform::TObject* Sender);
    void CountDown1Click(platform::TObject* Sender);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Adapters;

    void CreateLabel(int dpi);
    void CreateMenu();
    void CreateHint();
    TMenuItem* AddEntry(const wchar_t* caption, bool radio, void (TForm2::*handler)(platform::TObject*));
    bool OnKey(WPARAM vk, LPARAM lParam);
    // Ends the tick source, waiting for its worker.
    void StopTicks();

    std::unique_ptr<Adapters> FAdapters;
    std::unique_ptr<Clock> FClock;
    HWND FHint = nullptr;
    // The key whose release belongs to a key press this window answered.
    WPARAM FAnsweredKey = 0;
    ShowWindowCommand FShowWindow;
};

}  // namespace countdown
