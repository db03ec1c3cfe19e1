// The program's one window: a black form whose whole client area is the
// time display Label1, a right-click menu PopupMenu1, the tick source
// SVATimer1 and the title-bar toggle Titlebar1. Every user action goes to an
// operation of the clock, except "Show Window", which goes to the
// ShowWindowCommand every window shares.
//
// Threading: main thread only. SVATimer1 reaches the window only through its
// hand-off to the main thread. The form must live inside a running
// HandOffPump (window/qt/Application.h) for ticks to arrive.
//
// Hazards:
// - Handlers run inside Guarded(): an exception that escapes one shows the
//   error box and the program carries on.
// - The window ends SVATimer1 (and waits for its worker) before anything
//   else of it goes, so no tick reaches a half-destroyed clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "window/Clock.h"
#include "window/Design.h"
#include "window/Settings.h"
#include "window/ShowWindow.h"
#include "window/qt/DisplayLabel.h"
#include "window/qt/QtForm.h"

class QAction;
class QActionGroup;
class QMenu;

namespace components {
class TSVATimer;
class TTitlebar;
}  // namespace components

namespace countdown {

class TForm2 : public QtForm {
public:
    // settingsPath: the settings file read at every reset; by default the
    // one beside the executable.
    explicit TForm2(std::string settingsPath = SettingsPath());
    ~TForm2() override;

    TDisplayLabel* Label1 = nullptr;
    components::TSVATimer* SVATimer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Showwindow1 = nullptr;
    QAction* ResetTimer1 = nullptr;
    QAction* CountUp1 = nullptr;
    QAction* CountDown1 = nullptr;
    components::TTitlebar* Titlebar1 = nullptr;

    Clock& TheClock() { return *FClock; }

    // Event handlers. All but FormCreate are bound through virtual calls, so
    // a derived window can replace them.
    void FormCreate(platform::TObject* Sender);
    virtual void Label1Click(platform::TObject* Sender);
    virtual void SVATimer1Timer(platform::TObject* Sender);
    virtual void Showwindow1Click(platform::TObject* Sender);
    virtual void ResetTimer1Click(platform::TObject* Sender);
    virtual void CountUp1Click(platform::TObject* Sender);
    virtual void CountDown1Click(platform::TObject* Sender);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Space, Return and Enter start or pause through Label1Click; the Menu
    // key and Shift+F10 open PopupMenu1 at the centre of the display.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Adapters;

    void CreateLabel();
    void CreateMenu();
    // Opens PopupMenu1 with its corner at a point of Label1.
    void PopupMenu1At(const QPoint& labelPoint);
    QAction* AddEntry(const char* name, const char* caption, void (TForm2::*handler)(platform::TObject*));

    // The clock's view of Label1, SVATimer1, CountUp1 and CountDown1.
    std::unique_ptr<Adapters> FAdapters;
    std::unique_ptr<Clock> FClock;
    ShowWindowCommand FShowWindow;
    // The last key released, and when (the platform's event time; 0 when it
    // gives none). X11 may hand a held key's repeats over as a release and a
    // press of the same time that Qt does not always mark as auto-repeat.
    int FReleasedKey = 0;
    std::uint64_t FReleasedAt = 0;
};

}  // namespace countdown
