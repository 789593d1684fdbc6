// Waiting for a library thread (the message-pump thread) at the library's end. The end runs
// under the API lock while the thread may be queued on that same lock, so the wait must give
// the lock up first; a thread never waits for itself.
#pragma once

#include <thread>

// Joins `thread` with the API lock fully released, then takes the lock back as deep as before.
// Called on the thread itself (the end started from inside it), or with nothing to join, it
// does not wait and returns false.
bool JoinThreadOutsideApiLock(std::thread& thread);
