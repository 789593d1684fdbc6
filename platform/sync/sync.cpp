// Manual-reset event, thread ids and yielding on the C++ standard library.
#include "platform/sync/sync.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

void ManualResetEvent::Set()
{
    // Notified under the mutex: a woken waiter cannot return, end its thread and destroy the
    // event while this call still uses it.
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

void ManualResetEvent::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::WaitFor(std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
}

bool ManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

std::uint32_t CurrentThreadId()
{
    static std::atomic<std::uint32_t> nextId{1};
    thread_local std::uint32_t id = nextId.fetch_add(1);
    return id;
}

void YieldThread()
{
    std::this_thread::yield();
}

}  // namespace platform
