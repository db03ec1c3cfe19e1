// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TPopupMenu: the window's right-click menu, a QMenu. Where
// FrameWait::NeededOnThisPlatform() (Wayland under Qt below 6.4.3,
// window/qt/FrameWait.h) it holds back the input that closes it until the
// compositor has replied to its last frame; elsewhere it is a plain QMenu.
//
// While it holds input, each paint starts a FrameWait; presses, releases and
// keys, and every input event after them, are queued and replayed in order
// when the wait ends. What was queued behind an event that closes the menu
// goes on to the window it would have reached had the menu gone: keys to
// the focus window (else the parent's), pointer events to the window under
// the pointer; the rest is dropped, as is everything queued when the menu
// closes any other way. Replayed events pass through event() again and are
// not held twice (FReplaying).
//
// Usage:
//   auto* menu = new TPopupMenu(form, FrameWait::NeededOnThisPlatform());
//   menu->popup(at);
//
// Threading: main thread only.
#pragma once

#include <QMenu>

#include <memory>
#include <vector>

#include "window/qt/FrameWait.h"

namespace countdown {

class TPopupMenu : public QMenu {
    Q_OBJECT

public:
    TPopupMenu(QWidget* parent, bool holdInput, FrameTiming timing = {});

    // Whether input waits for the compositor's reply to the menu's last frame.
    bool HoldingInput() const { return FFrames.Waiting(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static bool ClosesMenu(const QEvent& event);
    void Replay();
    // Hands what is held to the windows it would have reached.
    void PassOn();
    // Where keys go once the menu has gone; nullptr for nowhere.
    QWindow* KeyWindow() const;

    const bool FHoldInput;
    bool FReplaying = false;
    std::vector<std::unique_ptr<QEvent>> FHeld;
    FrameWait FFrames;
};

}  // namespace countdown
