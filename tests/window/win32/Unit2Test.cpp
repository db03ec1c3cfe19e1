// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The main window on the real window system, in process: the menu's check
// marks as the system keeps them, an exception from a handler shown in the
// system's message box while the clock ticks on, and the display following
// the client area when the window is resized.
#include "tests/support/win32/MainWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "clock/Design.h"
#include "clock/ErrorBox.h"
#include "platform/Thread.h"
#include "platform/win32/WideText.h"
#include "window/win32/Application.h"
#include "window/win32/Scaling.h"
#include "window/win32/Unit2.h"

namespace countdown {
namespace {

using std::chrono::milliseconds;
using testsupport::MainWindowTest;
using testsupport::PumpUntil;

// ---- The menu's check marks ------------------------------------------------

// One entry as the system's menu has it.
struct EntryState {
    bool checked;
    bool radio;
};

EntryState StateOf(HMENU menu, const TMenuItem* entry) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    EXPECT_TRUE(GetMenuItemInfoW(menu, entry->Command(), FALSE, &info));
    return {(info.fState & MFS_CHECKED) != 0, (info.fType & MFT_RADIOCHECK) != 0};
}

using MainWindowMenuTest = MainWindowTest;

// Count Down is checked from the start; choosing one of the pair moves the
// mark to it, choosing it again leaves it there, and neither "Show Window"
// nor "Reset Timer" ever carries one or moves it.
TEST_F(MainWindowMenuTest, CheckMarksFollowTheChosenDirection) {
    const HMENU menu = form->PopupMenu1->Handle();
    const struct {
        const char* name;
        const TMenuItem* chosen;  // nullptr: the window as made
        bool up;                  // Count Up checked, Count Down not; else the other way
    } steps[] = {
        {"at start", nullptr, false},
        {"Count Up", form->CountUp1, true},
        {"Count Up again", form->CountUp1, true},
        {"Show Window (frame away)", form->Showwindow1, true},
        {"Show Window (frame back)", form->Showwindow1, true},
        {"Reset Timer", form->ResetTimer1, true},
        {"Count Down", form->CountDown1, false},
        {"Count Down again", form->CountDown1, false},
        {"Reset Timer while counting down", form->ResetTimer1, false},
    };
    for (const auto& step : steps) {
        if (step.chosen) Command(step.chosen);
        EXPECT_EQ(StateOf(menu, form->CountUp1).checked, step.up) << "Count Up, after " << step.name;
        EXPECT_EQ(StateOf(menu, form->CountDown1).checked, !step.up) << "Count Down, after " << step.name;
        EXPECT_FALSE(StateOf(menu, form->Showwindow1).checked) << "Show Window, after " << step.name;
        EXPECT_FALSE(StateOf(menu, form->ResetTimer1).checked) << "Reset Timer, after " << step.name;
    }
    // The pair is a radio group as the system sees it; the others are plain.
    EXPECT_TRUE(StateOf(menu, form->CountUp1).radio);
    EXPECT_TRUE(StateOf(menu, form->CountDown1).radio);
    EXPECT_FALSE(StateOf(menu, form->Showwindow1).radio);
    EXPECT_FALSE(StateOf(menu, form->ResetTimer1).radio);
    // The marks went with the clock's direction: counting down, reset.
    EXPECT_EQ(Shown(), L"00 : 16 : 40");
}

// ---- An exception that leaves a handler ---------------------------------

// A window whose "Count Up" fails as a thread error would.
class FailingForm : public TForm2 {
public:
    using TForm2::TForm2;
    void CountUp1Click(platform::TObject*) override { throw platform::EThread("Thread Error: Access is denied (5)"); }
};

// What a box of this process's, titled `title`, showed; read from another
// thread while the box runs its own loop on the main thread.
struct BoxSeen {
    std::wstring text;
    bool icon = false;
};

BOOL CALLBACK ReadBoxPart(HWND child, LPARAM seen) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
    auto& box = *reinterpret_cast<BoxSeen*>(seen);
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        box.icon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
    } else if (const int n = GetWindowTextLengthW(child); n > 0) {
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(child, text.data(), n + 1)));
        box.text = text;
    }
    return TRUE;
}

// The message box titled `title` of this thread's process, or nullptr.
HWND FindBox(const std::wstring& title) {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", title.c_str())) != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(box, &pid);
        if (pid == GetCurrentProcessId()) return box;
    }
    return nullptr;
}

using MainWindowErrorTest = MainWindowTest;

// The error box is the system's message box, titled with the application's
// title and saying what the exception said; the clock ticks while it is up
// and after it is closed, and the failed command changed nothing.
TEST_F(MainWindowErrorTest, AnExceptionFromAHandlerShowsTheErrorBoxAndTheClockTicksOn) {
    // The system's box in place of the fixture's collector, for this test
    // only: a box nobody closes would hold the tests after it.
    struct BoxForThisTest {
        BoxForThisTest() {
            SetErrorPresenter({});
            UseMessageBoxForErrors();
        }
        ~BoxForThisTest() { SetErrorBox({}); }
    } box;
    Open<FailingForm>();
    form->Show(SW_SHOWNORMAL);
    Click();
    ASSERT_TRUE(Ticks(1)) << "the clock does not run";

    const std::wstring title = platform::win32::Utf8ToWide(ApplicationTitle());
    std::atomic<bool> boxShown{false}, boxClosed{false};
    std::atomic<int> ticksDuringBox{0};
    BoxSeen seen;
    const HWND label = form->Label1->Handle();
    // The main thread sits in the box's own loop until this thread closes it.
    std::thread watcher([&] {
        HWND box = nullptr;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(box = FindBox(title)) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(milliseconds(20));
        if (!box) return;
        EnumChildWindows(box, ReadBoxPart, reinterpret_cast<LPARAM>(&seen));
        boxShown = true;
        // The display, read through the main thread's box loop, changes on.
        auto read = [label] {
            wchar_t text[64] = {};
            GetWindowTextW(label, text, 64);
            return std::wstring(text);
        };
        std::wstring last = read();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ticksDuringBox < 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(milliseconds(50));
            if (const std::wstring now = read(); now != last) {
                last = now;
                ++ticksDuringBox;
            }
        }
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        boxClosed = true;
    });
    PostMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(form->CountUp1->Command(), 0), 0);
    const bool closed = PumpUntil([&] { return boxClosed.load() && !FindBox(title); }, milliseconds(30000));
    watcher.join();

    ASSERT_TRUE(boxShown) << "no box titled \"" << ApplicationTitle() << "\"";
    EXPECT_TRUE(closed) << "the box did not close";
    EXPECT_EQ(platform::win32::WideToUtf8(seen.text), "Thread Error: Access is denied (5)");
    EXPECT_TRUE(seen.icon) << "the box shows no icon";
    EXPECT_EQ(ticksDuringBox, 2) << "the clock stood still while the box was up";
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_TRUE(Ticks(2)) << "the clock does not tick after the box";
    // The failed command left the direction as it was: the count still falls.
    EXPECT_TRUE(form->CountDown1->Checked());
    EXPECT_LT(Shown(), L"00 : 16 : 37");
}

// ---- The display follows the client area --------------------------------

// The display's pixels: where the text was drawn (anything but the
// background), as a rectangle in the display's client coordinates; empty
// when all is background.
struct Drawn {
    RECT text{};
    int width = 0;
    int height = 0;
};

Drawn ReadDisplay(HWND label) {
    UpdateWindow(label);  // what the resize left to paint, and no more
    RECT r{};
    GetClientRect(label, &r);
    Drawn out;
    out.width = r.right;
    out.height = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(label);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        ADD_FAILURE() << "no bitmap of " << r.right << "x" << r.bottom;
        DeleteDC(mem);
        ReleaseDC(label, screen);
        return out;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixel = static_cast<const DWORD*>(bits);
    // The background as a DIB pixel: 0x00RRGGBB.
    const DWORD background = (GetRValue(kFormColor) << 16) | (GetGValue(kFormColor) << 8) | GetBValue(kFormColor);
    RECT text{r.right, r.bottom, 0, 0};
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if ((pixel[y * r.right + x] & 0xFFFFFF) != background) {
                text.left = std::min<LONG>(text.left, x);
                text.top = std::min<LONG>(text.top, y);
                text.right = std::max<LONG>(text.right, x + 1);
                text.bottom = std::max<LONG>(text.bottom, y + 1);
            }
    if (text.right > text.left) out.text = text;
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(label, screen);
    return out;
}

using MainWindowSizeTest = MainWindowTest;

// However the window is sized, the display covers exactly the client area
// and the time is drawn in the middle of it (cut at both sides when the
// window is narrower than the text).
TEST_F(MainWindowSizeTest, TheDisplayFollowsTheClientAreaAndKeepsTheTimeCentred) {
    form->Show(SW_SHOWNOACTIVATE);
    const HWND label = form->Label1->Handle();
    const struct {
        const char* name;
        int width;
        int height;
    } sizes[] = {
        {"wider and taller", 1000, 400},
        {"narrow and tall", 300, 500},
        {"narrower than the time", 120, 40},
        {"odd sizes", 517, 211},
        {"back to the design", kDesignClientWidth, kDesignClientHeight},
    };
    // Where the glyphs' ink sits in the text's cell is the face's own; it
    // is the same at every size when the cell is centred.
    std::optional<LONG> inkOffset;
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        form->SetClientSize(size.width, size.height);
        PumpUntil([] { return false; }, milliseconds(100));  // let the paints through
        // The system may hold the window to a smallest size of its own.
        RECT client{}, shown{};
        GetClientRect(form->Handle(), &client);
        EXPECT_GE(client.right, size.width);
        EXPECT_EQ(client.bottom, size.height);
        GetWindowRect(label, &shown);
        MapWindowPoints(HWND_DESKTOP, form->Handle(), reinterpret_cast<POINT*>(&shown), 2);
        EXPECT_EQ(shown.left, 0);
        EXPECT_EQ(shown.top, 0);
        EXPECT_EQ(shown.right, client.right);
        EXPECT_EQ(shown.bottom, client.bottom);

        const Drawn drawn = ReadDisplay(label);
        ASSERT_GT(drawn.text.right, drawn.text.left) << "no time drawn at " << drawn.width << "x" << drawn.height;
        // Twice the offset of the ink's centre from the display's.
        const LONG dx = drawn.text.left + drawn.text.right - drawn.width;
        const LONG dy = drawn.text.top + drawn.text.bottom - drawn.height;
        EXPECT_LE(std::abs(dx), 4) << "text from x=" << drawn.text.left << " to " << drawn.text.right << " in "
                                   << drawn.width;
        if (!inkOffset) inkOffset = dy;
        EXPECT_LE(std::abs(dy - *inkOffset), 2)
            << "text from y=" << drawn.text.top << " to " << drawn.text.bottom << " in " << drawn.height;
    }
}

// A move to a screen of another density (WM_DPICHANGED): the digits are
// drawn at the new density, still from the size in points the settings
// gave (a reset keeps them there). The window keeps the position the
// system suggests and takes the size a start at that density gives: the
// system's rectangle scales the old size by the ratio of the densities,
// which the form font's text height does not follow (at 144 dpi, about 1221
// against 1315 pixels wide). Maximised, it takes the system's rectangle. A
// message without a rectangle or a density moves and rescales nothing.
TEST_F(MainWindowSizeTest, ANewScreenDensityRescalesTheDigitsAndSizesTheWindowAsAStartThere) {
    form->Show(SW_SHOWNOACTIVATE);
    const int dpi = form->Label1->Dpi();
    const int pixels = form->Label1->FontPixels();
    ASSERT_GT(pixels, 0);
    RECT before{};
    GetWindowRect(form->Handle(), &before);

    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), 0);
    SendMessageW(form->Handle(), WM_DPICHANGED, 0, 0);
    RECT unmoved{};
    GetWindowRect(form->Handle(), &unmoved);
    EXPECT_TRUE(EqualRect(&unmoved, &before));
    EXPECT_EQ(form->Label1->FontPixels(), pixels);

    // What the system suggests, and what a start at that density gives (a
    // window that fits the virtual screen: Wine holds a window to it).
    const int moved = MulDiv(dpi, 5, 4);
    const RECT suggested{before.left + 10, before.top + 20, before.left + 10 + MulDiv(before.right - before.left, 5, 4),
                         before.top + 20 + MulDiv(before.bottom - before.top, 5, 4)};
    const RECT start = OuterRectFor(ClientSizeAt(moved), static_cast<DWORD>(GetWindowLongW(form->Handle(), GWL_STYLE)),
                                    static_cast<DWORD>(GetWindowLongW(form->Handle(), GWL_EXSTYLE)), moved);
    ASSERT_NE(start.right - start.left, suggested.right - suggested.left) << "the two sizings agree at " << moved;
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(moved, moved), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form->Label1->Dpi(), moved);
    EXPECT_NEAR(form->Label1->FontPixels(), MulDiv(pixels, 5, 4), 1);
    RECT now{};
    GetWindowRect(form->Handle(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    EXPECT_EQ(now.right - now.left, start.right - start.left)
        << "the system suggested " << suggested.right - suggested.left;
    EXPECT_EQ(now.bottom - now.top, start.bottom - start.top)
        << "the system suggested " << suggested.bottom - suggested.top;
    RECT client{}, label{};
    GetClientRect(form->Handle(), &client);
    GetClientRect(form->Label1->Handle(), &label);
    EXPECT_EQ(label.right, client.right);
    EXPECT_EQ(label.bottom, client.bottom);

    Command(form->ResetTimer1);
    EXPECT_NEAR(form->Label1->FontPixels(), MulDiv(pixels, 5, 4), 1);

    ShowWindow(form->Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(form->Handle()));
    RECT whole{};
    GetWindowRect(form->Handle(), &whole);
    const RECT screen{whole.left, whole.top, whole.left + MulDiv(whole.right - whole.left, 4, 5),
                      whole.top + MulDiv(whole.bottom - whole.top, 4, 5)};
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&screen));
    GetWindowRect(form->Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &screen)) << "maximised: " << now.right - now.left << "x" << now.bottom - now.top;
}

}  // namespace
}  // namespace countdown
