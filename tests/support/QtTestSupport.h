// Shared set-up for tests that run real widgets: one application object and
// main-thread hand-off pump for the whole test program (offscreen platform),
// and a loop helper.
//
// Threading: main thread only.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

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

// Runs the event loop until done() holds or the time is up.
inline bool LoopUntil(const std::function<bool()>& done, int limitMs = 10000) {
    return testsupport::RepeatUntil(done, std::chrono::milliseconds(limitMs), [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    });
}

}  // namespace countdown::qttest
