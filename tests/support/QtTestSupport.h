// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Shared set-up for tests that run real widgets: one application object and
// main-thread hand-off pump for the whole test program (offscreen platform),
// and a loop helper.
//
// Threading: main thread only.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/RepeatUntil.h"
#include "window/qt/Application.h"

namespace countdown::qttest {

// programName becomes argv[0], and so the application's title.
class QtEnvironment : public testing::Environment {
public:
    explicit QtEnvironment(const char* programName) : FName(programName) {}
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char* argv[] = {nullptr, nullptr};
        argv[0] = const_cast<char*>(FName);
        app = std::make_unique<TApplication>(argc, argv);
        pump = std::make_unique<HandOffPump>();
    }
    void TearDown() override {
        pump.reset();
        app.reset();
    }

private:
    const char* FName;
    std::unique_ptr<TApplication> app;
    std::unique_ptr<HandOffPump> pump;
};

// Drops every update the watched window is sent: a compositor that never
// answers its frames.
class SwallowUpdates : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

// Notes, in milliseconds since it was made, when the objects it watches get
// an update (a window's: the compositor's answer to its last picture), a
// paint (a widget's: a picture sent) or a hide, and lets every event through.
// It sees a window's update only when installed after the filter that
// would take it: filters run newest first.
class FrameLog : public QObject {
public:
    FrameLog() { FClock.start(); }

    void Watch(QObject& object) { object.installEventFilter(this); }
    double Now() const { return FClock.nsecsElapsed() / 1e6; }
    // The time of the last event of a type, or -1 when there was none.
    double Last(QEvent::Type type) const {
        for (auto it = FSeen.rbegin(); it != FSeen.rend(); ++it)
            if (it->type == type) return it->ms;
        return -1;
    }
    // Called as each update passes.
    std::function<void()> OnUpdate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A widget's own updates are its repaints, asked for by Qt itself.
        const bool answer = type == QEvent::UpdateRequest && !watched->isWidgetType();
        if (answer || type == QEvent::Paint || type == QEvent::Hide) {
            FSeen.push_back({type, Now()});
            if (answer && OnUpdate) OnUpdate();
        }
        return false;
    }

private:
    struct Seen {
        QEvent::Type type;
        double ms;
    };
    QElapsedTimer FClock;
    std::vector<Seen> FSeen;
};

// Runs the event loop until done() holds or the time is up.
inline bool LoopUntil(const std::function<bool()>& done, int limitMs = 10000) {
    return testsupport::RepeatUntil(done, std::chrono::milliseconds(limitMs), [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    });
}

}  // namespace countdown::qttest
