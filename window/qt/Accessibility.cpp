// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <string>

#include "clock/Announcements.h"
#include "window/qt/DisplayLabel.h"
#include "window/qt/MenuItem.h"
#include "window/qt/PopupMenu.h"
#include "window/qt/QtForm.h"

namespace countdown {

namespace {

QString Hint() { return QString::fromStdString(AccessibleHint()); }

Notification* NotificationOf(QWidget* window) {
    return window->findChild<Notification*>(QString(), Qt::FindDirectChildrenOnly);
}

// The form's menu: a popup, so a window of its own, which Qt's widget
// interfaces leave out of the form's children.
TPopupMenu* MenuOf(QWidget* window) { return window->findChild<TPopupMenu*>(QString(), Qt::FindDirectChildrenOnly); }

// The form: a frame, named by its title; its menu and its notification come
// after its widgets.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return Hint();
        return QAccessibleWidget::text(t);
    }

    // The focus is the display's. Qt counts the focus of a widget's focus
    // proxy as the widget's own, and a reader that looks for the focused
    // object from the window down (Orca, started after the clock) would stop
    // at the frame and never reach the time.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = QApplication::focusWidget() == widget();
        return s;
    }

    int childCount() const override { return int(Extras().size()) + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        const QList<QObject*> extras = Extras();
        return index - widgets < extras.size() ? QAccessible::queryAccessibleInterface(extras.at(index - widgets))
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (const qsizetype extra = Extras().indexOf(child->object()); extra >= 0)
            return QAccessibleWidget::childCount() + int(extra);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // The children Qt does not list: the menu, then the notification.
    QList<QObject*> Extras() const {
        QList<QObject*> extras;
        if (QMenu* menu = MenuOf(widget())) extras.append(menu);
        if (Notification* n = NotificationOf(widget())) extras.append(n);
        return extras;
    }
};

// An object with no children whose texts are not set from outside: the
// notification and the menu's entries.
class LeafAccessible : public QAccessibleInterface {
public:
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
};

// The window's notification: the last change's announcement text, showing once there
// has been one.
class NotificationAccessible : public LeafAccessible {
public:
    explicit NotificationAccessible(Notification* n) : FNotification(n) {}

    bool isValid() const override { return Window() != nullptr; }
    QObject* object() const override { return FNotification; }
    QWindow* window() const override { return Window() ? Window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Window()); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? FNotification->Words() : QString();
    }
    QRect rect() const override {
        const QWidget* w = Window();
        return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = FNotification->Words().isEmpty() || !Window() || !Window()->isVisible();
        return s;
    }

private:
    QWidget* Window() const { return qobject_cast<QWidget*>(FNotification->parent()); }

    Notification* FNotification;
};

// Label1: the time, as a read-only label with a text interface; both read
// the label afresh at every request.
class DisplayAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DisplayAccessible(TDisplayLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return Shown();
        case QAccessible::Description:
            return Hint();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // It takes the focus through the form (its focus proxy).
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.focusable = true;
        return s;
    }

    // QAccessibleTextInterface: the whole text, with no caret and no selection.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    const TDisplayLabel& Label() const { return *static_cast<const TDisplayLabel*>(widget()); }
    QString Shown() const { return Label().text(); }
};

// An entry of PopupMenu1. Qt's menu hands it out as its child; the checkable
// entries are radio buttons.
class MenuItemAccessible : public LeafAccessible, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(TMenuItem* item) : FItem(item) {}

    bool isValid() const override { return Menu() != nullptr; }
    QObject* object() const override { return FItem; }
    QWindow* window() const override { return Menu() ? Menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? FItem->text() : QString(); }

    QRect rect() const override {
        const QMenu* menu = Menu();
        if (!menu) return {};
        const QRect r = menu->actionGeometry(FItem);
        return {menu->mapToGlobal(r.topLeft()), r.size()};
    }

    QAccessible::Role role() const override {
        return FItem->isCheckable() ? QAccessible::RadioButton : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const QMenu* menu = Menu();
        s.invisible = menu == nullptr || !menu->isVisible() || !FItem->isVisible();
        s.disabled = !FItem->isEnabled();
        s.focusable = true;
        s.selectable = true;
        if (menu && menu->activeAction() == FItem) s.focused = s.selected = true;
        s.checkable = FItem->isCheckable();
        s.checked = FItem->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // QAccessibleActionInterface: choosing the entry, as a click does.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !FItem->isEnabled()) return;
        if (QMenu* menu = Menu()) menu->hide();
        FItem->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* Menu() const { return qobject_cast<QMenu*>(FItem->parent()); }

    TMenuItem* FItem;
};

// PopupMenu1: Qt's own interface for a menu counts only entries of the menu
// item role as its children, and the radio entries are radio buttons. Its
// parent is the form, which lists it: a popup is not among the
// application's windows, and a reader takes an object its parent does not
// list for one that has gone. It is named, and has the focus while it is
// open with no entry chosen yet, as a reader is told as it opens.
class MenuAccessible : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Menu().parentWidget());
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QStringLiteral("Timer menu");
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.focused = Menu().isVisible() && Menu().activeAction() == nullptr;
        return s;
    }

    int childCount() const override { return int(Menu().actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> entries = Menu().actions();
        if (index < 0 || index >= entries.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(entries.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return int(Menu().actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* entry = Menu().actionAt(Menu().mapFromGlobal(QPoint(x, y)));
        return entry ? QAccessible::queryAccessibleInterface(entry) : nullptr;
    }

private:
    QMenu& Menu() const { return *static_cast<QMenu*>(widget()); }
};

// OBJECT as a T, when className is T's own name (moc's, with its namespace).
template <class T>
T* Named(const QString& className, QObject* object) {
    return className == QLatin1String(T::staticMetaObject.className()) ? qobject_cast<T*>(object) : nullptr;
}

}  // namespace

QAccessibleInterface* ClockInterfaces(const QString& className, QObject* object) {
    if (auto* label = Named<TDisplayLabel>(className, object)) return new DisplayAccessible(label);
    if (auto* item = Named<TMenuItem>(className, object)) return new MenuItemAccessible(item);
    if (auto* menu = Named<TPopupMenu>(className, object)) return new MenuAccessible(menu);
    // TForm2 and any other form: Qt comes to QtForm's name along the chain.
    if (auto* form = Named<QtForm>(className, object)) return new FormAccessible(form);
    if (auto* notification = Named<Notification>(className, object)) return new NotificationAccessible(notification);
    return nullptr;
}

void FollowScreenReaders() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

namespace {

// Whatever took the events before ClockUpdates (nothing: Qt's bridge).
QAccessible::UpdateHandler previousUpdates = nullptr;

void ClockUpdates(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event) {
    if (previousUpdates) {
        previousUpdates(event);
        return;
    }
    // With no handler installed, Qt hands an event to its bridge; this one
    // steps aside for the call.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ClockUpdates);
}

// Qt tells readers of the form's activation twice: as the window system's
// focus comes or goes (a change of the active state, which its bridge sends
// as window:activate or window:deactivate as the state reads at that
// moment: the old one), and as the window is activated or deactivated.
// Readers got deactivate-activate on coming and activate-deactivate on
// leaving; the first is dropped, leaving one event each way.
bool IsEarlyActivation(QAccessibleEvent& event) {
    if (event.type() != QAccessible::StateChanged) return false;
    const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
    return changed.active && qobject_cast<QtForm*>(event.object()) != nullptr;
}

void ClockUpdates(QAccessibleEvent* event) {
    if (IsEarlyActivation(*event)) return;
    PassOn(event);
    // Qt's bridge says nothing of a menu that opens, and the focus stays
    // where it was until an entry is chosen: the menu takes it as it shows.
    if (event->type() == QAccessible::ObjectShow) {
        if (auto* menu = qobject_cast<TPopupMenu*>(event->object())) {
            QAccessibleEvent focus(menu, QAccessible::Focus);
            PassOn(&focus);
        }
    }
}

// Qt's bridge joins the accessibility bus a while after the program starts
// (it asks the session bus where that bus is first), and tells readers only
// of what happens once it is there. Readers learn which window is active
// from its activation, so a form that became active before (a loaded
// machine, a slow bus) would go unannounced until it was activated again.
// When the bridge comes up with the form already active, the form is
// activated again, which readers hear as any activation: one
// window:activate. The deactivation on the way is kept from the bridge,
// whose filter on the application object is newer than ours until then.
// A form that becomes active after the bridge is up is told by the bridge
// itself, and left alone.
class LateBridge : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        // Which form was active is asked now, as the bridge comes up; Qt
        // tells its observers before it makes what sends the events, so the
        // activation waits for the event loop.
        QPointer<QWidget> form = qobject_cast<QtForm*>(QApplication::activeWindow());
        if (form.isNull()) return;
        QTimer::singleShot(0, qApp, [form] {
            if (form && QApplication::activeWindow() == form) Reactivate(form);
        });
    }

private:
    class DropDeactivation : public QObject {
    protected:
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowDeactivate; }
    };

    static void Reactivate(QWidget* form) {
        DropDeactivation dropped;
        qApp->installEventFilter(&dropped);
        QApplication::setActiveWindow(nullptr);
        qApp->removeEventFilter(&dropped);
        QApplication::setActiveWindow(form);
    }
};

}  // namespace

void InstallAccessibility() {
    // Qt drops its factories with the application object, and passes over
    // one it has already.
    QAccessible::installFactory(ClockInterfaces);
    // The update handler stays for the process: ours goes in once, in front
    // of whatever was there.
    static const bool handling = [] {
        previousUpdates = QAccessible::installUpdateHandler(ClockUpdates);
        static LateBridge lateBridge;
        QAccessible::installActivationObserver(&lateBridge);
        return true;
    }();
    (void)handling;
}

Notification::Notification(QWidget* window) : QObject(window) {}

void Notification::Show(const QString& words) {
    // Readers speak a notification as it shows; one already showing is
    // hidden first, which they do not speak.
    if (!FWords.isEmpty()) {
        QAccessibleEvent hidden(this, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
    }
    FWords = words;
    // Readers that keep names take the new one from here, before it shows.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void AnnounceChange(TDisplayLabel& display, Notification& notification, const QString& words, bool timeMoved) {
    // Readers that keep names learn the new time first; a reader that speaks
    // it is cut short by the text that follows.
    if (timeMoved) {
        QAccessibleEvent named(&display, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    (void)notification;
    QAccessibleAnnouncementEvent event(&display, words);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    notification.Show(words);
#endif
}

void NotifyShown(TDisplayLabel& display) {
    if (display.hasFocus()) return;
    QAccessibleEvent event(&display, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void NotifyChecked(QAction& entry) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&entry, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace countdown
