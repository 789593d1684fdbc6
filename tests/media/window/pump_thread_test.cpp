// The pump thread's way through the API lock: it gives up waiting once the window has ended,
// leaving the queue as it found it, and its release does not hand the turn away twice.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "media/core/api_lock.h"
#include "platform/sync/sync.h"
#include "tests/support/api_lock_queue.h"

namespace {

using testing_support::WaitForQueued;

TEST(ApiLockPump, AQueuedPumpGivesUpOnceStoppedAndLeavesTheQueue)
{
    ApiLock lock;
    lock.Acquire();
    std::atomic<bool> stop{false};
    std::atomic<int> result{-1};
    std::thread pump([&] { result = lock.AcquireUnlessStopped(stop) ? 1 : 0; });
    ASSERT_TRUE(WaitForQueued(lock, 1));
    stop = true;
    pump.join();  // within one 1000 ms wake-up
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lock.WaitingCount(), 0u);
    EXPECT_EQ(lock.Depth(), 1u);
    lock.Release();
}

TEST(ApiLockPump, TheFirstWaiterLeavingPassesTheTurnOn)
{
    ApiLock lock;
    lock.Acquire();
    std::atomic<bool> stop{false};
    std::thread pump([&] { EXPECT_FALSE(lock.AcquireUnlessStopped(stop)); });
    ASSERT_TRUE(WaitForQueued(lock, 1));
    std::atomic<bool> took{false};
    std::thread engine([&] {
        lock.Acquire();
        took = true;
        lock.Release();
    });
    ASSERT_TRUE(WaitForQueued(lock, 2));
    stop = true;
    pump.join();
    EXPECT_EQ(lock.WaitingCount(), 1u);
    lock.Release();
    engine.join();
    EXPECT_TRUE(took);
    EXPECT_EQ(lock.WaitingCount(), 0u);
}

TEST(ApiLockPump, AFreeLockIsTakenAndReleasedWithoutYield)
{
    ApiLock lock;
    std::atomic<bool> stop{false};
    ASSERT_TRUE(lock.AcquireUnlessStopped(stop));
    EXPECT_EQ(lock.Depth(), 1u);
    EXPECT_EQ(lock.Owner(), platform::CurrentThreadId());
    lock.ReleaseWithoutYield();
    EXPECT_EQ(lock.Depth(), 0u);
    EXPECT_EQ(lock.Owner(), ApiLock::kNoOwner);
}

}  // namespace
