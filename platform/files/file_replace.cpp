// Whole-file replacement through a temporary file and rename.
#include "platform/files/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/paths/windows_paths.h"

namespace platform {
namespace {

std::mutex g_hookMutex;
ReplaceFaultHook g_faultHook;

// The error number a test's hook injects at `step`, 0 when the step is to run as it is.
int InjectedError(ReplaceStep step)
{
    ReplaceFaultHook hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_faultHook;
    }
    return hook ? hook(step) : 0;
}

// 0 once every byte is written, else the error number.
int WriteBytes(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

int WriteAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    if (const int injected = InjectedError(ReplaceStep::kWrite); injected != 0) {
        // A device that fills up takes part of the bytes first.
        WriteBytes(descriptor, bytes.first(bytes.size() / 2));
        return injected;
    }
    return WriteBytes(descriptor, bytes);
}

// Runs one step: its own error number, an injected one, or 0.
template <typename Step>
int RunStep(ReplaceStep step, Step&& run)
{
    if (const int injected = InjectedError(step); injected != 0) {
        return injected;
    }
    return run() ? 0 : (errno != 0 ? errno : EIO);
}

bool IsNoRoom(int error)
{
    // EFBIG: the process's file-size limit, which a test uses as a small device.
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The rename reaches the disk with its folder; a failure here leaves the new file in place
// anyway, so it is not reported.
void SyncFolderOf(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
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

// Writes the new contents through `fill` (which returns 0 or an error number) into a temporary
// beside the target and renames it over the target.
template <typename Fill>
ReplaceOutcome ReplaceThrough(std::string_view windowsPath, Fill&& fill)
{
    std::optional<std::string> target = ResolvePathForCreate(windowsPath);
    if (!target) {
        return ReplaceOutcome::kFailed;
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
    int descriptor = -1;
    int error = RunStep(ReplaceStep::kCreateTemporary, [&] {
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        return descriptor >= 0;
    });
    if (descriptor < 0) {
        return IsNoRoom(error) ? ReplaceOutcome::kDeviceFull : ReplaceOutcome::kFailed;
    }
    if (error == 0) {
        error = fill(descriptor);
    }
    if (error == 0) {
        error = RunStep(ReplaceStep::kSync, [&] { return ::fsync(descriptor) == 0; });
    }
    // Closed whatever happened before; its error counts only when nothing failed earlier.
    const int closeError = RunStep(ReplaceStep::kClose, [&] {
        const int closed = ::close(descriptor);
        descriptor = -1;
        return closed == 0;
    });
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (error == 0) {
        error = closeError;
    }
    if (error == 0) {
        error = RunStep(ReplaceStep::kRename, [&] { return ::rename(temporary.c_str(), target->c_str()) == 0; });
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return IsNoRoom(error) ? ReplaceOutcome::kDeviceFull : ReplaceOutcome::kFailed;
    }
    SyncFolderOf(*target);
    return ReplaceOutcome::kReplaced;
}

// 0 once the whole of `source` (from its start) is in `destination`, else the error number.
// The kernel copies where it can; a pair of file systems it cannot copy between is read and
// written in pieces.
int CopyDescriptor(int source, int destination, std::uint64_t size)
{
    std::uint64_t done = 0;
    bool kernelCopy = true;
    while (done < size) {
        if (kernelCopy) {
            loff_t from = static_cast<loff_t>(done);
            const ssize_t copied = ::copy_file_range(source, &from, destination, nullptr,
                                                     static_cast<std::size_t>(std::min<std::uint64_t>(size - done, 1u << 30)), 0);
            if (copied > 0) {
                done += static_cast<std::uint64_t>(copied);
                continue;
            }
            if (copied == 0) {
                return EIO;  // the source became shorter than it was
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM) {
                return errno;
            }
            kernelCopy = false;
        }
        static constexpr std::size_t kPiece = 1u << 20;
        std::vector<std::uint8_t> piece(kPiece);
        while (done < size) {
            const ssize_t got = ::pread(source, piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kPiece)),
                                        static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return got == 0 ? EIO : errno;
            }
            if (const int error = WriteBytes(destination, std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)));
                error != 0) {
                return error;
            }
            done += static_cast<std::uint64_t>(got);
        }
    }
    return 0;
}

}  // namespace

ReplaceOutcome ReplaceFileContentsReporting(std::string_view windowsPath, std::span<const std::uint8_t> bytes)
{
    return ReplaceThrough(windowsPath, [&](int descriptor) { return WriteAll(descriptor, bytes); });
}

ReplaceOutcome ReplaceFileWithCopy(std::string_view sourceWindowsPath, std::string_view targetWindowsPath)
{
    const std::optional<std::string> sourcePath = ResolveExistingPath(sourceWindowsPath);
    if (!sourcePath) {
        return ReplaceOutcome::kFailed;
    }
    const int source = ::open(sourcePath->c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return ReplaceOutcome::kFailed;
    }
    struct stat info;
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(source);
        return ReplaceOutcome::kFailed;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const ReplaceOutcome outcome = ReplaceThrough(targetWindowsPath, [&](int descriptor) {
        if (const int injected = InjectedError(ReplaceStep::kWrite); injected != 0) {
            return injected;
        }
        return CopyDescriptor(source, descriptor, size);
    });
    ::close(source);
    return outcome;
}

bool ReplaceFileContents(std::string_view windowsPath, std::span<const std::uint8_t> bytes)
{
    return ReplaceFileContentsReporting(windowsPath, bytes) == ReplaceOutcome::kReplaced;
}

ReplaceFaultHook InstallReplaceFaultHook(ReplaceFaultHook hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    ReplaceFaultHook previous = std::move(g_faultHook);
    g_faultHook = std::move(hook);
    return previous;
}

}  // namespace platform
