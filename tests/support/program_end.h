// A test's wait for the end of a program it started, and what a program that did not end was
// doing: a wait that runs out fails with the threads' backtraces of the program still running,
// taken by gdb before the guard kills it, so a hang in CI shows where it hung.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"

namespace testing_support {

// The kernel's Yama rule on attaching a debugger (kernel.yama.ptrace_scope): -1 where the kernel
// has none.
inline int YamaPtraceScope()
{
    std::ifstream file("/proc/sys/kernel/yama/ptrace_scope");
    int scope = -1;
    return file >> scope ? scope : -1;
}

// Whether this process holds CAP_SYS_PTRACE, which lets it (and the debugger it starts) attach
// past the Yama rule and to other users' processes.
inline bool HoldsPtraceCapability()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0) {
            constexpr int kCapSysPtrace = 19;
            return (std::stoull(line.substr(7), nullptr, 16) >> kCapSysPtrace & 1) != 0;
        }
    }
    return false;
}

// Why the kernel may refuse a debugger's attach to a child of this process, in words: the Yama
// rule and the capability.
inline std::string PtraceRule()
{
    const int scope = YamaPtraceScope();
    std::string rule;
    switch (scope) {
    case -1:
        rule = "the kernel has no Yama ptrace rule";
        break;
    case 0:
        rule = "kernel.yama.ptrace_scope is 0 (a process may attach to any process of its user)";
        break;
    case 1:
        rule = "kernel.yama.ptrace_scope is 1 (only a process's ancestors may attach to it, and the debugger is "
               "not the program's: run the tests as root or set it to 0)";
        break;
    case 2:
        rule = "kernel.yama.ptrace_scope is 2 (only a process holding CAP_SYS_PTRACE may attach)";
        break;
    default:
        rule = "kernel.yama.ptrace_scope is " + std::to_string(scope) + " (no process may attach)";
        break;
    }
    return rule + "; this test runs as uid " + std::to_string(::geteuid()) +
           (HoldsPtraceCapability() ? " with CAP_SYS_PTRACE" : " without CAP_SYS_PTRACE");
}

// What the threads of the running process `pid` are doing, for the failure of a test whose
// program did not end: `debugger`'s (gdb's) backtraces of every thread. Where there are none,
// the text says why: gdb is not installed (scripts/install-deps.sh --tests installs it), or it
// could not attach, in its own words, with the kernel's rule on attaching (PtraceRule).
inline std::string ThreadsOf(pid_t pid, const std::string& debugger = "gdb")
{
    if (pid <= 0) {
        return "(no backtraces: the process has already ended)";
    }
    if (RunShell("command -v " + debugger + " >/dev/null 2>&1") != 0) {
        return "(no backtraces: " + debugger + " is not installed; scripts/install-deps.sh --tests installs it)";
    }
    std::string said;
    // gdb exits with status 0 when its attach was refused, so what it printed decides.
    RunShellForOutput(debugger + " -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt 30' 2>&1",
                      said, kLongestChildWait);
    if (said.find("Thread ") != std::string::npos && said.find("#0 ") != std::string::npos) {
        return said;
    }
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back())) != 0) {
        said.pop_back();
    }
    return "(no backtraces: " + debugger + " could not attach to process " + std::to_string(pid) + "; it said: \"" +
           said + "\"; " + PtraceRule() + ")";
}

// Waits for `program` to end by itself or as it was asked to (at most `bound`): its wait status.
// When the bound passes first, a failure that says what it waited for, with the threads of the
// program still running.
inline Waited<int> WaitForEnd(ChildProcess& program, const std::string& what,
                              std::chrono::milliseconds bound = kLongestChildWait)
{
    std::optional<int> status;
    const ::testing::AssertionResult ended = WaitUntil(
        what,
        [&] {
            status = program.WaitFor(std::chrono::milliseconds(0));
            return status.has_value();
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, bound);
    if (!ended) {
        return ::testing::AssertionResult(ended) << "; the program's threads:\n" << ThreadsOf(program.Pid());
    }
    return *status;
}

// Waits as WaitUntil does for a state the running `program` brings about, looking at the program
// every `every` between looks at the state: a failure at once when the program ends before the
// state holds (nothing more can bring it), with its status. The state is never looked at once
// the program is reaped, so after a success it has not been (its Pid() is still its own). When
// the bound passes first, the failure shows what the program's threads are doing.
template <typename Done>
::testing::AssertionResult WaitWhileRunning(const std::string& what, ChildProcess& program, Done&& done,
                                            std::chrono::milliseconds every = std::chrono::milliseconds(100),
                                            std::chrono::milliseconds bound = kLongestStateWait)
{
    bool held = false;
    std::optional<int> ended = program.WaitFor(std::chrono::milliseconds(0));
    const ::testing::AssertionResult waited = WaitUntil(
        what,
        [&] {
            held = !ended.has_value() && done();
            return held || ended.has_value();
        },
        [&] { ended = program.WaitFor(every); }, bound);
    if (waited && !held) {
        return ::testing::AssertionFailure() << "the program ended (" << StatusText(*ended) << ") before " << what;
    }
    if (!waited) {
        return ::testing::AssertionResult(waited) << "; the program's threads:\n" << ThreadsOf(program.Pid());
    }
    return waited;
}

}  // namespace testing_support
