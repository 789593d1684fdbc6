// A test's wait for a state that another thread or process brings about: looked at again and
// again until it holds, but never for longer than a bound, so a hang fails the test with what it
// waited for instead of running into ctest's time limit with nothing said. The bound is there for
// a hang, not as the measure of the test: what it waits for is the state itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace testing_support {

// Time enough for any state a working program or thread brings about, on a loaded machine
// running a sanitized build.
inline constexpr std::chrono::seconds kLongestStateWait{120};

// Success once `done()` holds, looked at between calls of `step()` (a yield, a short sleep, a
// look at a child process: whatever lets the other side go on); a failure saying "waited
// <bound> for <what>" when the bound passed first. `done` is asked once more at the bound.
template <typename Done, typename Step>
::testing::AssertionResult WaitUntil(const std::string& what, Done&& done, Step&& step,
                                     std::chrono::milliseconds bound = kLongestStateWait)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            if (done()) {
                break;
            }
            return ::testing::AssertionFailure()
                   << "waited " << std::chrono::duration<double>(bound).count() << " s for " << what;
        }
        step();
    }
    return ::testing::AssertionSuccess();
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

}  // namespace testing_support
