// Whole-file replacement through a temporary file and rename.
#include "platform/files/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

bool ReplaceFileContents(std::string_view windowsPath, std::span<const std::uint8_t> bytes)
{
    std::optional<std::string> target = ResolvePathForCreate(windowsPath);
    if (!target) {
        return false;
    }
    // Same folder as the target, so the rename never crosses file systems. One name per target:
    // a write killed half-way leaves it behind, and the next write of the same file takes it
    // away instead of adding another file the size of the target.
    const std::string temporary = *target + std::string(kReplacementSuffix);
    // Two writes of the same file in this process must not share the temporary.
    static std::mutex writing;
    const std::lock_guard<std::mutex> lock(writing);
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    // Not following a link: a leftover link must not send the new bytes elsewhere.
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
