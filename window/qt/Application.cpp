#include "window/qt/Application.h"

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include "platform/MainThread.h"

namespace countdown {

namespace {

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

void ShowErrorBox(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace

QString ApplicationTitleFor(const QString& exePath) {
    QString name = QFileInfo(exePath).fileName();
    name = name.left(name.indexOf(u'.'));
    // The first letter stays as it is; the rest goes to lower case.
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() { return ApplicationTitleFor(QCoreApplication::applicationFilePath()); }

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

void ShowError(const QString& message) {
    const QString title = ApplicationTitle();
    if (Presenter())
        Presenter()(title, message);
    else
        ShowErrorBox(title, message);
}

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown exception"));
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown exception"));
    }
    return false;
}

HandOffPump::HandOffPump() {
    platform::BindMainThread();
    // The handler is removed before the application object goes away.
    QCoreApplication* app = QCoreApplication::instance();
    platform::SetMainThreadWakeHandler([app] {
        QMetaObject::invokeMethod(app, [] { platform::RunPendingHandOffs(); }, Qt::QueuedConnection);
    });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        FIdle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { platform::RunPendingHandOffs(); });
}

HandOffPump::~HandOffPump() {
    platform::SetMainThreadWakeHandler({});
    QObject::disconnect(FIdle);
}

}  // namespace countdown
