// The built program on a fresh demo game, heard through SDL's disk audio driver: 420 frames on
// the headless display, then the bytes the mixer sent to the device are searched with a tone
// filter. The start map's tune rises after its fade-in and plays on past the four seconds its
// stream's first fill holds; the frame-counter event's chime comes every 120 frames (two
// seconds); SEandBGM=1 leaves only the chime, 0 nothing at all. Skipped where the program and
// the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/goertzel.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_sounds.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr std::size_t kWindow = kRate / 20;  // 50 ms
// Tone amplitudes (in sample units) above this are heard, below the quiet one are not there.
constexpr double kHeard = 400.0;
constexpr double kQuiet = 60.0;
// Seven seconds: the tune must outlast the four seconds its stream's first fill holds by enough
// to hear a stop after that first fill.
constexpr int kFrames = 420;

struct Heard {
    std::vector<double> chimeOnsets;  // seconds into the output where the chime starts
    double loudestTune = 0.0;         // the strongest tune note in any window
    double firstTune = 0.0;           // the tune in the first window it is heard in
    double firstTuneAt = 0.0;         // seconds into the output where it is first heard
    double tuneHeldSeconds = 0.0;     // how long it is heard without a break from there
    int loudestSample = 0;
    double lastSoundAt = 0.0;  // seconds into the output where the last sample not silent ends
    double seconds = 0.0;
};

double TuneAmplitude(const std::vector<std::int16_t>& window)
{
    double loudest = testing_support::ToneAmplitude(window, toolkit::kDemoTuneLeadInHertz);
    for (const double hertz : toolkit::kDemoTuneNotesHertz) {
        loudest = std::max(loudest, testing_support::ToneAmplitude(window, hertz));
    }
    return loudest;
}

Heard Listen(const std::vector<std::uint8_t>& bytes)
{
    const std::vector<std::int16_t> left = LeftChannel(bytes);
    Heard heard;
    heard.seconds = static_cast<double>(left.size()) / kRate;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const std::int16_t sample = left[i];
        heard.loudestSample = std::max(heard.loudestSample, sample < 0 ? -static_cast<int>(sample) : sample);
        if (sample != 0) {
            heard.lastSoundAt = static_cast<double>(i + 1) / kRate;
        }
    }
    bool chiming = false;
    bool tuneHolds = false;
    for (std::size_t start = 0; start + kWindow <= left.size(); start += kWindow) {
        const std::vector<std::int16_t> window(left.begin() + static_cast<std::ptrdiff_t>(start),
                                               left.begin() + static_cast<std::ptrdiff_t>(start + kWindow));
        const double chime = testing_support::ToneAmplitude(window, toolkit::kDemoChimeHertz);
        if (chime > kHeard && !chiming) {
            heard.chimeOnsets.push_back(static_cast<double>(start) / kRate);
        }
        chiming = chime > kHeard;
        const double tune = TuneAmplitude(window);
        heard.loudestTune = std::max(heard.loudestTune, tune);
        if (tune > kHeard) {
            if (heard.firstTune == 0.0) {
                heard.firstTune = tune;
                heard.firstTuneAt = static_cast<double>(start) / kRate;
                tuneHolds = true;
            }
            if (tuneHolds) {
                heard.tuneHeldSeconds += static_cast<double>(kWindow) / kRate;
            }
        } else {
            tuneHolds = false;
        }
    }
    return heard;
}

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
    const Heard heard = Listen(*bytes);
    ASSERT_GT(heard.seconds, 6.0) << kFrames << " frames are seven seconds";
    // The tune rises out of silence, then plays on past its own length of 1.5 s (it loops) and
    // past its stream's first fill, to the end of the run. The program's end stops every sound at
    // once and the device's thread records silence until the device closes, for as long as the
    // rest of the end takes: a second and more on a starved machine, which no player hears as the
    // tune stopping. So the run ends, as heard, with its last sound; the tune's last window may
    // hold too little of it to count.
    EXPECT_GT(heard.loudestTune, 4.0 * kHeard);
    EXPECT_LT(heard.firstTune, 0.75 * heard.loudestTune) << "the tune fades in";
    EXPECT_GT(heard.tuneHeldSeconds, 4.5) << "the tune loops and its stream is refilled";
    const double windowSeconds = static_cast<double>(kWindow) / kRate;
    EXPECT_GT(heard.firstTuneAt + heard.tuneHeldSeconds + windowSeconds, heard.lastSoundAt)
        << "the tune, heard from " << heard.firstTuneAt << " s, stops after " << heard.tuneHeldSeconds
        << " s; the run's last sound ends at " << heard.lastSoundAt << " s of " << heard.seconds << " s recorded";
    // Chimes at the 120th, 240th and 360th map update: three, about two seconds apart. A slow
    // machine stretches the frames, never the sound: the recording lasts as long as the run, so
    // a gap may grow with it, up to half again 120 of the run's frames.
    ASSERT_GE(heard.chimeOnsets.size(), 1u);
    EXPECT_LE(heard.chimeOnsets.size(), 4u);
    const double longestGap = std::max(4.0, 1.5 * heard.seconds * 120.0 / kFrames);
    for (std::size_t i = 1; i < heard.chimeOnsets.size(); ++i) {
        const double gap = heard.chimeOnsets[i] - heard.chimeOnsets[i - 1];
        EXPECT_GT(gap, 1.6) << "chime " << i;
        EXPECT_LT(gap, longestGap) << "chime " << i << " of a run of " << heard.seconds << " s";
    }
    EXPECT_GT(heard.chimeOnsets.front(), 1.5) << "the first chime comes after 120 updates";
}

TEST(BuiltProgramSound, SeAndBgmOneLeavesOnlyTheChimeAndZeroNothing)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const std::optional<std::vector<std::uint8_t>> effectsOnly = RunDemo(folder.Path(), 1);
    ASSERT_TRUE(effectsOnly.has_value());
    const Heard chime = Listen(*effectsOnly);
    EXPECT_GE(chime.chimeOnsets.size(), 1u);
    EXPECT_LT(chime.loudestTune, kQuiet);

    const std::optional<std::vector<std::uint8_t>> off = RunDemo(folder.Path(), 0);
    ASSERT_TRUE(off.has_value());
    const Heard silence = Listen(*off);
    EXPECT_GT(silence.seconds, 4.0);
    EXPECT_EQ(silence.loudestSample, 0);
}

}  // namespace
