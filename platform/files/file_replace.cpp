// Whole-file replacement through a temporary file and rename.
#include "platform/files/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
    static std::atomic<unsigned> counter{0};
    // Same folder as the target, so the rename never crosses file systems.
    const std::string temporary = *target + ".tmp" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1));
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
