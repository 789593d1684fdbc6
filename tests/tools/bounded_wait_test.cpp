// The tests' own waits (tests/support/bounded_wait.h, child_process.h, program_end.h): a wait
// says what it waited for and how long it really took, a wait on a program stops when the
// program ends, and a wait for a program's end that runs out shows the program's threads, or
// why it cannot.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_folder.h"

namespace bounded_wait_test {
namespace {

using namespace testing_support;
using std::chrono::milliseconds;

// The seconds a failed wait's words report ("waited 0.2 s for ...").
double SecondsReported(const std::string& words)
{
    return std::stod(words.substr(std::string("waited ").size()));
}

TEST(BoundedWait, LooksUntilTheStateHoldsAndAtLeastOnceAfterTheBound)
{
    struct Case {
        const char* name;
        int holdsAtLook;  // the look (from 1) at which the state holds; 0: never
        milliseconds bound;
        bool succeeds;
        int looks;  // looks taken; -1: at least two
    } cases[] = {
        {"holds at once", 1, milliseconds(0), true, 1},
        {"holds at the fourth look", 4, milliseconds(60000), true, 4},
        {"never, no time to wait", 0, milliseconds(0), false, 1},
        {"never, a short bound", 0, milliseconds(30), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int looks = 0;
        int steps = 0;
        const ::testing::AssertionResult result = WaitUntil(
            "the answer", [&] { return ++looks == c.holdsAtLook; },
            [&] {
                ++steps;
                std::this_thread::sleep_for(milliseconds(1));
            },
            c.bound);
        EXPECT_EQ(static_cast<bool>(result), c.succeeds);
        if (c.looks > 0) {
            EXPECT_EQ(looks, c.looks);
        } else {
            EXPECT_GE(looks, 2);
        }
        EXPECT_EQ(steps, looks - 1) << "a step between two looks, none after the last";
        if (!c.succeeds) {
            EXPECT_EQ(std::string(result.message()).rfind("waited ", 0), 0u) << result.message();
            EXPECT_NE(std::string(result.message()).find(" s for the answer"), std::string::npos) << result.message();
        }
    }
}

// The bound is where the wait stops looking, not what it reports: a step that overruns it shows
// in the time reported.
TEST(BoundedWait, AFailedWaitReportsTheTimeItReallyTook)
{
    const ::testing::AssertionResult result =
        WaitUntil("a state that never comes", [] { return false; },
                  [] { std::this_thread::sleep_for(milliseconds(300)); }, milliseconds(100));
    ASSERT_FALSE(result);
    EXPECT_GE(SecondsReported(result.message()), 0.3) << result.message();
}

TEST(BoundedWait, AWaitedValueCarriesItsFailureIntoTheAssertion)
{
    const Waited<int> found = 7;
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, 7);
    EXPECT_TRUE(found.Why().empty());

    const Waited<int> missed = WaitUntil("seven", [] { return false; }, milliseconds(0));
    EXPECT_FALSE(missed.has_value());
    const ::testing::AssertionResult asserted = missed;
    EXPECT_FALSE(asserted);
    EXPECT_EQ(std::string(asserted.message()), missed.Why());
    EXPECT_NE(missed.Why().find("for seven"), std::string::npos) << missed.Why();
}

ChildLaunch Shell(const std::string& command)
{
    ChildLaunch launch;
    launch.arguments = {"/bin/sh", "-c", command};
    return launch;
}

TEST(BoundedWait, AWaitOnAProgramEndsWithItsEndAndNeverLooksAfterIt)
{
    ChildProcess ending(Shell("exit 3"));
    int looks = 0;
    const ::testing::AssertionResult ended = WaitWhileRunning("a state it never brings", ending, [&] {
        ++looks;
        return false;
    });
    ASSERT_FALSE(ended);
    EXPECT_EQ(std::string(ended.message()), "the program ended (exit status 3) before a state it never brings");

    // A state that holds after the program's end is not taken for one it brought.
    looks = 0;
    const ::testing::AssertionResult after = WaitWhileRunning("anything", ending, [&] {
        ++looks;
        return true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(looks, 0);

    ChildProcess running(Shell("exec sleep 60"));
    EXPECT_TRUE(WaitWhileRunning("the third look", running, [&, n = 0]() mutable { return ++n == 3; },
                                 milliseconds(1)));
    EXPECT_GT(running.Pid(), 0) << "not reaped: it still runs";
}

TEST(ProgramEnd, AProgramThatEndsGivesItsStatus)
{
    ChildProcess ending(Shell("exit 5"));
    const Waited<int> status = WaitForEnd(ending, "the shell's end");
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusText(*status), "exit status 5");
}

// A stand-in debugger in `folder` that prints `said` and exits 0, as gdb does whether or not its
// attach worked; its path.
std::string StandInDebugger(const std::filesystem::path& folder, const std::string& name, const std::string& said)
{
    const std::filesystem::path path = folder / name;
    std::ofstream(path) << "#!/bin/sh\ncat <<'SAID'\n" << said << "\nSAID\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
}

// The kernel's view of a running process's threads comes first whatever the debugger does, and
// without one too: the state and kernel wait of each thread need none.
TEST(ProgramEnd, ThreadsOfGivesTheKernelsViewAndTheBacktracesOrSaysWhyThereAreNone)
{
    TempFolder folder;
    ChildProcess sleeper(Shell("exec sleep 60"));
    const std::string pid = std::to_string(sleeper.Pid());
    ASSERT_TRUE(WaitUntil("the sleeper asleep", [&] {
        const std::vector<KernelThread> threads = KernelThreadsOf(sleeper.Pid());
        return threads.size() == 1 && threads[0].name == "sleep" && threads[0].state == 'S';
    }));
    const std::string kernel = "as the kernel sees them:\n  " + pid + " \"sleep\" S";
    const std::string backtrace = "Thread 1 (Thread 0x7f00 (LWP 42) \"kelvarin\"):\n#0  0x00007f in clock_nanosleep ()";
    const std::string refused = "ptrace: Operation not permitted.";
    struct Case {
        const char* name;
        std::string debugger;
        pid_t pid;
        std::vector<std::string> said;  // every one in the answer, in this order
    } cases[] = {
        {"backtraces", StandInDebugger(folder.Path(), "attaches", backtrace), sleeper.Pid(), {kernel, backtrace}},
        {"attach refused", StandInDebugger(folder.Path(), "refused", refused), sleeper.Pid(),
         {kernel, "(no backtraces: ", " could not attach to process " + pid + "; it said: \"" + refused + "\"; ",
          PtraceRule()}},
        {"no debugger", (folder.Path() / "missing-gdb").string(), sleeper.Pid(),
         {kernel, "(no backtraces: ", "missing-gdb is not installed; scripts/install-deps.sh --tests installs it)"}},
        {"no process", StandInDebugger(folder.Path(), "unused", backtrace), -1,
         {"(no backtraces: the process has already ended)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = ThreadsOf(c.pid, c.debugger);
        std::size_t from = 0;
        for (const std::string& part : c.said) {
            const std::size_t at = answer.find(part, from);
            EXPECT_NE(at, std::string::npos) << "no \"" << part << "\" in:\n" << answer;
            from = at == std::string::npos ? from : at + part.size();
        }
    }
}

// gdb itself, on a child that waits: its threads where the kernel lets gdb attach, the reason
// where it does not.
TEST(ProgramEnd, AWaitThatRunsOutShowsTheThreadsOfTheProgramStillRunning)
{
    if (RunShell("command -v gdb >/dev/null 2>&1") != 0) {
        if (InContinuousIntegration()) {
            FAIL() << "gdb is not installed, which CI installs (scripts/install-deps.sh --tests)";
        }
        GTEST_SKIP() << "gdb is not installed";
    }
    ChildProcess sleeper(Shell("exec sleep 60"));
    const Waited<int> status = WaitForEnd(sleeper, "the sleeper's end", milliseconds(50));
    ASSERT_FALSE(status);
    const std::string why = status.Why();
    EXPECT_EQ(why.rfind("waited ", 0), 0u) << why;
    EXPECT_NE(why.find(" s for the sleeper's end; the program's threads:\nas the kernel sees them:\n"),
              std::string::npos)
        << why;
    if (HoldsPtraceCapability() || YamaPtraceScope() <= 0) {
        EXPECT_NE(why.find("#0 "), std::string::npos) << why;
        EXPECT_NE(why.find("sleep"), std::string::npos) << "the frames of sleep's own thread: " << why;
    } else {
        EXPECT_NE(why.find("could not attach"), std::string::npos) << why;
        EXPECT_NE(why.find("ptrace_scope"), std::string::npos) << why;
    }
}

// The kernel's view of a child's threads: a sleeper's one thread asleep in the kernel, read
// right whatever its name holds (brackets and spaces come before the state in the kernel's
// line); nothing once it has gone.
TEST(ProgramEnd, TheKernelsViewOfTheThreadsGivesEachOnesStateAndWait)
{
    TempFolder folder;
    const std::filesystem::path sleeper = folder.Path() / "sl) (eep";
    std::filesystem::copy_file("/bin/sleep", sleeper);
    ChildProcess child(Shell("exec '" + sleeper.string() + "' 60"));
    std::vector<KernelThread> threads;
    ASSERT_TRUE(WaitUntil("the sleeper asleep under its own name", [&] {
        threads = KernelThreadsOf(child.Pid());
        return threads.size() == 1 && threads[0].name == "sl) (eep" && threads[0].state == 'S';
    }));
    EXPECT_EQ(threads[0].id, std::to_string(child.Pid()));
    EXPECT_FALSE(HeldByTheKernel(child.Pid()));
    EXPECT_NE(KernelThreadsText(child.Pid()).find(std::to_string(child.Pid()) + " \"sl) (eep\" S"), std::string::npos)
        << KernelThreadsText(child.Pid());
    const pid_t gone = child.Pid();
    ASSERT_TRUE(child.Stop().has_value());
    EXPECT_TRUE(KernelThreadsOf(gone).empty());
    EXPECT_EQ(KernelThreadsText(gone), "  (none: the process has ended)\n");
}

// Root can take the part of a user the kernel refuses the attach: gdb then prints its refusal
// and still exits with status 0, and ThreadsOf says why instead of passing the refusal off as
// backtraces.
TEST(ProgramEnd, AnAttachTheKernelRefusesIsSaidToBeRefused)
{
    if (::geteuid() != 0 || RunShell("command -v gdb >/dev/null 2>&1 && command -v setpriv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "only root with gdb and setpriv can run gdb as a user the kernel refuses";
    }
    TempFolder folder;
    const std::filesystem::path asNobody = folder.Path() / "gdb-as-nobody";
    std::ofstream(asNobody) << "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups gdb \"$@\"\n";
    ::chmod(asNobody.c_str(), 0755);
    ChildProcess sleeper(Shell("exec sleep 60"));
    const std::string answer = ThreadsOf(sleeper.Pid(), asNobody.string());
    EXPECT_EQ(answer.find("#0 "), std::string::npos) << answer;
    EXPECT_NE(answer.find("could not attach to process " + std::to_string(sleeper.Pid())), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("ptrace: Operation not permitted."), std::string::npos) << answer;
    EXPECT_NE(answer.find(PtraceRule()), std::string::npos) << answer;
}

}  // namespace
}  // namespace bounded_wait_test
