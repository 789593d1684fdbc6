/*
 * Tests `ApiLock` as a recursive lock that hands itself to waiters strictly in arrival order, with
 * a limited number of queue places beyond which callers wait, and checks that `CallLocked` and
 * several public functions hold the global lock only while running. The threaded tests call
 * `WaitForQueued` after starting each thread, so each waiter has reached the queue before the next
 * starts and arrival order is fixed. Unguarded plain containers and counters are written inside
 * the lock, so a lapse in mutual exclusion shows up as a wrong order or count.
 */
#include "media/core/api_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "media/media.h"
#include "platform/paths/windows_paths.h"
#include "platform/sync/sync.h"
#include "tests/support/api_lock_queue.h"
#include "support/temp_folder.h"

namespace {

using testing_support::WaitForQueued;

TEST(ApiLock, IsRecursiveAndFreeOnlyAfterAsManyReleases)
{
    ApiLock lock;
    lock.Acquire();
    lock.Acquire();
    EXPECT_EQ(lock.Depth(), 2u);
    EXPECT_EQ(lock.Owner(), platform::CurrentThreadId());

    platform::ManualResetEvent acquired;
    std::thread other([&] {
        lock.Acquire();
        acquired.Set();
        lock.Release();
    });
    // The other thread must be queued before the first release, so that release can be shown not
    // to let it in.
    WaitForQueued(lock, 1);
    lock.Release();
    EXPECT_FALSE(acquired.IsSet());  // one level still held: the other thread still waits
    EXPECT_EQ(lock.WaitingCount(), 1u);
    lock.Release();
    acquired.Wait();
    other.join();
    EXPECT_EQ(lock.Depth(), 0u);
    EXPECT_EQ(lock.Owner(), ApiLock::kNoOwner);
}

TEST(ApiLock, HandsOverInArrivalOrderEvenToLatecomersOfTheFreeLock)
{
    ApiLock lock;
    constexpr int kThreads = 8;
    std::vector<int> order;
    std::vector<std::thread> threads;
    lock.Acquire();
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            lock.Acquire();
            order.push_back(i);  // guarded by the lock under test
            lock.Release();
        });
        WaitForQueued(lock, static_cast<std::size_t>(i + 1));  // arrival order is i
    }
    // The releasing thread comes straight back: it must queue behind every earlier waiter.
    lock.Release();
    lock.Acquire();
    order.push_back(-1);
    lock.Release();
    for (std::thread& t : threads) {
        t.join();
    }
    std::vector<int> expected;
    for (int i = 0; i < kThreads; ++i) {
        expected.push_back(i);
    }
    expected.push_back(-1);
    EXPECT_EQ(order, expected);
}

TEST(ApiLock, CallersBeyondTheQueueWaitForAPlace)
{
    // Two queue places: the two queued threads take both, so the third waits outside the queue and
    // `WaitingCount` stays 2.
    ApiLock lock(2);
    std::vector<int> done;
    lock.Acquire();
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            lock.Acquire();
            done.push_back(i);
            lock.Release();
        });
        WaitForQueued(lock, static_cast<std::size_t>(i + 1));
    }
    platform::ManualResetEvent started;
    threads.emplace_back([&] {
        started.Set();
        lock.Acquire();  // both places taken: sleeps until one frees
        done.push_back(2);
        lock.Release();
    });
    // `started` only shows the third thread is about to call `Acquire`; the count of 2 holds
    // whether or not it has blocked yet.
    started.Wait();
    EXPECT_EQ(lock.WaitingCount(), 2u);
    lock.Release();
    for (std::thread& t : threads) {
        t.join();
    }
    // The queued ones keep their order, and the latecomer comes after them.
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lock.Depth(), 0u);
}

TEST(ApiLock, SerialisesManyThreadsWithNesting)
{
    ApiLock lock;
    long counter = 0;  // plain: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.Acquire();
                lock.Acquire();
                counter += 1;
                lock.Release();
                counter += 1;
                lock.Release();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // 6 threads × 2000 rounds × 2 increments = 24000, so any increment made outside the lock risks
    // a lower total.
    EXPECT_EQ(counter, 6 * 2000 * 2);
    EXPECT_EQ(lock.Depth(), 0u);
    EXPECT_EQ(lock.WaitingCount(), 0u);
}

int Twice(int value)
{
    // Runs inside `CallLocked`, so the calling thread must own the global lock exactly once.
    EXPECT_EQ(TheApiLock().Owner(), platform::CurrentThreadId());
    EXPECT_EQ(TheApiLock().Depth(), 1u);
    return value * 2;
}

TEST(ApiLock, PublicFrameHoldsTheLockAroundTheImplementation)
{
    // 21 doubled gives 42, and the depth is back to 0 once the call returns.
    EXPECT_EQ(CallLocked(Twice, 21), 42);
    EXPECT_EQ(TheApiLock().Depth(), 0u);
}

TEST(ApiLock, PublicFunctionsLeaveTheLockFreeOnTheirFailurePaths)
{
    testing_support::TempFolder folder;
    // A path to a file that does not exist in the fresh temporary folder, in Windows form.
    const std::string missing = *platform::NativePathToWindows(folder.Native()) + "\\missing.dat";
    EXPECT_EQ(GetDataFileSize(missing.c_str()), -1);
    EXPECT_EQ(TheApiLock().Depth(), 0u);
    EXPECT_EQ(OpenDataFile(missing.c_str(), 0), 0);
    EXPECT_EQ(TheApiLock().Depth(), 0u);
    // Each failure return is followed by a depth check of 0, showing the lock was released on that
    // path as well.
    EXPECT_EQ(OutputLogFormat("%s", "x"), -1);
    EXPECT_EQ(TheApiLock().Depth(), 0u);
}

}  // namespace
