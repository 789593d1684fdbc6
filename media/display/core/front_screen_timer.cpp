// The front-screen timer on the library clock.
#include "media/display/core/front_screen_timer.h"

#include "media/display/core/display_state.h"
#include "platform/clock/clock.h"

namespace {

struct FrontScreenTimer {
    bool armed = false;
    std::uint32_t armedAt = 0;
    // The copy is only borrowed, and null means a due run copies nothing.
    int (*copy)() = nullptr;
};

FrontScreenTimer& Timer()
{
    static FrontScreenTimer timer;
    return timer;
}

}  // namespace

void SetFrontScreenCopy(int (*copyTempPrimaryToScreen)())
{
    Timer().copy = copyTempPrimaryToScreen;
}

void ArmFrontScreenTimer()
{
    Timer().armed = true;
    // Arming while already armed restarts the period from now.
    Timer().armedAt = platform::NowMilliseconds();
}

void KillFrontScreenTimer()
{
    Timer().armed = false;
}

bool IsFrontScreenTimerArmed()
{
    return Timer().armed;
}

int RunFrontScreenTimer()
{
    FrontScreenTimer& timer = Timer();
    // Unsigned difference: the millisecond clock wraps.
    if (!timer.armed || platform::NowMilliseconds() - timer.armedAt < kFrontScreenTimerPeriod) {
        return 0;
    }
    // Killed before copying and re-armed only while the primary surface exists, so the timer stays
    // off once that surface is gone; it reports 1 even then.
    KillFrontScreenTimer();
    if (TheDisplayState().primarySurface != nullptr) {
        if (timer.copy != nullptr) {
            timer.copy();
        }
        ArmFrontScreenTimer();
    }
    return 1;
}
