#include "window/qt/PopupMenu.h"

#include <QCoreApplication>
#include <QEvent>

namespace countdown {

TPopupMenu::TPopupMenu(QWidget* parent, bool holdInput)
    : QMenu(parent), FHoldInput(holdInput), FFrames(*this, [this] { Replay(); }) {}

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
    if (!FReplaying && ((FFrames.Waiting() && ClosesMenu(*event)) || behind)) {
        FHeld.emplace_back(event->clone());
        event->accept();
        return true;
    }
    return QMenu::event(event);
}

void TPopupMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    // The picture just painted goes to the compositor once this returns.
    if (FHoldInput) FFrames.Start();
}

void TPopupMenu::Replay() {
    // A replayed event may close the menu (which drops the rest), or paint
    // it, and the next then waits for that picture.
    while (!FHeld.empty() && !FFrames.Waiting() && isVisible()) {
        const std::unique_ptr<QEvent> next = std::move(FHeld.front());
        FHeld.erase(FHeld.begin());
        FReplaying = true;
        QCoreApplication::sendEvent(this, next.get());
        FReplaying = false;
    }
}

void TPopupMenu::hideEvent(QHideEvent* event) {
    // Input for a menu that is gone has nowhere to go.
    FHeld.clear();
    FFrames.Cancel();
    QMenu::hideEvent(event);
}

}  // namespace countdown
