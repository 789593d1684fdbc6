// Helpers for the file-layer tests: Windows-form names of temporary files, and a scope that
// changes the current directory and puts it back.
#pragma once

#include <filesystem>
#include <string>

#include "platform/paths/windows_paths.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

inline std::string WindowsName(const std::filesystem::path& native)
{
    return platform::NativePathToWindows(native.string()).value();
}

class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::filesystem::path& folder)
        : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentDirectoryScope() { std::filesystem::current_path(saved_); }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::filesystem::path saved_;
};

// Bytes 0, 1, 2, ... wrapping at 251, so any window of the file tells where it came from.
inline std::string CountingBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

}  // namespace testing_support
