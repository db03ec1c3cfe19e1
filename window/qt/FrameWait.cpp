#include "window/qt/FrameWait.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace countdown {

FrameWait::FrameWait(QWidget& widget, std::function<void()> presented)
    : FWidget(widget), FPresented(std::move(presented)) {
    FLongest.setSingleShot(true);
    FLongest.setInterval(kLongest);
    connect(&FLongest, &QTimer::timeout, this, [this] { Presented(); });
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettle);
    connect(&FSettle, &QTimer::timeout, this, [this] { Presented(); });
}

bool FrameWait::NeededOnThisPlatform() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void FrameWait::Start() {
    QWindow* window = FWidget.windowHandle();
    if (!window) return;
    if (FWatched != window) {
        if (FWatched) FWatched->removeEventFilter(this);
        FWatched = window;
        window->installEventFilter(this);
    }
    FWaiting = true;
    FUpdateAsked = true;
    FSettle.stop();
    FLongest.start();
    window->requestUpdate();
}

void FrameWait::Cancel() {
    FWaiting = false;
    FLongest.stop();
    FSettle.stop();
}

// An update asked for before a Cancel() may still come; it ends here too.
bool FrameWait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWatched && event->type() == QEvent::UpdateRequest && FUpdateAsked) {
        FUpdateAsked = false;
        if (FWaiting) {
            FLongest.stop();
            FSettle.start();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void FrameWait::Presented() {
    Cancel();
    FPresented();
}

}  // namespace countdown
