// The start's end on a lost display, each case in a process of its own: while a guard is armed,
// the display library's report of a loss, or a fault while the display's server is gone, ends
// the process with the start's report and code; a fault while the server may be there, a
// SIGSEGV sent rather than faulted, or any fault once the guard has gone, stays the crash it is;
// a guard armed after another, a fault between them or a handler set in front of the first's, is
// armed as the first was; a guard's end hands back only the handlers still its own; a second guard
// while one is armed does nothing.
#include <gtest/gtest.h>

#include <setjmp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/window/display_loss_at_start.h"
#include "tests/support/unanswered_display.h"

namespace display_loss_at_start_test {
namespace {

using platform::EndIfStartingOnDisplayLoss;
using platform::StartLossEnd;
using platform::StartLossGuard;

// A local display no server answers at: free, and out of reach of the stand-ins below (which
// other tests' processes, run side by side, may hold) and of the tests' own X servers.
std::string GoneServer()
{
    return testing_support::UnansweredDisplay();
}

void Fault()
{
    *reinterpret_cast<volatile int*>(16) = 1;
}

// The start's guard in `guard`, armed with the local display `display`.
void Arm(std::optional<StartLossGuard>& guard, const std::string& display)
{
    ::setenv("DISPLAY", display.c_str(), 1);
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

// `run`, in a process of its own, ends with the start's report and code, or else crashes.
template <typename Run>
void ExpectTheStartsEndOrACrash(bool ends, const Run& run)
{
    if (ends) {
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(255), "start failed here");
    } else {
        EXPECT_EXIT(run(), Crashed, "");
    }
}

class DisplayLossAtStartDeathTest : public ::testing::Test {
protected:
    DisplayLossAtStartDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The pattern of what the start's end writes on a loss of `display` (itself a pattern; a local
// display's name, ":N", matches only itself): the line that says which display went, then the report.
std::string StartsEndOnLossOf(const std::string& display)
{
    return "the display went away while the game started: the connection to the display server at DISPLAY=" +
           display + " was lost\nstart failed here\n";
}

TEST_F(DisplayLossAtStartDeathTest, TheLibrarysReportOfALossEndsTheArmedStartWithItsReportAndCode)
{
    const std::string gone = GoneServer();
    EXPECT_EXIT(
        {
            std::optional<StartLossGuard> guard;
            Arm(guard, gone);
            EndIfStartingOnDisplayLoss();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(255), StartsEndOnLossOf(gone));
    EXPECT_EXIT(
        {
            std::optional<StartLossGuard> guard;
            Arm(guard, GoneServer());
            guard.reset();
            EndIfStartingOnDisplayLoss();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// A stand-in for a local display server, listening on the abstract address of the first display
// number from 800 on that it can take, with one connection of the process's own to it. Its numbers
// lie above those UnansweredDisplay gives (a stand-in in another process never makes a gone server
// answer) and below those the tests' X servers draw from.
class StandInServer {
public:
    StandInServer()
    {
        listening_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        client_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        for (int number = 800; number < 1000 && display_.empty(); ++number) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
                continue;
            }
            display_ = ":" + std::to_string(number);
            ready_ = ::listen(listening_, 4) == 0 &&
                     ::connect(client_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                     (served_ = ::accept(listening_, nullptr, nullptr)) >= 0;
        }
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
    const std::string& Display() const { return display_; }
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
    std::string display_;
    bool ready_ = false;
};

TEST_F(DisplayLossAtStartDeathTest, AFaultIsTheLossWhileArmedOnceTheServerClosedOurConnection)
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
        Arm(guard, server.Display());
        Fault();
        std::_Exit(3);
    };
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(255), StartsEndOnLossOf(":[89][0-9][0-9]"));
    EXPECT_EXIT(run(false), Crashed, "");
}

TEST_F(DisplayLossAtStartDeathTest, AFaultIsTheLossOnlyWhileArmedWithTheServerGone)
{
    struct Case {
        std::string display;
        bool disarm;
        bool ends;
    };
    const std::string gone = GoneServer();
    const Case cases[] = {
        {gone, false, true},
        {"unix" + gone + ".0", false, true},
        // A server elsewhere cannot be asked: only the library's report tells it gone.
        {"far.example:0", false, false},
        {gone, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display + (c.disarm ? ", disarmed" : ""));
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
        ExpectTheStartsEndOrACrash(c.ends, run);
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
                Arm(guard, gone ? GoneServer() : server.Display());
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
void Before(int /*signal*/) {}

void SetHandler(void (*handler)(int), int signal = SIGSEGV)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Which handler `signal` has: "before" (Before), "set since" (Unused), or "another".
const char* HandlerOf(int signal)
{
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    if ((now.sa_flags & SA_SIGINFO) != 0) {
        return "another";
    }
    return now.sa_handler == Before ? "before" : now.sa_handler == Unused ? "set since" : "another";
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
                Arm(first, server.Display());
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
            Arm(second, GoneServer());
            Fault();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(255), "start failed here");
}

// A handler set during the start (by a library) stands in front of the guard's: the guard's end
// leaves it in place, and hands back only the signal whose handler is still the guard's.
TEST_F(DisplayLossAtStartDeathTest, TheGuardsEndHandsBackOnlyTheHandlersStillItsOwn)
{
    EXPECT_EXIT(
        {
            SetHandler(Before, SIGSEGV);
            SetHandler(Before, SIGBUS);
            {
                std::optional<StartLossGuard> guard;
                Arm(guard, GoneServer());
                SetHandler(Unused, SIGSEGV);
            }
            std::fprintf(stderr, "SIGSEGV: %s, SIGBUS: %s\n", HandlerOf(SIGSEGV), HandlerOf(SIGBUS));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "SIGSEGV: set since, SIGBUS: before");
}

// The guard's handler as the handler set in front of it found it, and how often that one ran.
struct sigaction g_guards;
int g_chainedRuns = 0;

void CallTheGuards(int signal, siginfo_t* info, void* context)
{
    if (++g_chainedRuns > 1) {
        std::_Exit(9);  // the fault came round again: it never reached the handler before
    }
    g_guards.sa_sigaction(signal, info, context);
}

// Sets CallTheGuards in front of the guard's handler, as a crash reporter sets itself.
void SetInFrontOfTheGuards()
{
    struct sigaction action {};
    action.sa_sigaction = CallTheGuards;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, &g_guards);
    if ((g_guards.sa_flags & SA_SIGINFO) == 0) {
        std::_Exit(6);  // the handler it stands in front of is not the guard's
    }
}

// A handler set in front of the guard's that calls it in turn, as a crash reporter does: a fault
// that is no loss still reaches the handler before the guard's, while armed (its server there) or
// once the guard has ended and left that handler in place.
TEST_F(DisplayLossAtStartDeathTest, AFaultThroughAHandlerSetInFrontOfTheGuardsGoesOnToTheHandlerBefore)
{
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "the guard ended" : "armed");
        const auto run = [ended] {
            CrashPlainly();
            StandInServer server;
            if (!server.Ready()) {
                std::_Exit(4);
            }
            std::optional<StartLossGuard> guard;
            Arm(guard, server.Display());
            SetInFrontOfTheGuards();
            if (ended) {
                guard.reset();
            }
            Fault();
            std::_Exit(3);
        };
        EXPECT_EXIT(run(), Crashed, "");
    }
}

// A guard armed after a handler that calls the guard's in turn took the first guard's place: a
// fault that is no loss (its server there) goes to the handler before the guards once, armed or
// once the second guard has ended and handed that handler back, and never comes round to it; a
// fault with the server gone still ends the start.
TEST_F(DisplayLossAtStartDeathTest, AGuardArmedInFrontOfAHandlerThatCallsTheGuardsSendsAFaultToTheHandlerBefore)
{
    struct Case {
        bool gone;
        bool secondEnded;
        bool ends;
    };
    const Case cases[] = {
        {false, false, false},
        {false, true, false},
        {true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gone ? "server gone" : "server there") +
                     (c.secondEnded ? ", the second guard ended" : ", the second guard armed"));
        const auto run = [&c] {
            CrashPlainly();
            StandInServer server;
            if (!server.Ready()) {
                std::_Exit(4);
            }
            {
                std::optional<StartLossGuard> first;
                Arm(first, server.Display());
                SetInFrontOfTheGuards();
            }
            std::optional<StartLossGuard> second;
            Arm(second, c.gone ? GoneServer() : server.Display());
            if (c.secondEnded) {
                second.reset();
            }
            Fault();
            std::_Exit(3);
        };
        ExpectTheStartsEndOrACrash(c.ends, run);
    }
}

// A second guard while one is armed does nothing: the first's end stays armed with its report and
// code, its display and its handlers, through the second's life and after the second's end.
TEST_F(DisplayLossAtStartDeathTest, ASecondGuardWhileOneIsArmedNeitherTakesOverNorDisarms)
{
    for (const bool secondEnded : {false, true}) {
        for (const bool faulted : {false, true}) {
            SCOPED_TRACE(std::string(secondEnded ? "the second ended" : "the second there") +
                         (faulted ? ", a fault" : ", the library's report"));
            const auto run = [secondEnded, faulted] {
                CrashPlainly();
                std::optional<StartLossGuard> first;
                Arm(first, GoneServer());
                // A display elsewhere, where a fault is no loss.
                ::setenv("DISPLAY", "far.example:0", 1);
                std::optional<StartLossGuard> second;
                second.emplace(StartLossEnd{"the second guard's end\n", 7});
                if (secondEnded) {
                    second.reset();
                }
                if (faulted) {
                    Fault();
                } else {
                    EndIfStartingOnDisplayLoss();
                }
                std::_Exit(3);
            };
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(255), "start failed here");
        }
    }
}

// Two guards ended in either order: the handlers before the first are back, nothing is armed, and
// a guard made after them arms as the first did.
TEST_F(DisplayLossAtStartDeathTest, OnceTheFirstOfTwoGuardsHasEndedTheHandlersBeforeAreBackAndTheNextGuardArms)
{
    for (const bool firstEndsFirst : {false, true}) {
        SCOPED_TRACE(firstEndsFirst ? "the first ended first" : "the second ended first");
        const auto run = [firstEndsFirst] {
            SetHandler(Before, SIGSEGV);
            SetHandler(Before, SIGBUS);
            std::optional<StartLossGuard> first;
            std::optional<StartLossGuard> second;
            Arm(first, GoneServer());
            second.emplace(StartLossEnd{"the second guard's end\n", 7});
            if (firstEndsFirst) {
                first.reset();
            }
            second.reset();
            first.reset();
            std::fprintf(stderr, "SIGSEGV: %s, SIGBUS: %s\n", HandlerOf(SIGSEGV), HandlerOf(SIGBUS));
            EndIfStartingOnDisplayLoss();
            std::optional<StartLossGuard> next;
            next.emplace(StartLossEnd{"the next guard's end\n", 9});
            EndIfStartingOnDisplayLoss();
            std::_Exit(3);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(9),
                    "SIGSEGV: before, SIGBUS: before\nthe display went away while the game started: [^\n]*\n"
                    "the next guard's end");
    }
}

}  // namespace
}  // namespace display_loss_at_start_test
