// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// QtForm: platform::TForm over a Qt top-level widget.
//
// The style word maps onto Qt window flags: both caption bits give a title
// bar (with the system menu, minimise and maximise buttons its bits ask
// for); border, dialog-frame and sizing-frame bits without a caption ask
// for a frame without a title bar (Qt::CustomizeWindowHint without
// Qt::WindowTitleHint; X11 window managers get no decorations at all for
// that); no frame bit at all gives a frameless window.
//
// Geometry follows the style word's rules: a style change keeps the outer
// rectangle, and the outer size is the client size plus the decorations the
// current style asks for. The decorations of a titled window are read from
// the running desktop whenever it reports them (X11 window managers do so
// shortly after mapping or restyling the window); until then the title bar
// counts as one caption height and the frame as nothing.
//
// A titled window that is shown and exposed while the desktop reports no
// decorations at all has no frame (an X11 display without a window manager,
// say): its title bar then counts as nothing, and the caption height reads 0,
// so taking the frame away moves and resizes nothing.
//
// Maximised or full-screen windows keep their area through a style change;
// the desktop sets it.
//
// On Wayland under Qt below 6.4.3 a close waits for the compositor's reply
// to the window's last frame (its frame callback), including a frame a tick
// commits while the close waits: a workaround (window/qt/FrameWait.h) for
// Qt 6.4.2's crash on a window hidden while that reply is being handled.
//
// On X11 a window destroyed by another client (xdotool windowclose, xkill -id)
// closes the form, as the window manager's close would; the program does not
// run on without a window.
//
// Threading: main thread only.
#pragma once

#include <QMargins>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "platform/Form.h"
#include "window/qt/FrameWait.h"

namespace countdown {

class QtForm : public QWidget, public platform::TForm {
    Q_OBJECT

public:
    // waitFramesOnClose: closing waits for the compositor's reply to the
    // window's last frame, for as long as closeWait says; by default where the running
    // Qt and platform need the workaround (FrameWaitNeeded).
    explicit QtForm(platform::TComponent* AOwner = nullptr, bool waitFramesOnClose = FrameWait::NeededOnThisPlatform(),
                    FrameTiming closeWait = {});
    ~QtForm() override;

    static Qt::WindowFlags FlagsFor(std::uint32_t style);

    // The client rectangle a style gives to an outer rectangle, as this
    // form counts decorations.
    QMargins DecorationsFor(std::uint32_t style) const;

protected:
    void DoCreateWindow(std::uint32_t style) override;
    void DoApplyStyle(std::uint32_t style) override;
    TOuterSize DoOuterSize() const override;
    void DoSetOuterSize(int width, int height) override;
    void DoRepaint() override;
    int DoCaptionHeight() const override;
    bool DoIsMaximized() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Takes the real decorations of a titled window when the desktop reports them.
    void LearnDecorations() const;
    QMargins Decorations() const { return DecorationsFor(FAppliedStyle); }
    // Closes at once, the wait for the last frame's reply over.
    void CloseNow();

    std::uint32_t FAppliedStyle = 0;
    mutable QMargins FTitled;
    mutable bool FTitledKnown = false;
    mutable bool FFrameless = false;  // exposed with a title bar, and no decorations
    std::unique_ptr<FrameWait> FCloseWait;
    bool FClosingNow = false;
    class DestroyWatch;
    std::unique_ptr<DestroyWatch> FDestroyWatch;
};

}  // namespace countdown
