// The built program on a fresh demo game, heard through SDL's disk audio driver: 420 frames on
// the headless display, then the bytes the mixer sent to the device are judged by
// demo_run_hearing.h: the start map's tune rises after its fade-in and plays without a break to
// the third chime, past the four seconds its stream's first fill holds, and the frame-counter
// event's chime comes every 120 frames (two seconds); SEandBGM=1 leaves only the chime, 0 nothing
// at all. Skipped where the program and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/game/sound/demo_run_hearing.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/goertzel.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testing_support;
using namespace demo_run_hearing;
namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the demo for kFrames frames with `seAndBgm` and returns what the sound device was sent.
std::optional<std::vector<std::uint8_t>> RunDemo(const fs::path& folder, int seAndBgm)
{
    const fs::path game = folder / ("demo" + std::to_string(seAndBgm));
    // The map alone: the chime's spacing is counted in frames.
    if (!WriteDemoGame(game, "--no-greeting")) {
        ADD_FAILURE() << "the demo writer failed";
        return std::nullopt;
    }
    {
        std::ofstream settings(game / "Kelvarin.ini", std::ios::binary | std::ios::trunc);
        settings << "Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=" << seAndBgm << "\nEffectLevel=0";
    }
    const fs::path output = folder / ("out" + std::to_string(seAndBgm) + ".raw");
    const fs::path errors = folder / ("errors" + std::to_string(seAndBgm) + ".txt");
    ChildLaunch launch = ProgramLaunch(game, folder / ("runtime" + std::to_string(seAndBgm)), errors);
    for (auto& [name, value] : launch.set) {
        if (name == "SDL_AUDIODRIVER") {
            value = "disk";
        } else if (name == "KELVARIN_AUDIO") {
            value = "sdl";
        }
    }
    launch.set.push_back({"SDL_DISKAUDIOFILE", output.string()});
    launch.set.push_back({"KELVARIN_VIDEO", "headless"});
    launch.set.push_back({"KELVARIN_END_AFTER_FRAMES", std::to_string(kFrames)});
    ChildProcess program(launch);
    // 300 frames are five seconds; a sanitized start on a loaded machine takes its time.
    const Waited<int> status = WaitForEnd(program, "the end of the run of " + std::to_string(kFrames) + " frames",
                                          kLongestRunWait);
    if (!status) {
        ADD_FAILURE() << status.Why() << "; " << ReadWholeText(errors);
        return std::nullopt;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        ADD_FAILURE() << "the program did not end well (" << StatusText(*status) << "): " << ReadWholeText(errors);
        return std::nullopt;
    }
    return ReadBytes(output);
}

TEST(BuiltProgramSound, TheTuneFadesInAndTheChimeComesEveryTwoSeconds)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const std::optional<std::vector<std::uint8_t>> bytes = RunDemo(folder.Path(), 3);
    ASSERT_TRUE(bytes.has_value());
    const Heard heard = Listen(LeftChannel(*bytes));
    const std::vector<std::string> faults = FaultsOfRun(heard);
    EXPECT_TRUE(faults.empty()) << Describe(heard, faults);
}

TEST(BuiltProgramSound, SeAndBgmOneLeavesOnlyTheChimeAndZeroNothing)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const std::optional<std::vector<std::uint8_t>> effectsOnly = RunDemo(folder.Path(), 1);
    ASSERT_TRUE(effectsOnly.has_value());
    const Heard chime = Listen(LeftChannel(*effectsOnly));
    EXPECT_GE(chime.chimeOnsets.size(), 1u);
    EXPECT_LT(chime.loudestTune, kQuiet);

    const std::optional<std::vector<std::uint8_t>> off = RunDemo(folder.Path(), 0);
    ASSERT_TRUE(off.has_value());
    const Heard silence = Listen(LeftChannel(*off));
    EXPECT_GT(silence.seconds, 4.0);
    EXPECT_EQ(silence.loudestSample, 0);
}

}  // namespace
