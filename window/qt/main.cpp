// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The program's entry: the application object, the main window, the loop.
#include <QIcon>
#include <QPixmapCache>

#include <memory>

#include "clock/ErrorBox.h"
#include "platform/posix/CrashBacktrace.h"
#include "window/qt/Accessibility.h"
#include "window/qt/Application.h"
#include "window/qt/Unit2.h"

int main(int argc, char* argv[]) {
    platform::posix::InstallCrashBacktraceFromEnvironment();
    countdown::FollowScreenReaders();
    // An empty argument list has no name either.
    const auto app = countdown::OpenApplication(argc > 0 && argv[0] != nullptr ? argv[0] : "countdown");
    int exitCode = 1;
    {
        countdown::HandOffPump pump;
        // No pixmap cache: once anything is in it (the window icon's pixmaps
        // are, from the first show) it wakes the loop 30 s later to flush
        // itself, even in a clock that stands still. The window draws text;
        // an icon or a menu's indicators are cheap to draw again.
        QPixmapCache::setCacheLimit(0);
        QGuiApplication::setDesktopFileName(QStringLiteral(COUNTDOWN_APP_ID));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/countdown/countdown.png")));
        // A top-level window has its own taskbar entry on every Qt platform.
        // A window that cannot be made (no thread left for its tick source,
        // say) is reported in the error box, and the program ends.
        std::unique_ptr<countdown::TForm2> Form2;
        countdown::Guarded([&] { Form2 = std::make_unique<countdown::TForm2>(); });
        if (!Form2) return 1;
        Form2->show();
        exitCode = app->exec();
        // The window goes first (its tick source before anything else of it),
        // then the pump.
    }
    return countdown::LeaveApplication(exitCode);
}
