#include "platform/sync/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"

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

// The bound on waits for other threads: a lost wake-up fails the test instead of hanging the
// suite. A correct event answers at once, so no test waits this long.
constexpr auto kHangBound = testing_support::kLongestStateWait;

bool ReadyWithinBound(const std::future<bool>& result)
{
    return result.wait_for(kHangBound) == std::future_status::ready;
}

// Joins threads that finished; leaves hung ones behind (they hold only shared state) so that
// a failed test still ends.
void JoinOrLeave(std::vector<std::thread>& threads, bool allFinished)
{
    for (std::thread& t : threads) {
        if (allFinished) {
            t.join();
        } else {
            t.detach();
        }
    }
}

TEST(ManualResetEvent, WakesEveryWaitingThread)
{
    constexpr int kWaiters = 3;
    auto go = std::make_shared<platform::ManualResetEvent>();
    std::vector<std::future<bool>> woke;  // each waiter: true when it saw the event set
    std::vector<std::future<bool>> started;
    std::vector<std::thread> threads;
    for (int i = 0; i < kWaiters; ++i) {
        auto startedSignal = std::make_shared<std::promise<bool>>();
        started.push_back(startedSignal->get_future());
        std::packaged_task<bool()> waiter([go, startedSignal] {
            startedSignal->set_value(true);
            go->Wait();
            return go->IsSet();
        });
        woke.push_back(waiter.get_future());
        threads.emplace_back(std::move(waiter));
    }
    bool allStarted = true;
    for (const std::future<bool>& s : started) {
        allStarted = allStarted && ReadyWithinBound(s);
    }
    if (!allStarted) {
        JoinOrLeave(threads, false);  // no thread may be left joinable when the test returns
    }
    ASSERT_TRUE(allStarted) << "a waiter thread never ran";
    for (const std::future<bool>& w : woke) {
        EXPECT_NE(w.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "woke before the set";
    }

    go->Set();
    int awake = 0;
    for (std::future<bool>& w : woke) {
        if (ReadyWithinBound(w) && w.get()) {
            ++awake;
        }
    }
    EXPECT_EQ(awake, kWaiters) << "a waiter was not woken by the set";
    JoinOrLeave(threads, awake == kWaiters);
}

// A thread woken by an event may end, or free the event, at once: the API lock's per-thread
// events die with their threads, and the thread that set one must be done with it by then.
// (A setter that still touches the event afterwards shows as a use after free under the
// sanitizer builds.)
TEST(ManualResetEvent, AWokenWaiterMayDestroyTheEventAtOnce)
{
    for (int round = 0; round < 200; ++round) {
        auto* event = new platform::ManualResetEvent(false);
        std::packaged_task<bool()> waiter([event] {
            event->Wait();
            const bool sawSet = event->IsSet();
            delete event;
            return sawSet;
        });
        std::future<bool> sawSet = waiter.get_future();
        std::vector<std::thread> thread;
        thread.emplace_back(std::move(waiter));
        event->Set();
        const bool finished = ReadyWithinBound(sawSet);
        JoinOrLeave(thread, finished);
        ASSERT_TRUE(finished) << "round " << round << ": the waiter was never woken";
        ASSERT_TRUE(sawSet.get()) << "round " << round;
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
