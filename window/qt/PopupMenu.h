// TPopupMenu: the window's right-click menu, a QMenu that can hold back the
// input that closes it until its last picture is on the screen. The hold is
// a workaround, on only where FrameWait::NeededOnThisPlatform() (Wayland
// under Qt 6.5; window/qt/FrameWait.h names the crash it keeps away and the
// upstream fix); elsewhere the menu is a plain QMenu.
//
// With the hold on, each paint starts a FrameWait; until it ends, presses,
// releases and keys wait, with every input event behind them, and they are
// then replayed in order. When a replayed event closes the menu, the keys,
// clicks and moves held behind it go on, in order, to the window they would
// have reached once the menu had gone: keys to the focus window (else the
// window of the menu's parent), the pointer to the window under it; the
// rest (the pointer leaving the menu, ...) is dropped. A menu closed any
// other way meanwhile drops what it holds.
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

    // Whether input waits for a picture to reach the screen.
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
