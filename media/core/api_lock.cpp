// The FIFO recursive lock. The guard mutex protects only the lock's own fields for a few
// instructions; threads that must wait for the lock sleep on their thread's event.
#include "media/core/api_lock.h"

#include <chrono>

#include "platform/sync/sync.h"

namespace {

// One event per thread, created on its first wait. A thread waits in at most one queue place
// at a time, so its event can travel with that place.
platform::ManualResetEvent& ThisThreadsEvent()
{
    thread_local platform::ManualResetEvent event;
    return event;
}

}  // namespace

bool ApiLock::Take(std::uint32_t self, bool queued)
{
    bool take = false;
    if (!locked_ && queue_.empty()) {
        take = true;
    } else if (!locked_ && queued && queue_.front().threadId == self) {
        queue_.pop_front();
        placeFreed_.notify_one();
        take = true;
    } else if (locked_ && owner_ == self) {
        take = true;  // recursion
    }
    if (take) {
        depth_ += 1;
        locked_ = true;
        owner_ = self;
    }
    return take;
}

void ApiLock::Acquire()
{
    const std::uint32_t self = platform::CurrentThreadId();
    bool queued = false;
    std::unique_lock<std::mutex> guard(guard_);
    for (;;) {
        if (Take(self, queued)) {
            return;
        }
        if (!queued) {
            if (queue_.size() >= capacity_) {
                placeFreed_.wait(guard);  // every place taken: sleep until one frees
                continue;
            }
            queue_.push_back({self, &ThisThreadsEvent()});
            queued = true;
        }
        guard.unlock();
        ThisThreadsEvent().Wait();
        ThisThreadsEvent().Reset();  // manual reset: the woken thread resets its own event
        guard.lock();
    }
}

bool ApiLock::AcquireUnlessStopped(const std::atomic<bool>& stop)
{
    const std::uint32_t self = platform::CurrentThreadId();
    bool queued = false;
    std::unique_lock<std::mutex> guard(guard_);
    for (;;) {
        if (Take(self, queued)) {
            return true;
        }
        if (!queued) {
            if (queue_.size() >= capacity_) {
                placeFreed_.wait_for(guard, std::chrono::milliseconds(1));
                if (stop.load()) {
                    return false;
                }
                continue;
            }
            queue_.push_back({self, &ThisThreadsEvent()});
            queued = true;
        }
        guard.unlock();
        ThisThreadsEvent().WaitFor(1000);
        ThisThreadsEvent().Reset();
        guard.lock();
        if (stop.load()) {
            LeaveQueue(self);
            return false;
        }
    }
}

void ApiLock::LeaveQueue(std::uint32_t self)
{
    for (auto place = queue_.begin(); place != queue_.end(); ++place) {
        if (place->threadId == self) {
            const bool wasFirst = place == queue_.begin();
            queue_.erase(place);
            placeFreed_.notify_one();
            if (wasFirst && !queue_.empty() && !locked_) {
                queue_.front().event->Set();
            }
            return;
        }
    }
}

void ApiLock::Release()
{
    ReleaseLevel(true);
}

void ApiLock::ReleaseWithoutYield()
{
    ReleaseLevel(false);
}

void ApiLock::ReleaseLevel(bool yield)
{
    bool woke = false;
    {
        std::lock_guard<std::mutex> guard(guard_);
        if (depth_ == 0) {
            return;  // not held: nothing to give up
        }
        depth_ -= 1;
        if (depth_ == 0) {
            locked_ = false;
            owner_ = kNoOwner;
            if (!queue_.empty()) {
                // Set under the guard: a waiter that gives up (the pump thread at the end)
                // leaves the queue under it too, so its event is never set after it is gone.
                queue_.front().event->Set();
                woke = true;
            }
        }
    }
    if (woke && yield) {
        // Let the woken thread run before this one can come back for the lock.
        platform::YieldThread();
    }
}

std::uint32_t ApiLock::Depth() const
{
    std::lock_guard<std::mutex> guard(guard_);
    return depth_;
}

std::uint32_t ApiLock::Owner() const
{
    std::lock_guard<std::mutex> guard(guard_);
    return owner_;
}

std::size_t ApiLock::WaitingCount() const
{
    std::lock_guard<std::mutex> guard(guard_);
    return queue_.size();
}

ApiLock& TheApiLock()
{
    static ApiLock lock;
    return lock;
}

void AcquireApiLock()
{
    TheApiLock().Acquire();
}

void ReleaseApiLock()
{
    TheApiLock().Release();
}

std::uint32_t ReleaseApiLockFully()
{
    ApiLock& lock = TheApiLock();
    if (lock.Owner() != platform::CurrentThreadId()) {
        return 0;
    }
    const std::uint32_t depth = lock.Depth();
    for (std::uint32_t i = 0; i < depth; ++i) {
        lock.Release();
    }
    return depth;
}

void ReacquireApiLock(std::uint32_t depth)
{
    for (std::uint32_t i = 0; i < depth; ++i) {
        TheApiLock().Acquire();
    }
}
