// The library's one process-wide lock. Every public function runs under it (CallLocked), so
// the library may be called from any thread; it is recursive, and hands over strictly in
// arrival order: a thread that comes while others wait queues behind them even when the lock is
// momentarily free. Waiters sleep on their own event; nothing spins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {
class ManualResetEvent;
}

class ApiLock {
public:
    // Owner value after the last release (0 before the first acquisition).
    static constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

    // `queueCapacity` waiting places; a caller that finds them all taken sleeps until one frees.
    explicit ApiLock(std::size_t queueCapacity = 4096) : capacity_(queueCapacity) {}
    ApiLock(const ApiLock&) = delete;
    ApiLock& operator=(const ApiLock&) = delete;

    // Returns holding the lock (once more, when the caller holds it already).
    void Acquire();
    // Gives up one level; the last one wakes the first waiter.
    void Release();

    // The message-pump thread's variant: as Acquire, but a wait wakes every 1000 ms and gives
    // up once `stop` is set, leaving its place in the queue (and waking the next thread when it
    // was first). True when the lock is held.
    bool AcquireUnlessStopped(const std::atomic<bool>& stop);
    // As Release, without yielding to the woken thread.
    void ReleaseWithoutYield();

    // For tests and diagnostics: nesting depth, holder and number of queued threads.
    std::uint32_t Depth() const;
    std::uint32_t Owner() const;
    std::size_t WaitingCount() const;

private:
    struct Place {
        std::uint32_t threadId;
        platform::ManualResetEvent* event;
    };

    bool Take(std::uint32_t self, bool queued);
    void ReleaseLevel(bool yield);
    // Removes this thread's place; the next thread is woken when this one was first.
    void LeaveQueue(std::uint32_t self);

    const std::size_t capacity_;
    mutable std::mutex guard_;
    std::condition_variable placeFreed_;
    std::deque<Place> queue_;
    std::uint32_t depth_ = 0;
    bool locked_ = false;
    std::uint32_t owner_ = 0;
};

// The lock of the library's public functions.
ApiLock& TheApiLock();
void AcquireApiLock();
void ReleaseApiLock();

// Holds the API lock for a scope.
class ApiLockGuard {
public:
    ApiLockGuard() { AcquireApiLock(); }
    ~ApiLockGuard() { ReleaseApiLock(); }
    ApiLockGuard(const ApiLockGuard&) = delete;
    ApiLockGuard& operator=(const ApiLockGuard&) = delete;
};

// The frame of every public function: take the lock, run the implementation (the public name
// with Impl appended) with the same arguments, release, return its result.
//     int SetUseArchive(int use) { return CallLocked(SetUseArchiveImpl, use); }
template <typename Result, typename... Parameters, typename... Arguments>
Result CallLocked(Result (*implementation)(Parameters...), Arguments&&... arguments)
{
    ApiLockGuard guard;
    return implementation(std::forward<Arguments>(arguments)...);
}

// Gives up every level of the API lock the calling thread holds and returns their number (0
// when it holds none), so that it can wait for a thread that may be queued on the lock.
std::uint32_t ReleaseApiLockFully();
// Takes the API lock `depth` times (the number ReleaseApiLockFully returned).
void ReacquireApiLock(std::uint32_t depth);
