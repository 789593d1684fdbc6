// The real clock on CLOCK_MONOTONIC, the virtual clock, and the installed-clock switch.
#include "platform/clock/clock.h"

#include <time.h>

#include <cerrno>

namespace platform {
namespace {

class MonotonicClock final : public Clock {
public:
    std::uint64_t NowMicroseconds() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
               static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    }

    void SleepMilliseconds(std::uint32_t milliseconds) override
    {
        timespec wait{};
        wait.tv_sec = static_cast<time_t>(milliseconds / 1000);
        wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
        if (milliseconds == 0) {
            sched_yield();
            return;
        }
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
};

MonotonicClock g_monotonicClock;
std::atomic<Clock*> g_installedClock{nullptr};

}  // namespace

void VirtualClock::SleepMilliseconds(std::uint32_t milliseconds)
{
    std::uint32_t step = milliseconds == 0 ? 1 : milliseconds;
    now_.fetch_add(static_cast<std::uint64_t>(step) * 1000);
    sleeps_.fetch_add(1);
    if (onSleep_) {
        onSleep_(milliseconds);
    }
}

Clock* InstallClock(Clock* clock)
{
    Clock* previous = g_installedClock.exchange(clock);
    return previous == nullptr ? &g_monotonicClock : previous;
}

Clock& CurrentClock()
{
    Clock* installed = g_installedClock.load();
    return installed == nullptr ? g_monotonicClock : *installed;
}

std::uint32_t NowMilliseconds()
{
    return static_cast<std::uint32_t>(CurrentClock().NowMicroseconds() / 1000);
}

std::uint64_t NowMicroseconds()
{
    return CurrentClock().NowMicroseconds();
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    CurrentClock().SleepMilliseconds(milliseconds);
}

}  // namespace platform
