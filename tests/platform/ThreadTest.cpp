// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "tests/support/TestThreads.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/RowNames.h"

namespace {

using platform::EThread;
using platform::TThread;
using platform::TThreadPriority;
using testsupport::EventLoopThread;
using testsupport::FnThread;
using testsupport::milliseconds;

struct SuspendCase {
    const char* name;
    const char* ops;  // R = Resume, S = Suspend, applied to a thread created suspended
    bool suspended;
};
using testsupport::PrintTo;

class SuspendResumeTest : public ::testing::TestWithParam<SuspendCase> {};

TEST_P(SuspendResumeTest, FlagAndCountMatchWhatTheThreadDoes) {
    EventLoopThread t;
    for (const char* op = GetParam().ops; *op; ++op) {
        if (*op == 'R') t.thread.Resume();
        if (*op == 'S') t.thread.Suspend();
    }
    EXPECT_EQ(t.thread.Suspended(), GetParam().suspended);
    EXPECT_EQ(t.Runs(), !GetParam().suspended);
    while (t.thread.Suspended()) t.thread.Resume();
}

INSTANTIATE_TEST_SUITE_P(Thread, SuspendResumeTest,
                         ::testing::Values(SuspendCase{"CreatedSuspended", "", true},
                                           SuspendCase{"ResumeStarts", "R", false},
                                           SuspendCase{"ResumeOfRunningChangesNothing", "RRS", true},
                                           SuspendCase{"SuspendAfterRun", "RS", true},
                                           SuspendCase{"TwoSuspendsNeedTwoResumes", "RSSR", true},
                                           SuspendCase{"CountBackToZero", "RSSRR", false},
                                           SuspendCase{"ExtraResumeBanksNothing", "RRSR", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Thread, SuspendedThreadDoesNotReturnFromAWaitUntilResumed) {
    EventLoopThread t;
    t.thread.Resume();
    ASSERT_TRUE(t.Runs());
    t.thread.Suspend();
    const int before = t.passes.load();
    t.event.Signal();
    std::this_thread::sleep_for(milliseconds(60));
    EXPECT_EQ(t.passes.load(), before);
    t.thread.Resume();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return t.passes.load() > before; }, milliseconds(1000)));
}

TEST(Thread, RefusedSuspendKeepsTheFlagAndRaisesThreadError) {
    EventLoopThread t;  // count 1 from creation
    for (int i = 1; i < 127; ++i) t.thread.Suspend();
    try {
        t.thread.Suspend();
        FAIL() << "the 128th suspend was accepted";
    } catch (const EThread& e) {
        EXPECT_THAT(e.what(),
                    ::testing::MatchesRegex("Thread Error: .+ \\(" +
                                            std::to_string(platform::backend::kErrorSuspendCountExceeded) + "\\)"));
    }
    EXPECT_TRUE(t.thread.Suspended());
    for (int i = 0; i < 126; ++i) t.thread.Resume();
    EXPECT_TRUE(t.thread.Suspended());
    t.thread.Resume();
    EXPECT_FALSE(t.thread.Suspended());
    EXPECT_TRUE(t.Runs());
}

TEST(Thread, TerminatedBeforeItRunsEndsWithoutExecute) {
    FnThread t([](FnThread&) {});
    t.Terminate();
    t.Resume();
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
    EXPECT_FALSE(t.executed.load());
}

TEST(Thread, ExecuteRunsOnceOnItsOwnThreadAndWaitForReturnsItsValue) {
    std::thread::id ranOn;
    FnThread t([&](FnThread& self) {
        ranOn = std::this_thread::get_id();
        self.SetReturnValue(42);
    });
    t.Resume();
    EXPECT_EQ(t.WaitFor(), 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(Thread, ExceptionLeavingExecuteEndsTheThreadQuietly) {
    FnThread t([](FnThread&) { throw std::runtime_error("boom"); });
    t.Resume();
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
}

TEST(Thread, WaitForOnTheMainThreadServesHandOffs) {
    platform::BindMainThread();
    std::vector<std::thread::id> ranOn;
    FnThread t([&](FnThread&) {
        for (int i = 0; i < 3; ++i) TThread::Synchronize([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    t.Resume();
    t.WaitFor();
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Thread, WaitForFromItsOwnThreadIsAnError) {
    std::string message;
    FnThread t([&](FnThread& self) {
        try {
            self.WaitFor();
        } catch (const EThread& e) {
            message = e.what();
        }
    });
    t.Resume();
    t.WaitFor();
    EXPECT_THAT(message, ::testing::MatchesRegex("Thread Error: .+ \\(" +
                                                 std::to_string(platform::backend::kErrorWaitForItself) + "\\)"));
}

// Records whether Execute ran in a flag that outlives the thread object.
struct Bare : TThread {
    explicit Bare(std::atomic<bool>& ran) : TThread(true), FRan(ran) {}
    void Execute() override { FRan = true; }
    std::atomic<bool>& FRan;
};

TEST(Thread, DestructorEndsAThreadThatNeverRanAndJoinsOneThatDid) {
    const int before = testsupport::BaselineThreadCount();
    std::atomic<bool> neverResumedRan{false};
    {
        Bare neverResumed(neverResumedRan);
        neverResumed.Suspend();  // count 2: the destructor lifts it all
    }
    EXPECT_FALSE(neverResumedRan.load()) << "the destructor let a thread that was never resumed execute";
    std::atomic<bool> doneRan{false};
    {
        Bare done(doneRan);
        done.Resume();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return done.Finished(); }, milliseconds(2000)));
        EXPECT_TRUE(doneRan.load());
    }  // no WaitFor: the destructor joins
    EXPECT_TRUE(testsupport::ThreadCountReturnsTo(before));
}

TEST(Thread, PriorityOfAFinishedThreadIsAnError) {
    FnThread t([](FnThread&) {});
    t.Resume();
    t.WaitFor();
    EXPECT_THROW(t.Priority(), EThread);
    EXPECT_THROW(t.SetPriority(TThreadPriority::tpLower), EThread);
}

}  // namespace
