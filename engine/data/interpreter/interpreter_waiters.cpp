// The installed release of window waiters.
#include "engine/data/interpreter/interpreter_waiters.h"

namespace {

WaiterRelease g_release = nullptr;

}  // namespace

void SetWaiterRelease(WaiterRelease release)
{
    g_release = release;
}

void ReleaseWaiter(const EventInterpreter* interpreter)
{
    if (g_release != nullptr) {
        g_release(interpreter);
    }
}
