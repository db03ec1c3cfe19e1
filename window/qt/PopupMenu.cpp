#include "window/qt/PopupMenu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace countdown {

TPopupMenu::TPopupMenu(QWidget* parent, bool holdInput) : QMenu(parent), FHoldInput(holdInput) {
    FFrameWait.setSingleShot(true);
    FFrameWait.setInterval(kFrameWait);
    connect(&FFrameWait, &QTimer::timeout, this, [this] { FramePresented(); });
}

bool TPopupMenu::HoldsInputOnThisPlatform() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool TPopupMenu::ClosesMenu(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

bool TPopupMenu::event(QEvent* event) {
    // Held input keeps its order: once an event waits, every one after it
    // waits behind it (a leave that overtook a held release would take the
    // highlight, and the choice with it).
    const bool behind = !FHeld.empty() && (event->isInputEvent() || event->type() == QEvent::Leave);
    if (!FReplaying && ((FFramePending && ClosesMenu(*event)) || behind)) {
        FHeld.emplace_back(event->clone());
        event->accept();
        return true;
    }
    return QMenu::event(event);
}

void TPopupMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    if (FHoldInput) WatchFrames();
}

// The picture just painted goes to the compositor once this returns; the
// update asked for here comes after the compositor has answered it.
void TPopupMenu::WatchFrames() {
    QWindow* window = windowHandle();
    if (!window) return;
    if (FWatched != window) {
        if (FWatched) FWatched->removeEventFilter(this);
        FWatched = window;
        window->installEventFilter(this);
    }
    FFramePending = true;
    FUpdateAsked = true;
    FFrameWait.start();
    window->requestUpdate();
}

// Qt's widget window answers an update by painting the whole menu again,
// which would ask for the next frame, and so on for ever: the updates the
// menu asks for end here. Widgets themselves never ask their window for one.
bool TPopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWatched && event->type() == QEvent::UpdateRequest && FUpdateAsked) {
        FUpdateAsked = false;
        if (FFramePending) FramePresented();
        return true;
    }
    return QMenu::eventFilter(watched, event);
}

void TPopupMenu::FramePresented() {
    FFramePending = false;
    FFrameWait.stop();
    // A replayed event may close the menu (which drops the rest), or paint
    // it, and the next then waits for that picture.
    while (!FHeld.empty() && !FFramePending && isVisible()) {
        const std::unique_ptr<QEvent> next = std::move(FHeld.front());
        FHeld.erase(FHeld.begin());
        FReplaying = true;
        QCoreApplication::sendEvent(this, next.get());
        FReplaying = false;
    }
    if (!isVisible()) FHeld.clear();
}

void TPopupMenu::hideEvent(QHideEvent* event) {
    // Input for a menu that is gone has nowhere to go.
    FHeld.clear();
    FFramePending = false;
    FFrameWait.stop();
    QMenu::hideEvent(event);
}

}  // namespace countdown
