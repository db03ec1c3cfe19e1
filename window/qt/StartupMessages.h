// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Qt's messages while the application object is made (OpenApplication).
//
// A failure to open the display comes as several lines and then a fatal
// message, so the lines are held back until the start is over. Every line
// printed here goes to stderr with the application's title as its prefix
// ("countdown: ...", clock/ErrorBox.h), as every other line the program
// writes.
//
// - A fatal message ends the process with status 1: one line where Qt could
//   not reach a display ("countdown: no display could be opened"), otherwise
//   the held lines and then the fatal one, which name the fault in Qt's words.
// - A thread Qt could not start ends the process with status 1 as well, the
//   held lines first and Qt's message last: Qt would wait for that thread for
//   ever (its D-Bus connection, its X11 event reader).
//
// Usage, on the main thread:
//
//   const QtMessageHandler before = qInstallMessageHandler(HoldStartupMessage);
//   auto app = std::make_unique<QApplication>(argc, argv);
//   qInstallMessageHandler(before);
//   PrintStartupMessages();  // what a successful start held back
//
// Threading: the handler may be called on any thread; PrintStartupMessages on
// the thread that installed it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace countdown {

// Qt's message handler while the application object is made.
void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Prints the lines held back so far, once, and forgets them.
void PrintStartupMessages();

// Whether Qt's message says it could not start a thread.
bool IsRefusedThread(const QString& message);

// Prints Qt's message about a thread it could not start, after the lines
// held back, and ends the process with status 1.
[[noreturn]] void EndForRefusedThread(const QString& message);

}  // namespace countdown
