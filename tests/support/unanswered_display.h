// A display name no X server answers at, for the tests of a start with no display to show on:
// a local display number whose socket file is missing and whose abstract socket takes no
// connection, looked for above the numbers the tests' own servers take.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

// True when something listens on the abstract socket `name` (without its leading zero byte).
inline bool AbstractSocketAnswers(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return answers;
}

// ":N" for the first N from 700 on with no server there; ":699" should every one be taken.
inline std::string UnansweredDisplay()
{
    for (int number = 700; number < 800; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        std::error_code error;
        if (!std::filesystem::exists(socket, error) && !AbstractSocketAnswers(socket)) {
            return ":" + std::to_string(number);
        }
    }
    return ":699";
}

}  // namespace testing_support
