// Thread priorities as the kernel sees them: each value is a nice level of
// the thread alone.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/Backend.h"
#include "platform/Thread.h"
#include "tests/support/ThreadCount.h"
#include "tests/support/TestThreads.h"

namespace {

using platform::TThreadPriority;
using testsupport::EventLoopThread;

// Nice levels per value, in enum order.
constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -20};

int NiceOf(platform::backend::NativeThreadId tid) { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid)); }

class PriorityTest : public ::testing::TestWithParam<TThreadPriority> {};

TEST_P(PriorityTest, ReadsBackWhatTheThreadReallyHas) {
    EventLoopThread t;
    t.thread.Resume();
    ASSERT_TRUE(t.Runs());
    const auto tid = t.thread.tid.load();
    const int before = NiceOf(tid);
    const int mainBefore = ::getpriority(PRIO_PROCESS, 0);

    ASSERT_NO_THROW(t.thread.SetPriority(GetParam()));
    const int target = kNice[static_cast<int>(GetParam())];
    const int now = NiceOf(tid);
    // Lowering a thread's priority is open to everyone; a raise may be refused,
    // but not one to tpHigher's level where the kernel permits that.
    if (target >= before || (target >= -5 && testsupport::MayRaiseThreadPriority())) {
        EXPECT_EQ(now, target);
    }
    EXPECT_TRUE(now == target || now == before);
    const TThreadPriority read = t.thread.Priority();
    if (now == target) {
        EXPECT_EQ(read, GetParam());
    }
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), mainBefore) << "only the thread's own level may change";
    EXPECT_TRUE(t.Runs());
}

INSTANTIATE_TEST_SUITE_P(Thread, PriorityTest,
                         ::testing::Values(TThreadPriority::tpIdle, TThreadPriority::tpLowest,
                                           TThreadPriority::tpLower, TThreadPriority::tpNormal,
                                           TThreadPriority::tpHigher, TThreadPriority::tpHighest,
                                           TThreadPriority::tpTimeCritical));

}  // namespace
