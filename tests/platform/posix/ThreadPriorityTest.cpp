// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Thread priorities as the kernel sees them: each value is a nice level of
// the thread alone.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "platform/Backend.h"
#include "platform/Thread.h"
#include "tests/support/RowNames.h"
#include "tests/support/ThreadCount.h"
#include "tests/support/TestThreads.h"

namespace {

using platform::TThreadPriority;
using testsupport::EventLoopThread;

// Each value and the nice level it stands for.
struct PriorityRow {
    const char* name;
    TThreadPriority priority;
    int nice;
};
using testsupport::PrintTo;

int NiceOf(platform::backend::NativeThreadId tid) { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid)); }

class PriorityTest : public ::testing::TestWithParam<PriorityRow> {};

TEST_P(PriorityTest, ReadsBackWhatTheThreadReallyHas) {
    EventLoopThread t;
    t.thread.Resume();
    ASSERT_TRUE(t.Runs());
    const auto tid = t.thread.tid.load();
    const int before = NiceOf(tid);
    const int mainBefore = ::getpriority(PRIO_PROCESS, 0);

    const PriorityRow& row = GetParam();
    ASSERT_NO_THROW(t.thread.SetPriority(row.priority));
    const int target = row.nice;
    const int now = NiceOf(tid);
    // Lowering a thread's priority is open to everyone; a raise may be refused,
    // but not one to tpHigher's level where the kernel permits that.
    if (target >= before || (target >= -5 && testsupport::MayRaiseThreadPriority())) {
        EXPECT_EQ(now, target);
    }
    EXPECT_TRUE(now == target || now == before);
    const TThreadPriority read = t.thread.Priority();
    if (now == target) {
        EXPECT_EQ(read, row.priority);
    }
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), mainBefore) << "only the thread's own level may change";
    EXPECT_TRUE(t.Runs());
}

INSTANTIATE_TEST_SUITE_P(Thread, PriorityTest,
                         ::testing::Values(PriorityRow{"Idle", TThreadPriority::tpIdle, 19},
                                           PriorityRow{"Lowest", TThreadPriority::tpLowest, 10},
                                           PriorityRow{"Lower", TThreadPriority::tpLower, 5},
                                           PriorityRow{"Normal", TThreadPriority::tpNormal, 0},
                                           PriorityRow{"Higher", TThreadPriority::tpHigher, -5},
                                           PriorityRow{"Highest", TThreadPriority::tpHighest, -10},
                                           PriorityRow{"TimeCritical", TThreadPriority::tpTimeCritical, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
