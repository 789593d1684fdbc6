// The map report a running program prints every few passes (KELVARIN_REPORT_MAP_EVERY=N), read
// back by a test that drives the program from outside and waits for what a key press caused: the
// newest whole report on the program's standard error, headed by the passes run.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/demo_play_through.h"

namespace testing_support {

// The passes between two reports, as the tests that drive the running program ask for them
// (KELVARIN_REPORT_MAP_EVERY).
inline constexpr int kReportEvery = 5;
// A map cell in the units of the report's precise places (64 a pixel, 16-pixel cells).
inline constexpr std::int64_t kCellUnits = 64 * 16;

struct LiveMapReport {
    std::int64_t pass = 0;  // the passes run when it was made
    MapReport map;
    std::int64_t velocityX = 0, velocityY = 0;  // the hero's
    // At rest: the hero standing on the ground keeps no sideways speed and only the unit of
    // gravity it stands against downwards.
    bool Resting() const { return velocityX == 0 && velocityY >= 0 && velocityY <= 1; }
    // On `mapId`, the hero landed after a load: a load puts it still at its cell's top, and it
    // drops back onto the ground, where it rests below that top.
    bool LandedAfterALoad(int mapId) const
    {
        return map.map == mapId && Resting() && map.preciseY != static_cast<std::int64_t>(map.heroY) * kCellUnits;
    }
};

// The newest whole report in `errors` (one whose last line, variables 7 to 10, was written).
inline std::optional<LiveMapReport> NewestLiveReport(const std::string& errors)
{
    static const std::string kHead = "map report: pass ";
    std::size_t at = errors.rfind(kHead);
    while (at != std::string::npos) {
        const std::string report = errors.substr(at);
        std::optional<MapReport> map = ParseMapReport(report);
        std::smatch m;
        if (map.has_value() && report.find('\n', report.find("map report: variables 7-10:")) != std::string::npos &&
            std::regex_search(report, m, std::regex("map report: hero: cell .*, velocity (-?[0-9]+) (-?[0-9]+)"))) {
            LiveMapReport live;
            live.pass = std::stoll(report.substr(kHead.size(), 20));
            live.map = *map;
            live.velocityX = std::stoll(m[1]);
            live.velocityY = std::stoll(m[2]);
            return live;
        }
        at = at == 0 ? std::string::npos : errors.rfind(kHead, at - 1);
    }
    return std::nullopt;
}

// The last `bytes` of a file (all of a shorter one): enough for the newest reports without
// reading a long run's whole log on every look.
inline std::string ReadFileTail(const std::filesystem::path& path, std::size_t bytes = 64 * 1024)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return {};
    }
    const std::streamoff size = file.tellg();
    const std::streamoff from = size > static_cast<std::streamoff>(bytes) ? size - static_cast<std::streamoff>(bytes) : 0;
    file.seekg(from);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// The passes the program whose standard error is `errors` has reported by now: its newest
// report's; 0 before the first.
inline std::int64_t PassesReported(const std::filesystem::path& errors)
{
    const std::optional<LiveMapReport> report = NewestLiveReport(ReadFileTail(errors));
    return report.has_value() ? report->pass : 0;
}

// Waits until the newest report of the running `program`, whose standard error is `errors`,
// satisfies `wanted` (`what` says what that is): that report; a failure when the program ended
// first or kLongestStateWait passed (a bound for a hung program, not the test's measure: what it
// waits for is the game's own passes).
template <typename Wanted>
Waited<LiveMapReport> WaitForLiveReport(const std::string& what, const std::filesystem::path& errors,
                                        ChildProcess& program, Wanted&& wanted)
{
    std::optional<LiveMapReport> found;
    const ::testing::AssertionResult came = WaitWhileRunning(
        what, program,
        [&] {
            found = NewestLiveReport(ReadFileTail(errors));
            return found.has_value() && wanted(*found);
        },
        std::chrono::milliseconds(50));
    if (!came) {
        return came;
    }
    return *found;
}

// The greeter on the demo's start cell has finished (its walker's jump included): it sets
// variable 5 last.
inline bool GreeterDone(const LiveMapReport& report)
{
    const auto found = report.map.variables.find(5);
    return found != report.map.variables.end() && found->second == 1;
}

}  // namespace testing_support
