// Whole-file replacement through a temporary file and rename.
#include "platform/files/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "platform/paths/windows_paths.h"

namespace platform {
namespace {

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string TemporaryOf(const std::string& target, long pid)
{
    return target + std::string(kReplacementSuffix) + std::to_string(pid);
}

// True while a process of that number runs (or may: one we may not signal still runs).
bool ProcessRuns(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Removes the temporaries of `target` that writers killed half-way left behind: those of
// processes that no longer run, and an old one under this process's own number (another of
// this process's writes of the same target cannot be under way: the caller holds the lock).
void RemoveLeftoverTemporaries(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + std::string(kReplacementSuffix);
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.size() - prefix.size() > 10 ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
            continue;
        }
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid == self || (pid > 0 && !ProcessRuns(pid))) {
            ::unlink((folder + name).c_str());
        }
    }
    ::closedir(directory);
}

}  // namespace

bool ReplaceFileContents(std::string_view windowsPath, std::span<const std::uint8_t> bytes)
{
    std::optional<std::string> target = ResolvePathForCreate(windowsPath);
    if (!target) {
        return false;
    }
    // Same folder as the target, so the rename never crosses file systems. One name per target
    // and process: another process writing the same file at the same time never shares it, and
    // a write killed half-way leaves one file that the next write of the target takes away
    // instead of adding another the size of the target.
    const std::string temporary = TemporaryOf(*target, static_cast<long>(::getpid()));
    // Two writes of the same file in this process must not share the temporary.
    static std::mutex writing;
    const std::lock_guard<std::mutex> lock(writing);
    RemoveLeftoverTemporaries(*target);
    // Created new and not through a link: a leftover that could not be removed fails the write
    // rather than sending the new bytes elsewhere.
    int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
        return false;
    }
    bool ok = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    ok = (::close(descriptor) == 0) && ok;
    if (ok) {
        ok = ::rename(temporary.c_str(), target->c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace platform
