// Vertical-blank waits.
#include "media/display/modes/vertical_blank.h"

#include "media/display/core/display_state.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"

namespace {

std::uint64_t LibraryMicroseconds()
{
    return platform::NowMicroseconds();
}

void PollPause()
{
    platform::SleepMilliseconds(0);
}

void SleepUntil(std::uint64_t microseconds)
{
    platform::SleepUntilMicroseconds(microseconds);
}

}  // namespace

// Two cases by the time since the last blank: at or past verticalBlankLimit ms, or with a negative
// limit, it yields once and waits only if the status reads as not in blank; earlier it sleeps in 1
// ms steps until the limit has passed, then always waits. Limit 11, last blank 4 ms ago: about 7
// sleeps, then the wait.
std::uint32_t WaitVerticalBlank()
{
    DisplayState& state = TheDisplayState();
    platform::ddraw::DirectDraw* ddraw = state.directDraw;
    // Taken as a 32-bit unsigned difference, so the elapsed time stays right across a wrap of the
    // millisecond clock.
    const std::uint32_t elapsed = platform::NowMilliseconds() - state.lastVerticalBlank;
    const int limit = state.verticalBlankLimit;
    if (limit < 0 || elapsed >= static_cast<std::uint32_t>(limit)) {
        platform::SleepMilliseconds(0);
        int inBlank = 0;
        if (ddraw != nullptr && ddraw->GetVerticalBlankStatus(&inBlank) == platform::ddraw::DD_OK && inBlank == 0) {
            ddraw->WaitForVerticalBlank(0);
        }
    } else {
        while (platform::NowMilliseconds() - state.lastVerticalBlank < static_cast<std::uint32_t>(limit)) {
            platform::SleepMilliseconds(1);
        }
        if (ddraw != nullptr) {
            ddraw->WaitForVerticalBlank(0);
        }
    }
    // Stamped after the wait, so the next call measures from this blank.
    state.lastVerticalBlank = platform::NowMilliseconds();
    return state.lastVerticalBlank;
}

void UseLibraryClockForRaster(platform::ddraw::CapabilityProfile* profile)
{
    profile->nowMicroseconds = LibraryMicroseconds;
    profile->pollPause = PollPause;
    // The wait for the blank sleeps to it: a poll would keep a core busy through the frame.
    profile->sleepUntil = SleepUntil;
}
