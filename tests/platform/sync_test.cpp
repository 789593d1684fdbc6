#include "platform/sync/sync.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ManualResetEvent, StaysSetUntilResetSoNoSignalIsLost)
{
    platform::ManualResetEvent event;
    EXPECT_FALSE(event.IsSet());
    event.Set();
    event.Wait();  // returns at once: the set came first
    event.Wait();  // and again: manual reset
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
}

TEST(ManualResetEvent, WakesEveryWaitingThread)
{
    platform::ManualResetEvent go;
    platform::ManualResetEvent done[3];
    std::vector<std::thread> threads;
    for (auto& d : done) {
        threads.emplace_back([&go, &d] {
            go.Wait();
            d.Set();
        });
    }
    go.Set();
    for (auto& d : done) {
        d.Wait();
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

// A thread woken by an event may end, or free the event, at once: the API lock's per-thread
// events die with their threads, and the thread that set one must be done with it by then.
// (The fault this guards against shows under ThreadSanitizer.)
TEST(ManualResetEvent, AWokenWaiterMayDestroyTheEventAtOnce)
{
    for (int round = 0; round < 200; ++round) {
        auto* event = new platform::ManualResetEvent(false);
        std::thread waiter([event] {
            event->Wait();
            delete event;
        });
        event->Set();
        waiter.join();
    }
}

TEST(ThreadIds, AreStableNonZeroAndDistinct)
{
    std::uint32_t mine = platform::CurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(mine, 0xFFFFFFFFu);
    EXPECT_EQ(platform::CurrentThreadId(), mine);
    std::vector<std::uint32_t> ids(4);
    std::vector<std::thread> threads;
    for (auto& id : ids) {
        threads.emplace_back([&id] { id = platform::CurrentThreadId(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::set<std::uint32_t> distinct(ids.begin(), ids.end());
    distinct.insert(mine);
    EXPECT_EQ(distinct.size(), 5u);
}

}  // namespace
