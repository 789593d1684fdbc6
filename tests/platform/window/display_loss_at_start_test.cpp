// The start's end on a lost display, each case in a process of its own: while a guard is armed,
// the display library's report of a loss, or a fault while the display's server is gone, ends
// the process with the start's report and code; a fault while the server may be there, a
// SIGSEGV sent rather than faulted, or any fault once the guard has gone, stays the crash it is;
// a guard armed after another, a fault between them, is armed as the first was.
#include <gtest/gtest.h>

#include <setjmp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/window/display_loss_at_start.h"

namespace display_loss_at_start_test {
namespace {

using platform::EndIfStartingOnDisplayLoss;
using platform::StartLossEnd;
using platform::StartLossGuard;

// A display number no server on this machine has.
constexpr const char* kGoneServer = ":59871";

void Fault()
{
    *reinterpret_cast<volatile int*>(16) = 1;
}

// The start's guard in `guard`, armed with the local display `display`.
void Arm(std::optional<StartLossGuard>& guard, const char* display)
{
    ::setenv("DISPLAY", display, 1);
    guard.emplace(StartLossEnd{"start failed here\n", -1});
}

// The handler before the guard's, for the runs that must crash: the system's own, which ends the
// process by the signal (a sanitizer's would first write a long report).
void CrashPlainly()
{
    ::signal(SIGSEGV, SIG_DFL);
    ::signal(SIGBUS, SIG_DFL);
}

// The fault went on to the handler before the guard's: the process ended by the signal, neither
// by the start's end (255) nor by the statement's own (3).
bool Crashed(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
}

class DisplayLossAtStartDeathTest : public ::testing::Test {
protected:
    DisplayLossAtStartDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DisplayLossAtStartDeathTest, TheLibrarysReportOfALossEndsTheArmedStartWithItsReportAndCode)
{
    EXPECT_EXIT(
        {
            std::optional<StartLossGuard> guard;
            Arm(guard, kGoneServer);
            EndIfStartingOnDisplayLoss();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(255), "start failed here");
    EXPECT_EXIT(
        {
            std::optional<StartLossGuard> guard;
            Arm(guard, kGoneServer);
            guard.reset();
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
        CrashPlainly();
        StandInServer server;
        if (!server.Ready()) {
            std::_Exit(4);
        }
        if (closed) {
            server.CloseOurConnection();
        }
        std::optional<StartLossGuard> guard;
        Arm(guard, ":59872");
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
            CrashPlainly();
            std::optional<StartLossGuard> guard;
            Arm(guard, c.display);
            if (c.disarm) {
                guard.reset();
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

// A SIGSEGV sent by kill or raise faulted nothing: it is never the loss's, the server gone or
// there, and goes on to the handler before as it came, never swallowed.
TEST_F(DisplayLossAtStartDeathTest, ASegmentationSignalSentIsNoFaultAndGoesOnToTheHandlerBefore)
{
    for (const bool gone : {true, false}) {
        for (const bool raised : {true, false}) {
            SCOPED_TRACE(std::string(gone ? "server gone" : "server there") + (raised ? ", raised" : ", killed"));
            const auto run = [gone, raised] {
                CrashPlainly();
                StandInServer server;
                if (!server.Ready()) {
                    std::_Exit(4);
                }
                std::optional<StartLossGuard> guard;
                Arm(guard, gone ? kGoneServer : ":59872");
                if (raised) {
                    ::raise(SIGSEGV);
                } else {
                    ::kill(::getpid(), SIGSEGV);
                }
                std::_Exit(3);
            };
            EXPECT_EXIT(run(), Crashed, "");
        }
    }
}

sigjmp_buf g_recovered;

void Recover(int /*signal*/)
{
    siglongjmp(g_recovered, 1);
}

void Unused(int /*signal*/) {}

void SetHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, nullptr);
}

// A fault that was not the loss (its server there) goes to the handler before, which here
// recovers from it: the guard no longer stands in front of it, so its end leaves alone the
// handler set since, and a guard armed after it ends the start on the loss as the first would
// have, its handler in place again.
TEST_F(DisplayLossAtStartDeathTest, AGuardArmedAfterAFaultThatWasNoLossIsArmedAgain)
{
    EXPECT_EXIT(
        {
            SetHandler(Recover);
            {
                StandInServer server;
                if (!server.Ready()) {
                    std::_Exit(4);
                }
                std::optional<StartLossGuard> first;
                Arm(first, ":59872");
                if (sigsetjmp(g_recovered, 1) == 0) {
                    Fault();
                    std::_Exit(5);
                }
                SetHandler(Unused);
            }
            struct sigaction now {};
            ::sigaction(SIGSEGV, nullptr, &now);
            if (now.sa_handler != Unused) {
                std::_Exit(6);
            }
            std::optional<StartLossGuard> second;
            Arm(second, kGoneServer);
            Fault();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(255), "start failed here");
}

}  // namespace
}  // namespace display_loss_at_start_test
