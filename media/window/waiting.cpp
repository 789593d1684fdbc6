// The waiting loops and their public functions.
#include "media/window/waiting.h"

#include <cstdint>

#include "media/window/window_api.h"
#include "platform/clock/clock.h"

namespace {
constexpr int kAllInputs = 7;  // keyboard, pads and mouse

// Counted per thread and nested: a wait begun inside another wait's pump keeps the flag up until
// the outer one returns, and other threads never see it.
thread_local int g_waitDepth = 0;

// Marks the thread as inside a library wait for a scope.
struct InsideWait {
    InsideWait() { ++g_waitDepth; }
    ~InsideWait() { --g_waitDepth; }
    InsideWait(const InsideWait&) = delete;
    InsideWait& operator=(const InsideWait&) = delete;
};
}  // namespace

bool InsideLibraryWait()
{
    return g_waitDepth > 0;
}

int WaitMillisecondsWith(int milliseconds, const std::function<int()>& processMessage)
{
    const InsideWait inside;
    const std::uint32_t start = GetSystemMilliseconds();
    // Pumping before the clock is checked means a closed window returns at once, and a wait of 0
    // or less still pumps once.
    if (processMessage() != 0) {
        return 0;
    }
    for (;;) {
        // Unsigned difference: a signed "start + ms <= now" fails when the clock crosses 2^31.
        std::uint32_t elapsed = GetSystemMilliseconds() - start;
        // Example: start 4294967290 and now 5 give elapsed 11, so a 10 ms wait ends across the
        // wrap.
        if (milliseconds <= 0 || elapsed >= static_cast<std::uint32_t>(milliseconds)) {
            return 0;
        }
        platform::SleepMilliseconds(1);
        if (processMessage() != 0) {
            return 0;
        }
    }
}

int WaitForAnyInputWith(const std::function<int()>& processMessage,
                        const std::function<int(int)>& checkAnyInput)
{
    const InsideWait inside;
    bool closed = processMessage() != 0;
    // First phase: it loops while anything is held, so an input already down when the wait began
    // is not taken as the answer.
    while (!closed && checkAnyInput(kAllInputs) != 0) {
        platform::SleepMilliseconds(1);
        closed = processMessage() != 0;
    }
    if (closed) {
        return 0;
    }
    for (;;) {
        int input = checkAnyInput(kAllInputs);
        // A pad or mouse press comes back as -1, which is nonzero and so also ends the wait.
        if (input != 0) {
            return input;
        }
        platform::SleepMilliseconds(1);
        if (processMessage() != 0) {
            return 0;
        }
    }
}

int WaitMilliseconds(int milliseconds)
{
    return WaitMillisecondsWith(milliseconds, ProcessMessage);
}

int WaitForAnyInput()
{
    return WaitForAnyInputWith(ProcessMessage, CheckAnyInput);
}
