// Joining a thread with the API lock released.
#include "media/core/thread_join.h"

#include "media/core/api_lock.h"

bool JoinThreadOutsideApiLock(std::thread& thread)
{
    if (!thread.joinable()) {
        return false;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        // Ending from inside the thread: it finishes by returning, and no one waits for it.
        thread.detach();
        return false;
    }
    const std::uint32_t depth = ReleaseApiLockFully();
    thread.join();
    ReacquireApiLock(depth);
    return true;
}
