// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/QtForm.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QStyle>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>

namespace countdown {

using namespace platform;

namespace {

bool HasFrame(std::uint32_t style) { return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME)) != 0; }

// Qt's X11 back end draws no frame for a window without a title bar.
bool UntitledFramesAreBare() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

// Closes the form when the X server reports its window destroyed. Qt's own
// destruction of the window clears the form's window id first, so only a
// destruction by somebody else matches.
class QtForm::DestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit DestroyWatch(QtForm& form) : FForm(form) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~DestroyWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        const WId id = FForm.internalWinId();
        if (id == 0 || destroyed->window != id) return false;
        QMetaObject::invokeMethod(&FForm, &QWidget::close, Qt::QueuedConnection);
        return false;
    }

private:
    QtForm& FForm;
};

QtForm::QtForm(TComponent* AOwner, bool waitFramesOnClose, FrameTiming closeWait) : QWidget(nullptr), TForm(AOwner) {
    HandleNeeded();
    // Workaround for Qt's Wayland crash below 6.4.3 (window/qt/FrameWait.h).
    if (waitFramesOnClose)
        FCloseWait = std::make_unique<FrameWait>(
            *this, [this] { CloseNow(); }, closeWait);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) FDestroyWatch = std::make_unique<DestroyWatch>(*this);
}

QtForm::~QtForm() = default;

void QtForm::closeEvent(QCloseEvent* event) {
    if (!FCloseWait || FClosingNow || !isVisible() || !windowHandle()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (!FCloseWait->Waiting()) FCloseWait->Start();
}

void QtForm::CloseNow() {
    FClosingNow = true;
    close();
    FClosingNow = false;
}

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
    } else if (real.isNull() && !FTitledKnown && windowHandle()->isExposed()) {
        FFrameless = true;
    }
}

QMargins QtForm::DecorationsFor(std::uint32_t style) const {
    LearnDecorations();
    const QMargins titled = FTitledKnown ? FTitled : FFrameless ? QMargins() : QMargins(0, DoCaptionHeight(), 0, 0);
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
    if (DoIsMaximized()) return;  // the desktop keeps its area
    const QRect client = outer.marginsRemoved(Decorations());
    if (isVisible())
        setGeometry(client);
    else
        resize(client.size());
}

platform::TForm::TOuterSize QtForm::DoOuterSize() const {
    const QMargins m = Decorations();
    return {width() + m.left() + m.right(), height() + m.top() + m.bottom()};
}

void QtForm::DoSetOuterSize(int outerWidth, int outerHeight) {
    const QMargins m = Decorations();
    resize(std::max(1, outerWidth - m.left() - m.right()), std::max(1, outerHeight - m.top() - m.bottom()));
}

void QtForm::DoRepaint() { repaint(); }

int QtForm::DoCaptionHeight() const {
    LearnDecorations();
    if (FTitledKnown) return FTitled.top() - FTitled.left();
    if (FFrameless) return 0;
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

bool QtForm::DoIsMaximized() const { return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0; }

}  // namespace countdown
