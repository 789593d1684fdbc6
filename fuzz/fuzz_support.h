// What the fuzz targets and their seed programs share: a reader of the fuzz input, quiet system
// services (no message boxes, an exit that ends only the input), the read-write-read check of the
// data-file readers, the writing of a seed corpus, a scope that makes a folder current, and a
// folder of the run's own in the temporary folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "platform/message_box/message_box.h"
#include "tools/lib/data_file_writer.h"

namespace fuzz_support {

// The folder made current for a scope: the game reads its files from the current directory, and
// the fuzzer's own corpus paths are relative to the one it started in.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(before_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path before_;
};

// A folder of the run's own, kelvarin-<kind>-fuzz-<process id> in the temporary folder, made
// empty with the object and removed with it. Held in a static, it goes as the run ends normally
// (libFuzzer's end after -runs or -max_total_time runs the static destructors), so a target run
// by hand for hours leaves nothing behind; a crash or an interrupt ends the process at once and
// leaves it for the next run of the same process id to clear.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& kind)
        : path_(std::filesystem::temp_directory_path() /
                ("kelvarin-" + kind + "-fuzz-" + std::to_string(::getpid())))
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Reads the input front to back; past its end every read gives 0.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint32_t Word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    int Small(int range) { return Byte() % range; }
    std::int32_t Signed(int range) { return static_cast<std::int32_t>(Byte() % (2 * range)) - range; }
};

// Thrown by the exit hook that QuietServices installs.
struct ExitRequested {};

// Message boxes and the game's drawn error boxes go nowhere (a drawn box would wait for a
// player's key), and a tampered file, which ends the game by design, throws
// ExitRequested so that it ends only the input.
inline void QuietServices()
{
    static const bool installed = [] {
        platform::InstallMessageBoxRecorder([](std::string_view, std::string_view) {});
        InstallErrorBoxRecorder([](const std::string&, const std::string&) {});
        system_services::InstallExitHook([](int) { throw ExitRequested{}; });
        return true;
    }();
    (void)installed;
}

// Reads the input as a file with `parse` (bool (T&, std::vector<std::uint8_t>&), which may
// unscramble the bytes in place); what it accepts is written back with `write`
// (std::vector<std::uint8_t> (const T&), empty for a value our writer cannot store) and must read
// again unchanged. Returns the fuzzer's result.
template <typename T, typename Parse, typename Write>
int CheckRoundTrip(const std::uint8_t* data, std::size_t size, Parse parse, Write write)
{
    QuietServices();
    std::vector<std::uint8_t> file(data, data + size);
    T read{};
    try {
        if (!parse(read, file)) {
            return 0;
        }
    } catch (const ExitRequested&) {
        return 0;
    }
    std::vector<std::uint8_t> again = write(read);
    if (again.empty()) {
        return 0;
    }
    T reread{};
    if (!parse(reread, again) || !(reread == read)) {
        __builtin_trap();
    }
    return 0;
}

using toolkit::PlainSeeds;

// The main of a seed program: writes `files` as seed0, seed1, ... into the folder given as the
// first argument. Returns the program's exit status.
inline int WriteSeedCorpus(int argc, char** argv, const std::vector<std::vector<std::uint8_t>>& files)
{
    if (argc < 2) {
        return 1;
    }
    int index = 0;
    for (const std::vector<std::uint8_t>& file : files) {
        toolkit::WriteFileBytes(std::string(argv[1]) + "/seed" + std::to_string(index++), file);
    }
    return 0;
}

}  // namespace fuzz_support
