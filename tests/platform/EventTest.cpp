// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Event.h"
#include "tests/support/ThreadTestSupport.h"

namespace {

using testsupport::milliseconds;

TEST(AutoResetEvent, SignalsDoNotAccumulate) {
    platform::AutoResetEvent event;
    std::atomic<int> passes{0};
    event.Signal();
    event.Signal();
    std::thread waiter([&] {
        for (int i = 0; i < 2; ++i) {
            event.Wait();
            ++passes;
        }
    });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return passes.load() == 1; }, milliseconds(2000)));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(passes.load(), 1) << "the second signal was counted";
    event.Signal();
    waiter.join();
    EXPECT_EQ(passes.load(), 2);
}

TEST(AutoResetEvent, OneSignalReleasesOneWaiter) {
    platform::AutoResetEvent event;
    std::atomic<int> passes{0};
    std::thread a([&] {
        event.Wait();
        ++passes;
    });
    std::thread b([&] {
        event.Wait();
        ++passes;
    });
    std::this_thread::sleep_for(milliseconds(30));
    event.Signal();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return passes.load() == 1; }, milliseconds(2000)));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(passes.load(), 1);
    event.Signal();
    a.join();
    b.join();
    EXPECT_EQ(passes.load(), 2);
}

}  // namespace
