// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/Application.h"

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "clock/ErrorBox.h"
#include "platform/MainThread.h"
#include "window/qt/Accessibility.h"
#include "window/qt/StartupMessages.h"

#if defined(__SANITIZE_ADDRESS__)
#define COUNTDOWN_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COUNTDOWN_LEAK_CHECK 1
#endif
#endif
#ifdef COUNTDOWN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace countdown {

namespace {

void ShowErrorBox(const std::string& title, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetErrorBox(ShowErrorBox);
    // Before any widget can exist: Qt keeps the first interface it gives out.
    InstallAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown exception");
    }
    return false;
}

namespace {

// From here on, a thread Qt cannot start ends the program (StartupMessages.h);
// everything else goes where it went before.
QtMessageHandler& QtHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void WatchForRefusedThreads(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (IsRefusedThread(message)) EndForRefusedThread(message);
    if (QtHandler()) QtHandler()(type, context, message);
}

}  // namespace

std::unique_ptr<TApplication> OpenApplication(const char* programName) {
    // Qt keeps both for the application's lifetime.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    // The title, before anything can go wrong (clock/ErrorBox.h).
    ApplicationTitle();
    QtHandler() = qInstallMessageHandler(HoldStartupMessage);
    auto app = std::make_unique<TApplication>(argc, argv);
    qInstallMessageHandler(WatchForRefusedThreads);
    PrintStartupMessages();
    return app;
}

int LeaveApplication(int exitCode) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return exitCode;
    // Hazard: Qt 6.4's wayland platform can hang in the application object's
    // destructor. QWaylandDisplay stops its two event threads one after the
    // other and waits for each; now and then the second is already inside
    // wl_display_read_events(), waiting for a reader that will never read or
    // cancel, and the wait never returns (seen after a popup menu and a
    // restyled window, in a plain Qt program as well). Nothing of ours is
    // left to shut down by now: the window, its tick source and the pump are
    // gone, and nothing is saved at exit. So the process ends here, with the
    // loop's exit code, once the output is flushed; the compositor drops the
    // connection on its own.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#ifdef COUNTDOWN_LEAK_CHECK
    // _exit skips LeakSanitizer's check at exit; run it here, while the
    // application object is still alive and reachable.
    __lsan_do_leak_check();
#endif
    _exit(exitCode);
}

HandOffPump::HandOffPump() {
    platform::BindMainThread();
    // The handler is removed before the application object goes away.
    QCoreApplication* app = QCoreApplication::instance();
    platform::SetMainThreadWakeHandler([app] {
        QMetaObject::invokeMethod(
            app, [] { platform::RunPendingHandOffs(); }, Qt::QueuedConnection);
    });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        FIdle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [] { platform::RunPendingHandOffs(); });
}

HandOffPump::~HandOffPump() {
    platform::SetMainThreadWakeHandler({});
    QObject::disconnect(FIdle);
}

}  // namespace countdown
