// The real clock on CLOCK_MONOTONIC, the virtual clock, and the installed-clock switch.
#include "platform/clock/clock.h"

#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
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

    // Sleeps to an absolute deadline on the monotonic clock, so a wake-up that comes early
    // (a signal) sleeps on to the same end, with the thread's timer slack lowered and the last
    // stretch spun: a plain relative sleep ends on average a tenth of a millisecond or more
    // late, and the frame loop's pacing adds each overshoot of its wait to its period. What a
    // busy machine adds by running other work first no sleep can take back.
    void SleepMilliseconds(std::uint32_t milliseconds) override
    {
        if (milliseconds == 0) {
            sched_yield();
            return;
        }
        SleepUntilNanoseconds(NowNanoseconds() + std::uint64_t{milliseconds} * 1000000u);
    }

    void SleepUntilMicroseconds(std::uint64_t deadline) override
    {
        if (NowMicroseconds() < deadline) {
            SleepUntilNanoseconds(deadline * 1000u);
        }
    }

private:
    static void SleepUntilNanoseconds(std::uint64_t deadline)
    {
        LowerTimerSlack();
        const std::uint64_t wake = deadline - kSpinNanoseconds;
        const timespec until{static_cast<time_t>(wake / 1000000000u), static_cast<long>(wake % 1000000000u)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        while (NowNanoseconds() < deadline) {
            CpuRelax();
        }
    }

    // The spin before a deadline: about the wake-up delay of an idle machine, short enough to
    // cost little (a twentieth of a 1 ms sleep).
    static constexpr std::uint64_t kSpinNanoseconds = 50000;

    static std::uint64_t NowNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
    }

    // The kernel may add up to 50 us to a sleeping thread's timer by default; a thread that
    // sleeps here asks for its timers to fire on time.
    static void LowerTimerSlack()
    {
        thread_local bool lowered = false;
        if (!lowered) {
            prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            lowered = true;
        }
    }

    static void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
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

void Clock::SleepUntilMicroseconds(std::uint64_t deadline)
{
    for (std::uint64_t now = NowMicroseconds(); now < deadline; now = NowMicroseconds()) {
        SleepMilliseconds(static_cast<std::uint32_t>(std::min<std::uint64_t>((deadline - now + 999) / 1000, 1000)));
    }
}

void VirtualClock::SleepUntilMicroseconds(std::uint64_t deadline)
{
    std::uint64_t now = now_.load();
    while (now < deadline && !now_.compare_exchange_weak(now, deadline)) {
    }
    if (now >= deadline) {
        return;
    }
    sleeps_.fetch_add(1);
    if (onSleep_) {
        onSleep_(static_cast<std::uint32_t>((deadline - now + 999) / 1000));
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

void SleepUntilMicroseconds(std::uint64_t deadline)
{
    CurrentClock().SleepUntilMicroseconds(deadline);
}

}  // namespace platform
