// A process a test starts (the program, an X server, a command-line tool), held for a scope:
// whatever way the test leaves (a failed assertion included), the guard kills the child and
// everything it started, and reaps it. No wait of the guard's own (WaitFor, Stop, RunShell) lasts
// more than kLongestChildWait (tests/support/bounded_wait.h), and a child dies with the test
// process, so an ended test leaves nothing behind that holds ctest's output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bounded_wait.h"

namespace testing_support {

// Whether the tests run in CI (CI=true), which installs every program the tests use: there a
// missing one is a failure, not a reason to skip.
inline bool InContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// Reaps the child `pid` when it has ended, without waiting: true once it is reaped (or `pid` is
// none), with its wait status in `status` (-1 when it could not be waited for) and `pid` -1.
inline bool ReapIfEnded(pid_t& pid, std::optional<int>& status)
{
    if (pid <= 0) {
        return true;
    }
    int waited = 0;
    const pid_t done = ::waitpid(pid, &waited, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
        status = done == pid ? waited : -1;
        pid = -1;
        return true;
    }
    return false;
}

struct ChildLaunch {
    std::vector<std::string> arguments;  // the program (a path, or a name looked up in the test's PATH) first
    std::string folder;                  // the working folder; empty: the test's own
    std::vector<std::pair<std::string, std::string>> set;  // environment variables set
    std::vector<std::string> unset;                        // environment variables removed (before `set`)
    std::string output;  // the file standard output goes to; empty: the test's own
    std::string errors;  // the file standard error goes to; empty: the test's own
    int keepDescriptor = -1;  // a descriptor left open in the child (Xvfb's -displayfd)
};

class ChildProcess {
public:
    ChildProcess() = default;
    explicit ChildProcess(const ChildLaunch& launch) { Start(launch); }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept
    {
        if (this != &other) {
            Stop();
            pid_ = std::exchange(other.pid_, -1);
            status_ = other.status_;
        }
        return *this;
    }

    // Starts the child in a process group of its own; false when it could not be made (an
    // exec that fails shows as an exit status of 127).
    bool Start(const ChildLaunch& launch)
    {
        Stop();
        status_.reset();
        std::vector<char*> argv;
        for (const std::string& argument : launch.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // Everything the child needs is made here. The test process may run threads, and a fork
        // copies only the calling one: a lock another thread held at the fork (the allocator's,
        // the environment's) stays held in the child for good, so between the fork and the exec
        // the child makes no call that takes one (no allocation, no setenv), only system calls.
        std::vector<std::string> environment = Environment(launch);
        std::vector<char*> envp;
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        const int output = OpenForWriting(launch.output);
        const int errors = OpenForWriting(launch.errors);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child dies with the test process, however that ends.
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(126);
            }
            if (!launch.folder.empty() && ::chdir(launch.folder.c_str()) != 0) {
                ::_exit(126);
            }
            if (output >= 0) {
                ::dup2(output, 1);
            }
            if (errors >= 0) {
                ::dup2(errors, 2);
            }
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != launch.keepDescriptor) {
                    ::close(fd);
                }
            }
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        for (const int fd : {output, errors}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (pid < 0) {
            return false;
        }
        // Set from both sides, so the group exists before either goes on.
        ::setpgid(pid, pid);
        pid_ = pid;
        return true;
    }

    // The child's process id while it runs or waits to be reaped; -1 once it is reaped, or when it
    // never started. Signal it through Signal or SignalGroup, never kill(Pid(), ...): kill(-1, ...)
    // reaches every process the test may signal.
    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0 || status_.has_value(); }

    // Sends `signal` to the child, or to its process group (the child and what it started); false,
    // with nothing sent, once the child is reaped or when it never started.
    bool Signal(int signal) { return pid_ > 0 && ::kill(pid_, signal) == 0; }
    bool SignalGroup(int signal) { return pid_ > 0 && ::kill(-pid_, signal) == 0; }

    // The child's wait status once it has ended, waiting at most `limit` (and never more than
    // kLongestChildWait); nothing while it still runs. A longer wait for a child that has work to
    // do first goes through WaitUntil with short looks (WaitForEnd, tests/support/program_end.h).
    std::optional<int> WaitFor(std::chrono::milliseconds limit)
    {
        if (limit > kLongestChildWait) {
            limit = kLongestChildWait;
        }
        (void)WaitUntil("the child's end", [this] { return Reaped(); }, [] { ::usleep(20000); }, limit);
        return status_;
    }
    bool Running()
    {
        WaitFor(std::chrono::milliseconds(0));
        return pid_ > 0;
    }

    // Asks the child to end (SIGTERM to its group), then kills what is left after `grace`, and
    // reaps it. Its wait status, or nothing when it could not be reaped within kLongestChildWait.
    std::optional<int> Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
    {
        if (pid_ <= 0) {
            return status_;
        }
        SignalGroup(SIGTERM);
        if (WaitFor(grace).has_value()) {
            return status_;
        }
        SignalGroup(SIGKILL);
        return WaitFor(kLongestChildWait);
    }

private:
    // Reaps the child when it has ended; true once it is reaped (or was never started).
    bool Reaped()
    {
        const pid_t group = pid_;
        if (!ReapIfEnded(pid_, status_)) {
            return false;
        }
        if (group > 0) {
            ::kill(-group, SIGKILL);  // the group's other members (a shell's children) go with it
        }
        return true;
    }

    // A file opened for the child's standard output or error (closed at the child's exec; the
    // copy on 1 or 2 stays); -1 for none.
    static int OpenForWriting(const std::string& file)
    {
        return file.empty() ? -1 : ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    // The child's environment: the test process's, less `unset`, with `set` (the last of a name
    // wins, and a name set wins over the same name removed).
    static std::vector<std::string> Environment(const ChildLaunch& launch)
    {
        const auto nameOf = [](const std::string& variable) { return variable.substr(0, variable.find('=')); };
        const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        std::vector<std::string> setNames;
        for (const auto& [name, value] : launch.set) {
            setNames.push_back(name);
        }
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string name = nameOf(*variable);
            if (!listed(launch.unset, name) && !listed(setNames, name)) {
                environment.push_back(*variable);
            }
        }
        // The last value of a name wins, as setenv after setenv gives it.
        std::vector<std::string> added;
        for (auto variable = launch.set.rbegin(); variable != launch.set.rend(); ++variable) {
            if (!listed(added, variable->first)) {
                added.push_back(variable->first);
                environment.push_back(variable->first + "=" + variable->second);
            }
        }
        return environment;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a shell command line held by a guard, with the standard input closed; its exit status
// (the shell's), or -1 when it could not start, died of a signal or ran past `limit` (at most
// kLongestChildWait), in which case it and everything it started are killed.
inline int RunShell(const std::string& command, std::chrono::milliseconds limit = kLongestChildWait)
{
    ChildLaunch launch;
    launch.arguments = {"/bin/sh", "-c", "exec </dev/null; " + command};
    ChildProcess child(launch);
    const std::optional<int> status = child.WaitFor(limit);
    if (!status.has_value() || !WIFEXITED(*status)) {
        return -1;
    }
    return WEXITSTATUS(*status);
}

// Runs a shell command line as RunShell does and gives its standard output in `output`; true
// when it exited with status 0.
inline bool RunShellForOutput(const std::string& command, std::string& output,
                              std::chrono::milliseconds limit = kLongestChildWait)
{
    output.clear();
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    // The write end stays open in the child alone, and becomes its standard output there.
    ChildLaunch launch;
    launch.arguments = {"/bin/sh", "-c", "exec </dev/null >&" + std::to_string(fds[1]) + "; " + command};
    launch.keepDescriptor = fds[1];
    ChildProcess child(launch);
    ::close(fds[1]);
    if (limit > kLongestChildWait) {
        limit = kLongestChildWait;
    }
    const auto start = std::chrono::steady_clock::now();
    // Read as it comes, up to the end of the output: the child's end closes the pipe.
    const auto readSome = [&] {
        pollfd ready{fds[0], POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) {
            return false;
        }
        char chunk[65536];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n > 0) {
            output.append(chunk, static_cast<std::size_t>(n));
        }
        return n == 0 || (n < 0 && errno != EINTR);
    };
    const auto untilReadable = [&] {
        pollfd ready{fds[0], POLLIN, 0};
        ::poll(&ready, 1, 100);
    };
    (void)WaitUntil("the command's output", readSome, untilReadable, limit);
    ::close(fds[0]);
    const auto left =
        limit - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::optional<int> status = child.WaitFor(left.count() > 0 ? left : std::chrono::milliseconds(0));
    return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// A wait status in words: "exit status N" or "signal N".
inline std::string StatusText(int status)
{
    if (WIFEXITED(status)) {
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "wait status " + std::to_string(status);
}

}  // namespace testing_support
