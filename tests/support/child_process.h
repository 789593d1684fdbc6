// A process a test starts (the program, an X server, a command-line tool), held for a scope:
// whatever way the test leaves (a failed assertion included), the guard kills the child and
// everything it started, and reaps it. No wait on a child lasts more than a minute, and a child
// dies with the test process, so an ended test leaves nothing behind that holds ctest's output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The longest any test waits for a child of its own.
inline constexpr std::chrono::seconds kLongestChildWait{60};

struct ChildLaunch {
    std::vector<std::string> arguments;  // the program (a path, or a name looked up in PATH) first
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
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            return false;
        }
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
            Redirect(launch.output, 1);
            Redirect(launch.errors, 2);
            // Removals first, so a variable a test sets on purpose wins over the same name in the
            // list of inherited ones to clear.
            for (const std::string& name : launch.unset) {
                ::unsetenv(name.c_str());
            }
            for (const auto& [name, value] : launch.set) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != launch.keepDescriptor) {
                    ::close(fd);
                }
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        // Set from both sides, so the group exists before either goes on.
        ::setpgid(pid, pid);
        pid_ = pid;
        return true;
    }

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0 || status_.has_value(); }

    // The child's wait status once it has ended, waiting at most `limit` (and never more than a
    // minute); nothing while it still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds limit)
    {
        if (limit > kLongestChildWait) {
            limit = kLongestChildWait;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || (done < 0 && errno != EINTR)) {
                // The group's other members (a shell's children) go with it.
                ::kill(-pid_, SIGKILL);
                status_ = done == pid_ ? status : -1;
                pid_ = -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            ::usleep(20000);
        }
        return status_;
    }
    bool Running()
    {
        WaitFor(std::chrono::milliseconds(0));
        return pid_ > 0;
    }

    // Asks the child to end (SIGTERM to its group), then kills what is left after `grace`, and
    // reaps it. Its wait status, or nothing when it could not be reaped within a minute.
    std::optional<int> Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
    {
        if (pid_ <= 0) {
            return status_;
        }
        ::kill(-pid_, SIGTERM);
        if (WaitFor(grace).has_value()) {
            return status_;
        }
        ::kill(-pid_, SIGKILL);
        return WaitFor(kLongestChildWait);
    }

private:
    static void Redirect(const std::string& file, int target)
    {
        if (file.empty()) {
            return;
        }
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::dup2(fd, target);
            ::close(fd);
        }
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a shell command line held by a guard, with the standard input closed; its exit status
// (the shell's), or -1 when it could not start, died of a signal or ran past `limit` (at most a
// minute), in which case it and everything it started are killed.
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
    const auto deadline = std::chrono::steady_clock::now() +
                          (limit > kLongestChildWait ? kLongestChildWait : limit);
    char chunk[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const std::optional<int> status = child.WaitFor(left.count() > 0 ? left : std::chrono::milliseconds(0));
    return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace testing_support
