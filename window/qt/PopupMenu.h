// TPopupMenu: the window's right-click menu, a QMenu that can hold back the
// input that closes it until its last picture is on the screen.
//
// Hazard: Qt 6.4's Wayland client tears a popup's surface down on the main
// thread (on hide) while its frame thread may be answering the popup's last
// frame request. Both then destroy the same wl_callback, and the process
// aborts in libwayland ("wl_proxy_unref: Assertion `proxy->refcount > 0'
// failed"). A click or key that closes the menu within a frame of the
// highlight it follows (a quick hand, a test driver) opens that window.
// With the hold on, the menu asks for an update after each paint; Qt
// delivers it only once the compositor has answered the frame. Until then
// presses, releases and keys wait, and they are then replayed in order. A
// compositor that does not answer (a menu it does not draw) frees them after
// kFrameWait all the same.
//
// Usage:
//   auto* menu = new TPopupMenu(form, TPopupMenu::HoldsInputOnThisPlatform());
//   menu->popup(at);
//
// Threading: main thread only.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class QWindow;

namespace countdown {

class TPopupMenu : public QMenu {
public:
    // The longest the menu waits for the compositor's answer.
    static constexpr std::chrono::milliseconds kFrameWait{100};

    TPopupMenu(QWidget* parent, bool holdInput);

    // Whether the platform the application runs on needs the hold (Wayland).
    static bool HoldsInputOnThisPlatform();

    // Whether input waits for a picture to reach the screen.
    bool HoldingInput() const { return FFramePending; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static bool ClosesMenu(const QEvent& event);
    void WatchFrames();
    void FramePresented();

    const bool FHoldInput;
    bool FFramePending = false;
    bool FUpdateAsked = false;
    bool FReplaying = false;
    QPointer<QWindow> FWatched;
    std::vector<std::unique_ptr<QEvent>> FHeld;
    QTimer FFrameWait;
};

}  // namespace countdown
