// The start's end on a lost display, each case in a process of its own: while armed, the display
// library's report of a loss, or a fault while the display's server is gone, ends the process
// with the start's report and code; a fault while the server may be there, or once disarmed,
// stays the crash it is.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window/display_loss_at_start.h"

namespace display_loss_at_start_test {
namespace {

using platform::EndIfStartingOnDisplayLoss;
using platform::EndStartOnDisplayLoss;
using platform::StartLossEnd;

// A display number no server on this machine has.
constexpr const char* kGoneServer = ":59871";

void Fault()
{
    *reinterpret_cast<volatile int*>(16) = 1;
}

void Arm(const char* display)
{
    ::setenv("DISPLAY", display, 1);
    EndStartOnDisplayLoss(StartLossEnd{"start failed here\n", -1});
}

// The fault ended the process as a crash does (its signal, or a sanitizer's report and exit):
// neither the start's end (255) nor the statement's own (3).
bool Crashed(int status)
{
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 255 && WEXITSTATUS(status) != 3);
}

class DisplayLossAtStartDeathTest : public ::testing::Test {
protected:
    DisplayLossAtStartDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DisplayLossAtStartDeathTest, TheLibrarysReportOfALossEndsTheArmedStartWithItsReportAndCode)
{
    EXPECT_EXIT(
        {
            Arm(kGoneServer);
            EndIfStartingOnDisplayLoss();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(255), "start failed here");
    EXPECT_EXIT(
        {
            Arm(kGoneServer);
            EndStartOnDisplayLoss(std::nullopt);
            EndIfStartingOnDisplayLoss();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// A stand-in for a local display server, listening on the abstract address the display name
// ":59872" gives, with one connection of the process's own to it.
class StandInServer {
public:
    StandInServer()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X59872";
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        listening_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        client_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ready_ = ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listening_, 4) == 0 &&
                 ::connect(client_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                 (served_ = ::accept(listening_, nullptr, nullptr)) >= 0;
    }
    ~StandInServer()
    {
        for (int fd : {listening_, client_, served_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    bool Ready() const { return ready_; }
    // The server closes our connection, as an ending server closes its clients first; it still
    // listens.
    void CloseOurConnection()
    {
        ::close(served_);
        served_ = -1;
    }

private:
    int listening_ = -1;
    int client_ = -1;
    int served_ = -1;
    bool ready_ = false;
};

TEST_F(DisplayLossAtStartDeathTest, AFaultIsTheLosssWhileArmedOnceTheServerClosedOurConnection)
{
    const auto run = [](bool closed) {
        StandInServer server;
        if (!server.Ready()) {
            std::_Exit(4);
        }
        if (closed) {
            server.CloseOurConnection();
        }
        Arm(":59872");
        Fault();
        std::_Exit(3);
    };
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(255), "start failed here");
    EXPECT_EXIT(run(false), Crashed, "");
}

TEST_F(DisplayLossAtStartDeathTest, AFaultIsTheLosssOnlyWhileArmedWithTheServerGone)
{
    struct Case {
        const char* display;
        bool disarm;
        bool ends;
    };
    const Case cases[] = {
        {kGoneServer, false, true},
        {"unix:59871.0", false, true},
        // A server elsewhere cannot be asked: only the library's report tells it gone.
        {"far.example:0", false, false},
        {kGoneServer, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + (c.disarm ? ", disarmed" : ""));
        const auto run = [&c] {
            Arm(c.display);
            if (c.disarm) {
                EndStartOnDisplayLoss(std::nullopt);
            }
            Fault();
            std::_Exit(3);
        };
        if (c.ends) {
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(255), "start failed here");
        } else {
            EXPECT_EXIT(run(), Crashed, "");
        }
    }
}

}  // namespace
}  // namespace display_loss_at_start_test
