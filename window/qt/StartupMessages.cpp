// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/StartupMessages.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "clock/ErrorBox.h"

namespace countdown {

namespace {

struct Held {
    std::mutex lock;
    std::vector<QString> lines;
    bool display = false;  // Qt said it could not reach the display
};

Held& TheHeld() {
    static Held held;
    return held;
}

// What the platform plugins say when the display is not there to be reached.
bool SaysNoDisplay(const QString& message) {
    return message.contains(QLatin1String("could not connect to display")) ||
           message.contains(QLatin1String("Failed to create wl_display"));
}

void PrintLine(const QString& line) { std::fprintf(stderr, "%s: %s\n", ApplicationTitle().c_str(), qPrintable(line)); }

// Prints and forgets the held lines; the caller holds the lock.
void PrintHeldLocked(Held& held) {
    for (const QString& line : held.lines) PrintLine(line);
    held.lines.clear();
}

[[noreturn]] void EndWith(const QString& last) {
    PrintLine(last);
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

bool IsRefusedThread(const QString& message) {
    return message.startsWith(QLatin1String("QThread::start: Thread creation error"));
}

void EndForRefusedThread(const QString& message) {
    Held& held = TheHeld();
    // Never released: the process ends here.
    held.lock.lock();
    PrintHeldLocked(held);
    EndWith(message);
}

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (IsRefusedThread(message)) EndForRefusedThread(message);
    Held& held = TheHeld();
    std::lock_guard<std::mutex> g(held.lock);
    if (type == QtFatalMsg) {
        // Qt could not open its platform for want of a display: one line says
        // it as the user sees it. Anything else (no memory to load a plugin,
        // no file descriptor left, ...): Qt's own words, which name it.
        if (held.display) EndWith(QStringLiteral("no display could be opened"));
        PrintHeldLocked(held);
        EndWith(message);
    }
    if (SaysNoDisplay(message)) held.display = true;
    held.lines.push_back(qFormatLogMessage(type, context, message));
}

void PrintStartupMessages() {
    Held& held = TheHeld();
    std::lock_guard<std::mutex> g(held.lock);
    PrintHeldLocked(held);
}

}  // namespace countdown
