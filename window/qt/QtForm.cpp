#include "window/qt/QtForm.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace countdown {

using namespace platform;

namespace {

bool HasCaption(std::uint32_t style) { return (style & WS_CAPTION) == WS_CAPTION; }

bool HasFrame(std::uint32_t style) {
    return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME)) != 0;
}

// Qt's X11 back end draws no frame for a window without a title bar.
bool UntitledFramesAreBare() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

QtForm::QtForm(TComponent* AOwner) : QWidget(nullptr), TForm(AOwner) { HandleNeeded(); }

Qt::WindowFlags QtForm::FlagsFor(std::uint32_t style) {
    Qt::WindowFlags flags = Qt::Window;
    if (!HasCaption(style) && !HasFrame(style)) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint;
    if (!HasCaption(style)) return flags;
    flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

void QtForm::LearnDecorations() const {
    if (!HasCaption(FAppliedStyle) || !isVisible() || windowHandle() == nullptr) return;
    const QMargins real = windowHandle()->frameMargins();
    // A title bar makes the top edge thicker than the sides; anything else
    // is a report from before the window got its title bar.
    if (real.top() > real.left()) {
        FTitled = real;
        FTitledKnown = true;
    }
}

QMargins QtForm::DecorationsFor(std::uint32_t style) const {
    LearnDecorations();
    const QMargins titled = FTitledKnown ? FTitled : QMargins(0, DoCaptionHeight(), 0, 0);
    if (HasCaption(style)) return titled;
    if (!HasFrame(style) || UntitledFramesAreBare()) return {};
    return {titled.left(), titled.left(), titled.right(), titled.bottom()};
}

void QtForm::DoCreateWindow(std::uint32_t style) {
    FAppliedStyle = style;
    setWindowFlags(FlagsFor(style));
}

void QtForm::DoApplyStyle(std::uint32_t style) {
    const QRect outer = geometry().marginsAdded(Decorations());
    FAppliedStyle = style;
    const Qt::WindowFlags flags = FlagsFor(style);
    if (QWindow* window = windowHandle()) {
        // Restyle the live window in place; QWidget::setWindowFlags would
        // hide it and map it anew.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    const QRect client = outer.marginsRemoved(Decorations());
    if (isVisible())
        setGeometry(client);
    else
        resize(client.size());
}

int QtForm::DoOuterWidth() const {
    const QMargins m = Decorations();
    return width() + m.left() + m.right();
}

void QtForm::DoSetOuterWidth(int value) {
    const QMargins m = Decorations();
    resize(std::max(1, value - m.left() - m.right()), height());
}

int QtForm::DoOuterHeight() const {
    const QMargins m = Decorations();
    return height() + m.top() + m.bottom();
}

void QtForm::DoSetOuterHeight(int value) {
    const QMargins m = Decorations();
    resize(width(), std::max(1, value - m.top() - m.bottom()));
}

void QtForm::DoRepaint() { repaint(); }

int QtForm::DoCaptionHeight() const {
    LearnDecorations();
    if (FTitledKnown) return FTitled.top() - FTitled.left();
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

}  // namespace countdown
