// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/FrameWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStringView>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <utility>

namespace countdown {

// Sees every paint of the application, before any other filter does, and
// tells of those of one window's widgets.
class FrameWait::PaintWatch : public QObject {
    Q_OBJECT

public:
    PaintWatch(const QWidget& window, std::function<void()> painted) : FWindow(window), FPainted(std::move(painted)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &FWindow)
            FPainted();
        return false;
    }

private:
    const QWidget& FWindow;
    std::function<void()> FPainted;
};

FrameWait::FrameWait(QWidget& widget, std::function<void()> presented, FrameTiming timing)
    : FWidget(widget), FPresented(std::move(presented)), FTiming(timing) {
    FDue.setSingleShot(true);
    FDue.setTimerType(Qt::PreciseTimer);
    connect(&FDue, &QTimer::timeout, this, [this] {
        WatchPaints(false);
        FPresented();
    });
}

FrameWait::~FrameWait() = default;

bool FrameWaitNeeded(QStringView qtVersion, QStringView platformName) {
    if (!platformName.startsWith(QLatin1String("wayland"))) return false;
    const QVersionNumber version = QVersionNumber::fromString(qtVersion);
    // Unreadable: the wait, which is safe with any Qt.
    if (version.segmentCount() < 2) return true;
    // The first release with the fix (docs/departures.md).
    return version < QVersionNumber(6, 4, 3);
}

bool FrameWait::NeededOnThisPlatform() {
    return FrameWaitNeeded(QString::fromLatin1(qVersion()), QGuiApplication::platformName());
}

void FrameWait::Start() {
    QWindow* window = FWidget.windowHandle();
    if (!window) return;
    if (FWatched != window) {
        if (FWatched) FWatched->removeEventFilter(this);
        FWatched = window;
        window->installEventFilter(this);
        FUpdateAsked = false;
    }
    if (!Waiting()) {
        // An update asked for by an earlier wait may never come (a window
        // hidden meanwhile): this wait asks anew.
        FUpdateAsked = false;
        WatchPaints(true);
    }
    FrameSent();
}

void FrameWait::Cancel() {
    FDue.stop();
    WatchPaints(false);
}

void FrameWait::WatchPaints(bool on) {
    if (!on)
        FPaints.reset();
    else if (!FPaints)
        FPaints = std::make_unique<PaintWatch>(*FWidget.window(), [this] { FrameSent(); });
}

void FrameWait::FrameSent() {
    ++FFramesSent;
    FDue.start(FTiming.longest);
    if (FAskQueued) return;
    FAskQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FAskQueued = false;
            Ask();
        },
        Qt::QueuedConnection);
}

void FrameWait::Ask() {
    // An update already asked for is asked again when it comes (eventFilter).
    if (!Waiting() || !FWatched || FUpdateAsked) return;
    FUpdateAsked = true;
    FAskedAt = FFramesSent;
    FWatched->requestUpdate();
}

bool FrameWait::eventFilter(QObject* watched, QEvent* event) {
    // An update asked for before a Cancel() may still come; it ends here too.
    if (watched == FWatched && event->type() == QEvent::UpdateRequest && FUpdateAsked) {
        FUpdateAsked = false;
        if (!Waiting()) return true;
        if (FAskedAt == FFramesSent)
            FDue.start(FTiming.settle);
        else if (!FAskQueued)
            Ask();  // a frame went out after the request: its reply is the one to wait for
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace countdown

// moc's output for PaintWatch, the class of this file's own.
#include "FrameWait.moc"
