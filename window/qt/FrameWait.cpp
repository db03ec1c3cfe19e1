#include "window/qt/FrameWait.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace countdown {

FrameWait::FrameWait(QWidget& widget, std::function<void()> presented)
    : FWidget(widget), FPresented(std::move(presented)) {
    FDue.setSingleShot(true);
    connect(&FDue, &QTimer::timeout, this, [this] { FPresented(); });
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
    FUpdateAsked = true;
    FDue.start(kLongest);
    window->requestUpdate();
}

void FrameWait::Cancel() { FDue.stop(); }

// An update asked for before a Cancel() may still come; it ends here too.
bool FrameWait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWatched && event->type() == QEvent::UpdateRequest && FUpdateAsked) {
        FUpdateAsked = false;
        if (FDue.isActive()) FDue.start(kSettle);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace countdown
