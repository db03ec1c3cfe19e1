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
// Threading: main thread only.
#pragma once

#include <QMargins>
#include <QWidget>

#include <cstdint>

#include "platform/Form.h"

namespace countdown {

class QtForm : public QWidget, public platform::TForm {
public:
    explicit QtForm(platform::TComponent* AOwner = nullptr);

    static Qt::WindowFlags FlagsFor(std::uint32_t style);

    // The client rectangle a style gives to an outer rectangle, as this
    // form counts decorations.
    QMargins DecorationsFor(std::uint32_t style) const;

protected:
    void DoCreateWindow(std::uint32_t style) override;
    void DoApplyStyle(std::uint32_t style) override;
    int DoOuterWidth() const override;
    void DoSetOuterWidth(int value) override;
    int DoOuterHeight() const override;
    void DoSetOuterHeight(int value) override;
    void DoRepaint() override;
    int DoCaptionHeight() const override;

private:
    // Takes the real decorations of a titled window when the desktop reports them.
    void LearnDecorations() const;
    QMargins Decorations() const { return DecorationsFor(FAppliedStyle); }

    std::uint32_t FAppliedStyle = 0;
    mutable QMargins FTitled;
    mutable bool FTitledKnown = false;
};

}  // namespace countdown
