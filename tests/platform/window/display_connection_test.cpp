// The display connection's watch keeps the process alive on a write to a server that has just
// gone: the write fails (as the display library expects, which then reports the loss and the
// game ends in order) instead of SIGPIPE ending the process with the game's threads mid-pass.
// Each case in a process of its own, where the watch is set for the first time.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/window/display_connection.h"

namespace display_connection_test {
namespace {

class DisplayConnectionDeathTest : public ::testing::Test {
protected:
    DisplayConnectionDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A write into a pipe nobody reads any more, as a write to a server that has gone: exits 0 when
// the write failed with EPIPE, 1 when it did not fail.
[[noreturn]] void WriteToAClosedPeer()
{
    int ends[2];
    if (::pipe(ends) != 0) {
        std::_Exit(2);
    }
    ::close(ends[0]);
    const char byte = 0;
    const bool failed = ::write(ends[1], &byte, 1) < 0 && errno == EPIPE;
    std::_Exit(failed ? 0 : 1);
}

void OtherHandler(int)
{
    std::_Exit(7);
}

TEST_F(DisplayConnectionDeathTest, AWriteToAGoneServerFailsInsteadOfEndingTheProcess)
{
    EXPECT_EXIT(
        {
            signal(SIGPIPE, SIG_DFL);
            platform::WatchDisplayConnections();
            WriteToAClosedPeer();
        },
        ::testing::ExitedWithCode(0), "");
    // A handler the program set before is its own, and stays.
    EXPECT_EXIT(
        {
            signal(SIGPIPE, OtherHandler);
            platform::WatchDisplayConnections();
            WriteToAClosedPeer();
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace display_connection_test
