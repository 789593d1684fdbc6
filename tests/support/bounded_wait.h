// A test's wait for a state that another thread or process brings about: looked at again and
// again until it holds, but never for longer than a bound, so a hang fails the test with what it
// waited for instead of running into ctest's time limit with nothing said. The bound is there for
// a hang, not as the measure of the test: what it waits for is the state itself (the one bound
// that is also a measure, a failed start's, says so). Every bound of the tests' waits is one of
// the limits below.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace testing_support {

// Time enough for any state a working program or thread brings about (a report, a picture, a
// window, a file, a thread queued on a lock), on a loaded machine running a sanitized build: the
// program's start included.
inline constexpr std::chrono::seconds kLongestStateWait{180};
// Time enough for a child process to end once it has been asked to (a close request, a stop
// signal, its display gone, a kill), and for a short command (xdotool, xwd, gdb's backtraces)
// to run.
inline constexpr std::chrono::seconds kLongestChildWait{60};
// Time enough for the program to run a headless game to the end it was given
// (KELVARIN_END_AFTER_FRAMES) and end by itself: its start, every pass and its end.
inline constexpr std::chrono::minutes kLongestRunWait{8};
// Time enough for a start that cannot show its window (no display answers, or its server went in
// the start's first moments) to fail by itself: far more than that takes, even sanitised on a
// loaded machine. It is also what the tests hold such a start to: one that waits on a display
// that never answers, or plays on with no window, is a fault.
inline constexpr std::chrono::seconds kFailedStartWait{20};
// How long an X server that gave its display number has to take the first connection before it
// is started again (a try, not a hang's bound: the next server usually answers at once).
inline constexpr std::chrono::seconds kFirstConnectionWait{10};

// A wait for a state may run a command in each of its looks (a screenshot through xwd, a key
// through xdotool), and a run ends only after its start.
static_assert(kLongestStateWait >= kLongestChildWait);
static_assert(kLongestRunWait >= kLongestStateWait + kLongestChildWait);

// "waited 12.3 s for <what>": a failed wait's words, with the time it really took.
inline ::testing::AssertionResult WaitedInVain(const std::string& what, std::chrono::steady_clock::duration waited)
{
    std::ostringstream words;
    words.precision(1);
    words << std::fixed << "waited " << std::chrono::duration<double>(waited).count() << " s for " << what;
    return ::testing::AssertionFailure() << words.str();
}

// Success once `done()` holds, looked at between calls of `step()` (a yield, a short sleep, a
// look at a child process: whatever lets the other side go on); a failure saying "waited
// <time> s for <what>" when the bound passed first. A look that begins before the bound counts:
// `done` is asked once more after the bound, before the wait gives up, and the time reported is
// the time the wait took, the last look and step included.
template <typename Done, typename Step>
::testing::AssertionResult WaitUntil(const std::string& what, Done&& done, Step&& step,
                                     std::chrono::milliseconds bound = kLongestStateWait)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const bool late = std::chrono::steady_clock::now() - start >= bound;
        if (done()) {
            return ::testing::AssertionSuccess();
        }
        if (late) {
            return WaitedInVain(what, std::chrono::steady_clock::now() - start);
        }
        step();
    }
}

// The same, the other side given the processor between looks.
template <typename Done>
::testing::AssertionResult WaitUntil(const std::string& what, Done&& done,
                                     std::chrono::milliseconds bound = kLongestStateWait)
{
    return WaitUntil(what, std::forward<Done>(done), [] { std::this_thread::yield(); }, bound);
}

// For a wait whose failure leaves threads that can never be joined (a test cannot return past
// them): the failure is reported there and the test program ends.
template <typename Done>
void WaitUntilOrEnd(const std::string& what, Done&& done, std::chrono::milliseconds bound = kLongestStateWait)
{
    const ::testing::AssertionResult result = WaitUntil(what, std::forward<Done>(done), bound);
    if (!result) {
        ADD_FAILURE() << result.message() << "; the test's threads cannot be joined, so the tests end here";
        std::abort();
    }
}

// What a wait for a state found: the value the state gave, or the failure that says what was
// waited for and why it did not come. It reads as a std::optional, and ASSERT_TRUE(found)
// prints the failure's words.
template <typename T>
class Waited {
public:
    Waited(T value) : value_(std::move(value)), result_(::testing::AssertionSuccess()) {}
    Waited(::testing::AssertionResult failure) : result_(std::move(failure)) {}

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }
    operator const ::testing::AssertionResult&() const { return result_; }
    // The failure's words; empty when the state came.
    std::string Why() const { return result_.message(); }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const std::optional<T>& Value() const { return value_; }

private:
    std::optional<T> value_;
    ::testing::AssertionResult result_;
};

}  // namespace testing_support
