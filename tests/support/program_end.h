// A test's wait for the end of a program it started, and what a program that did not end was
// doing: a wait that runs out fails with the program's threads as the kernel sees them and their
// backtraces, taken by gdb before the guard kills it, so a hang in CI shows where it hung.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// A thread of a running process as the kernel sees it: its number, name and scheduler state ('R'
// running or ready, 'S' asleep, 'D' held by the kernel: on the disk, the journal or a lock of the
// memory map).
struct KernelThread {
    std::string id;
    std::string name;
    char state = '?';
};

// The threads of the process `pid`; none once it is gone.
inline std::vector<KernelThread> KernelThreadsOf(pid_t pid)
{
    std::vector<KernelThread> threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        const std::size_t open = std::getline(stat, line) ? line.find('(') : std::string::npos;
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size()) {
            continue;
        }
        KernelThread thread;
        thread.id = task.path().filename().string();
        thread.name = line.substr(open + 1, close - open - 1);
        thread.state = line[close + 2];
        threads.push_back(thread);
    }
    return threads;
}

// True while a thread of the process `pid` is held by the kernel ('D'): a write that reaches the
// disk (fsync, a rename under a busy journal) holds its thread there as long as the disk takes.
inline bool HeldByTheKernel(pid_t pid)
{
    for (const KernelThread& thread : KernelThreadsOf(pid)) {
        if (thread.state == 'D') {
            return true;
        }
    }
    return false;
}

// The threads' states and what each waits on in the kernel, a line each, for a failure.
inline std::string KernelThreadsText(pid_t pid)
{
    std::string text;
    for (const KernelThread& thread : KernelThreadsOf(pid)) {
        std::string waitsOn;
        std::ifstream("/proc/" + std::to_string(pid) + "/task/" + thread.id + "/wchan") >> waitsOn;
        text += "  " + thread.id + " \"" + thread.name + "\" " + thread.state +
                (waitsOn.empty() || waitsOn == "0" ? "" : " in " + waitsOn) + "\n";
    }
    return text.empty() ? "  (none: the process has ended)\n" : text;
}

// What the threads of the running process `pid` are doing, for the failure of a test whose
// program did not end: the kernel's view of them (KernelThreadsText), which needs no debugger,
// then `debugger`'s (gdb's) backtraces of every thread. Where there are no backtraces, the text
// says why: gdb is not installed (scripts/install-deps.sh --tests installs it), or it could not
// attach, in its own words, with the kernel's rule on attaching (PtraceRule).
inline std::string ThreadsOf(pid_t pid, const std::string& debugger = "gdb")
{
    if (pid <= 0) {
        return "(no backtraces: the process has already ended)";
    }
    // The kernel's view first: the debugger's attach stops the threads and can change it.
    const std::string kernel = "as the kernel sees them:\n" + KernelThreadsText(pid);
    if (RunShell("command -v " + debugger + " >/dev/null 2>&1") != 0) {
        return kernel + "(no backtraces: " + debugger +
               " is not installed; scripts/install-deps.sh --tests installs it)";
    }
    std::string said;
    // gdb exits with status 0 when its attach was refused, so what it printed decides.
    RunShellForOutput(debugger + " -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt 30' 2>&1",
                      said, kLongestChildWait);
    if (said.find("Thread ") != std::string::npos && said.find("#0 ") != std::string::npos) {
        return kernel + said;
    }
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back())) != 0) {
        said.pop_back();
    }
    return kernel + "(no backtraces: " + debugger + " could not attach to process " + std::to_string(pid) +
           "; it said: \"" + said + "\"; " + PtraceRule() + ")";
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
