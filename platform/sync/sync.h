// Thread services for the library's API lock and file-access threads: a manual-reset event,
// small stable thread ids, and yielding the time slice.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// An event that stays signalled until reset, so a Set() before the Wait() is never lost.
// Waiters sleep on a condition variable; nothing spins.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    // Returns once the event is set (at once when it already is); does not reset it.
    void Wait();
    // As Wait, but gives up after `milliseconds` of real time: true when the event is set.
    bool WaitFor(std::uint32_t milliseconds);
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;
};

// A small id of the calling thread: non-zero, never -1, unique for the life of the process
// (ids are not reused when threads end).
std::uint32_t CurrentThreadId();

// Gives up the rest of the time slice.
void YieldThread();

}  // namespace platform
