// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "tests/support/ThreadTestSupport.h"

namespace {

using platform::TThread;
using testsupport::milliseconds;

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { platform::BindMainThread(); }
    void TearDown() override { platform::SetMainThreadWakeHandler({}); }
};

TEST_F(MainThreadTest, HandOffRunsOnTheMainThreadAndTheCallerWaitsForIt) {
    std::thread::id ranOn;
    std::atomic<bool> sawResult{false};
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        int value = 0;
        TThread::Synchronize([&] {
            ranOn = std::this_thread::get_id();
            value = 7;
        });
        sawResult = (value == 7);
        returned = true;
    });
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_FALSE(returned.load()) << "Synchronize returned before the main thread ran the call";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return returned.load(); }, milliseconds(2000)));
    caller.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(sawResult.load());
}

TEST_F(MainThreadTest, OnTheMainThreadSynchronizeRunsAtOnce) {
    bool ran = false;
    TThread::Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadTest, ExceptionOfTheCallReachesTheCaller) {
    std::atomic<bool> caught{false};
    std::atomic<bool> done{false};
    std::thread caller([&] {
        try {
            TThread::Synchronize([] { throw std::runtime_error("handler failed"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        done = true;
    });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return done.load(); }, milliseconds(2000)));
    caller.join();
    EXPECT_TRUE(caught.load());
}

TEST_F(MainThreadTest, WakeHandlerRunsOnTheQueuingThreadAndLeavesTheCallQueued) {
    std::atomic<int> wakes{0};
    std::thread::id wokenFrom;
    platform::SetMainThreadWakeHandler([&] {
        wokenFrom = std::this_thread::get_id();
        ++wakes;
    });
    std::atomic<bool> ran{false};
    std::thread caller([&] { TThread::Synchronize([&] { ran = true; }); });
    const std::thread::id callerId = caller.get_id();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wakes.load() == 1; }, milliseconds(2000)));
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(platform::RunPendingHandOffs());
    caller.join();
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(wokenFrom, callerId);
}

// A wake handler that fails (no memory to post its message) while the main
// thread is busy elsewhere: the call is withdrawn, never runs, and the
// caller hears of it.
TEST_F(MainThreadTest, AFailedWakeWithdrawsTheCallAndTheCallerGetsTheError) {
    platform::SetMainThreadWakeHandler([] { throw std::bad_alloc(); });
    std::atomic<bool> ran{false};
    bool caught = false;
    std::thread caller([&] {
        try {
            TThread::Synchronize([&] { ran = true; });
        } catch (const std::bad_alloc&) {
            caught = true;
        }
    });
    caller.join();
    EXPECT_TRUE(caught);
    EXPECT_FALSE(platform::RunPendingHandOffs()) << "the call stayed queued";
    EXPECT_FALSE(ran.load());
}

TEST_F(MainThreadTest, OtherThreadsCannotServeTheQueue) {
    std::atomic<bool> ran{false};
    std::thread caller([&] { TThread::Synchronize([&] { ran = true; }); });
    bool servedElsewhere = true;
    std::thread intruder([&] {
        testsupport::WaitUntil([] { return false; }, milliseconds(30));
        servedElsewhere = platform::RunPendingHandOffs() || platform::WaitForHandOffs(milliseconds(10));
    });
    intruder.join();
    EXPECT_FALSE(servedElsewhere);
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ran.load(); }, milliseconds(2000)));
    caller.join();
}

TEST_F(MainThreadTest, WaitForHandOffsTimesOutWhenNothingIsQueued) {
    const auto start = testsupport::Clock::now();
    EXPECT_FALSE(platform::WaitForHandOffs(milliseconds(20)));
    EXPECT_GE(testsupport::Clock::now() - start, milliseconds(20));
}

TEST_F(MainThreadTest, ManyCallersAreEachServedOnce) {
    constexpr int kCallers = 8, kCalls = 50;
    int runs = 0;  // main thread only
    std::atomic<int> finished{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) TThread::Synchronize([&] { ++runs; });
            ++finished;
        });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return finished.load() == kCallers; }, milliseconds(10000)));
    for (auto& t : callers) t.join();
    EXPECT_EQ(runs, kCallers * kCalls);
}

}  // namespace
