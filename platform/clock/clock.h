// The program's time source: a monotonic millisecond clock that wraps at 32 bits, a microsecond
// clock, and sleeping. Tests install a virtual clock so that waits run without real time.
// Used by the library's clock functions, its waiting functions and the log's time stamps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

// A source of time. The real one reads CLOCK_MONOTONIC; the virtual one is moved by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since an arbitrary fixed start; never goes back.
    virtual std::uint64_t NowMicroseconds() = 0;
    // Lets at least `milliseconds` of this clock's time pass (0 gives up the time slice).
    virtual void SleepMilliseconds(std::uint32_t milliseconds) = 0;
    // Sleeps until NowMicroseconds() reads at least `deadline` (at once when it already does).
    // By default in whole-millisecond sleeps; the real and the virtual clock end on the deadline.
    virtual void SleepUntilMicroseconds(std::uint64_t deadline);
};

// Makes `clock` the time source of the process (tests); null restores the real clock. The
// caller keeps it alive while installed. Returns the clock installed before.
Clock* InstallClock(Clock* clock);

// The time source in force.
Clock& CurrentClock();

// Milliseconds of the clock in force, wrapping at 2^32 as the system clock the data assumes.
std::uint32_t NowMilliseconds();
// Microseconds of the clock in force.
std::uint64_t NowMicroseconds();
// Sleeps on the clock in force: real time normally, virtual time under a virtual clock.
void SleepMilliseconds(std::uint32_t milliseconds);
// Sleeps on the clock in force to an absolute deadline of its microsecond clock.
void SleepUntilMicroseconds(std::uint64_t deadline);

// A clock that moves only when told to, or when someone sleeps on it: a sleep of n ms moves it
// on by n ms at once (and at least 1 ms, so a loop of 0 ms sleeps still sees time pass; the
// real sleep of 0 only yields). Safe to read and move from several threads.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint64_t startMicroseconds = 0) : now_(startMicroseconds) {}

    // Starts the clock so that NowMilliseconds() reads `milliseconds` (mod 2^32).
    static VirtualClock AtMilliseconds(std::uint32_t milliseconds)
    {
        return VirtualClock(static_cast<std::uint64_t>(milliseconds) * 1000);
    }

    std::uint64_t NowMicroseconds() override { return now_.load(); }
    void SleepMilliseconds(std::uint32_t milliseconds) override;
    // Moves the clock to the deadline at once (a sleep, told to the hook in whole milliseconds
    // rounded up); nothing when the deadline has passed.
    void SleepUntilMicroseconds(std::uint64_t deadline) override;

    void AdvanceMicroseconds(std::uint64_t microseconds) { now_.fetch_add(microseconds); }
    void AdvanceMilliseconds(std::uint64_t milliseconds) { now_.fetch_add(milliseconds * 1000); }

    // Called (outside any lock) after each sleep has moved the clock, with the sleep's length:
    // lets a test change the world while the code under test waits.
    void OnSleep(std::function<void(std::uint32_t)> hook) { onSleep_ = std::move(hook); }

    // Number of sleeps so far.
    std::uint64_t SleepCount() const { return sleeps_.load(); }

private:
    std::atomic<std::uint64_t> now_;
    std::atomic<std::uint64_t> sleeps_{0};
    std::function<void(std::uint32_t)> onSleep_;
};

// Installs a clock for the life of a scope and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(InstallClock(&clock)) {}
    ~ScopedClock() { InstallClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform
