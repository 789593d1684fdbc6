// The tests' children (tests/support/child_process.h) as the tests signal them: a child that is
// no longer there is signalled by nothing, since its pid is then -1 and kill(-1, ...) reaches
// every process the test may signal (in CI, as root, all of the machine's).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace child_process_test {
namespace {

using namespace testing_support;

ChildLaunch Shell(const std::string& command)
{
    ChildLaunch launch;
    launch.arguments = {"/bin/sh", "-c", command};
    return launch;
}

void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A process of the test's own that notes each SIGURG and SIGWINCH it gets. Both are ignored by
// default, so one sent to every process, as a faulty guard sends it, ends none. Its shell runs
// pending traps in the signals' order, SIGURG's before SIGWINCH's: once a SIGWINCH sent last
// shows, a SIGURG sent before it shows too.
class Witness {
public:
    Witness() : process_(Shell(Script())) {}

    ::testing::AssertionResult Listens()
    {
        return WaitUntil("the witness's traps set", [&] { return std::filesystem::exists(folder_.Path() / "ready"); },
                         Pause);
    }
    // Sends it SIGWINCH and waits for that to show.
    ::testing::AssertionResult Hears()
    {
        if (!process_.Signal(SIGWINCH)) {
            return ::testing::AssertionFailure() << "the witness could not be signalled";
        }
        return WaitUntil("the witness's SIGWINCH", [&] { return Noted().find("WINCH") != std::string::npos; },
                         Pause);
    }
    std::string Noted() const { return folder_.Read("log"); }

private:
    std::string Script() const
    {
        const std::string log = "'" + (folder_.Path() / "log").string() + "'";
        const std::string ready = "'" + (folder_.Path() / "ready").string() + "'";
        return "trap 'echo URG >>" + log + "' URG; trap 'echo WINCH >>" + log + "' WINCH; : >" + ready +
               "; while :; do sleep 0.02; done";
    }

    TempFolder folder_;
    ChildProcess process_;
};

TEST(ChildProcess, AChildNoLongerThereIsSignalledByNothing)
{
    Witness witness;
    ASSERT_TRUE(witness.Listens());

    ChildProcess neverStarted;
    ChildProcess ended(Shell("exit 0"));
    ASSERT_TRUE(ended.WaitFor(kLongestChildWait).has_value());
    ChildProcess stopped(Shell("exec sleep 60"));
    ASSERT_TRUE(stopped.Stop().has_value());
    const struct {
        const char* what;
        ChildProcess& child;
    } cases[] = {{"never started", neverStarted}, {"reaped after its end", ended}, {"stopped by its guard", stopped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.child.Pid(), -1);
        EXPECT_FALSE(c.child.Signal(SIGURG));
        EXPECT_FALSE(c.child.SignalGroup(SIGURG));
    }
    ASSERT_TRUE(witness.Hears());
    EXPECT_EQ(witness.Noted(), "WINCH\n") << "a signal for a child no longer there reached another process";
}

}  // namespace
}  // namespace child_process_test
