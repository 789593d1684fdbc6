// The threads queued on an API lock, waited for by the tests of the lock and of the threads that
// take it.
#pragma once

#include <cstddef>
#include <string>

#include "media/core/api_lock.h"
#include "tests/support/bounded_wait.h"

namespace testing_support {

// Waits until `count` threads are queued on `lock`: the queue is the lock's own state, so no
// count of yields stands in for it (a bound of yields ran out before a thread queued under load);
// the bound, minutes long, is for a thread that never queues, whose test cannot join it and ends
// the test program. True when exactly `count` are queued then.
inline bool WaitForQueued(const ApiLock& lock, std::size_t count)
{
    WaitUntilOrEnd(std::to_string(count) + " threads queued on the lock", [&] { return lock.WaitingCount() >= count; });
    return lock.WaitingCount() == count;
}

}  // namespace testing_support
