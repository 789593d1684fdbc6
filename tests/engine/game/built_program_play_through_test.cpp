// The demo played through by the built program, headless, as a player plays it: an input script
// answers the greeting, walks to the door and on (tests/support/demo_play_through.h). At named
// moments the presented frames (written by the program's frame dump) show what a player would
// see: the greeting's text and its choice window, the answer's text, the still picture where it
// was put, the lamp's two pages, the hero's figure where the map report puts it. The same script
// run twice gives the same frames byte for byte, and a run ended early gives the same frames as
// the whole run up to its end. A failed check names the frame and the file it was written to.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/dumped_frame.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_images.h"
#include "tools/lib/demo_game_pictures.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Moments = DemoPlayMoments;

struct PlayRun {
    fs::path game, frames, errors;
};

std::string DumpList(int last)
{
    std::string list;
    for (int frame = 10; frame <= last; frame += 10) {
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    }
    return list;
}

fs::path FramePath(const PlayRun& run, int frame)
{
    return run.frames / ("frame-" + std::to_string(frame) + ".bmp");
}

DumpedFrame Frame(const PlayRun& run, int frame)
{
    std::optional<DumpedFrame> read = ReadDumpedFrame(FramePath(run, frame));
    EXPECT_TRUE(read.has_value()) << "frame " << frame << " was not written: " << FramePath(run, frame);
    return read.value_or(DumpedFrame{});
}

// Pixels of exactly `colour` inside a box.
int CountColour(const DumpedFrame& frame, std::uint32_t colour, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += frame.Rgb(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Dark pixels inside a box: the shadow every character of a message is drawn over (the sky and
// the map of the demo have none).
int CountDark(const DumpedFrame& frame, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint32_t c = frame.Rgb(x, y);
            count += (c >> 16) < 48 && ((c >> 8) & 0xFF) < 48 && (c & 0xFF) < 48 ? 1 : 0;
        }
    }
    return count;
}

// Whether the 16 x 16 chip `chip` of the field's sheet shows with its top-left corner at (x, y).
bool ChipAt(const DumpedFrame& frame, int chip, int x, int y)
{
    for (int dy = 0; dy < toolkit::kDemoTile; ++dy) {
        for (int dx = 0; dx < toolkit::kDemoTile; ++dx) {
            if (frame.Rgb(x + dx, y + dy) != toolkit::DemoChipColour(chip, dx, dy)) {
                return false;
            }
        }
    }
    return true;
}

// Every place the chip shows in the frame's rows [top, bottom).
int CountChip(const DumpedFrame& frame, int chip, int top, int bottom)
{
    int count = 0;
    for (int y = top; y + toolkit::kDemoTile <= bottom; ++y) {
        for (int x = 0; x + toolkit::kDemoTile <= frame.width; ++x) {
            count += ChipAt(frame, chip, x, y) ? 1 : 0;
        }
    }
    return count;
}

class BuiltProgramPlayThrough : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ProgramIsBuilt()) {
            GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
        }
        std::ofstream(folder_.Path() / "play.txt", std::ios::binary) << DemoPlayScript();
    }

    // Writes a demo game for one run. The pixel checks compare colours the writers give, so the
    // fog over the map (checked by its own tests) is left out.
    PlayRun MakeRun(const std::string& name)
    {
        PlayRun run{folder_.Path() / name, folder_.Path() / (name + "-frames"), folder_.Path() / (name + "-errors.txt")};
        toolkit::DemoGameOptions options;
        options.withoutOverlays = true;
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(run.game, options, &error)) << error;
        return run;
    }

    ChildLaunch Launch(const PlayRun& run, int passes)
    {
        return HeadlessPlayLaunch(run.game, folder_.Path() / "runtime" / run.game.filename(), run.errors,
                                  folder_.Path() / "play.txt", passes, run.frames, DumpList(passes));
    }

    static void ExpectEnded(ChildProcess& child, const PlayRun& run)
    {
        const std::optional<int> status = WaitForPlay(child);
        ASSERT_TRUE(status.has_value()) << run.game << " did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status << "\n" << ReadWholeText(run.errors);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadWholeText(run.errors);
    }

    TempFolder folder_;
};

TEST_F(BuiltProgramPlayThrough, TheDemoPlaysAsAPlayerSeesItAndTheSameEveryTime)
{
    // Two runs through the field's door into the hall and one ended when the greeting is over,
    // side by side. (What the script plays in the hall, on to the save point and F12, is not
    // checked yet.)
    const PlayRun first = MakeRun("first");
    const PlayRun second = MakeRun("second");
    const PlayRun early = MakeRun("early");
    ChildProcess firstChild(Launch(first, Moments::kInHall));
    ChildProcess secondChild(Launch(second, Moments::kInHall));
    ChildProcess earlyChild(Launch(early, Moments::kGreetingDone));
    ExpectEnded(firstChild, first);
    ExpectEnded(secondChild, second);
    ExpectEnded(earlyChild, early);
    if (HasFatalFailure()) {
        return;
    }

    // The same script gives the same frames, and the run ended early the same frames up to its end.
    for (int frame = 10; frame <= Moments::kInHall; frame += 10) {
        const std::string a = ReadWholeText(FramePath(first, frame));
        ASSERT_FALSE(a.empty()) << "frame " << frame << " was not written: " << FramePath(first, frame);
        EXPECT_EQ(a, ReadWholeText(FramePath(second, frame)))
            << "frame " << frame << " differs between two runs: " << FramePath(first, frame) << " and "
            << FramePath(second, frame);
        if (frame <= Moments::kGreetingDone) {
            EXPECT_EQ(a, ReadWholeText(FramePath(early, frame)))
                << "frame " << frame << " differs in the run ended early: " << FramePath(first, frame) << " and "
                << FramePath(early, frame);
        }
    }

    // The greeting: its text (the dark shadow under every character) beside the choice window
    // with its frame; then the answer's text in its place; then neither.
    const DumpedFrame choice = Frame(first, Moments::kChoice);
    const DumpedFrame answer = Frame(first, Moments::kAnswer);
    const DumpedFrame done = Frame(first, Moments::kGreetingDone);
    constexpr int kLineTop = 140, kLineBottom = 200, kLineRight = 190;
    EXPECT_GT(CountDark(choice, 0, kLineTop, kLineRight, kLineBottom), 100)
        << "frame " << Moments::kChoice << ": no text on the message's first line; " << FramePath(first, Moments::kChoice);
    EXPECT_GT(CountColour(choice, toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480), 100)
        << "frame " << Moments::kChoice << ": no choice frame; " << FramePath(first, Moments::kChoice);
    EXPECT_GT(CountDark(answer, 0, kLineTop, kLineRight, kLineBottom), 100)
        << "frame " << Moments::kAnswer << ": no answer on the first line; " << FramePath(first, Moments::kAnswer);
    EXPECT_GT(CountDifferingPixels(choice, answer, 0, kLineTop, kLineRight, kLineBottom), 100)
        << "frames " << Moments::kChoice << " and " << Moments::kAnswer << ": the answer shows the same line";
    EXPECT_EQ(CountColour(answer, toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480), 0)
        << "frame " << Moments::kAnswer << ": the choice frame stayed; " << FramePath(first, Moments::kAnswer);
    EXPECT_EQ(CountDark(done, 0, kLineTop, kLineRight, kLineBottom), 0)
        << "frame " << Moments::kGreetingDone << ": text left on the first line; "
        << FramePath(first, Moments::kGreetingDone);

    // The still picture stands where it was put: its colour inside the keyed border, the mark in
    // its top-left inner corner.
    const auto still = toolkit::kDemoStillPicture;
    const int inner = toolkit::kDemoPictureBorder;
    const int size = toolkit::kDemoPictureSize;
    EXPECT_EQ(CountColour(done, toolkit::kDemoKeyedColour, still.x + inner + toolkit::kDemoKeyedMarkSize,
                          still.y + inner + toolkit::kDemoKeyedMarkSize, still.x + size - inner, still.y + size - inner),
              (size - 2 * inner - toolkit::kDemoKeyedMarkSize) * (size - 2 * inner - toolkit::kDemoKeyedMarkSize))
        << "frame " << Moments::kGreetingDone << ": the still picture is not at (" << still.x << ", " << still.y
        << "); " << FramePath(first, Moments::kGreetingDone);
    EXPECT_EQ(done.Rgb(still.x + inner, still.y + inner), toolkit::kDemoKeyedMarkColour)
        << "frame " << Moments::kGreetingDone << ": no mark at the still picture's corner";
    EXPECT_NE(done.Rgb(still.x + inner - 1, still.y + inner + 20), toolkit::kDemoKeyedColour)
        << "frame " << Moments::kGreetingDone << ": the keyed border is drawn";

    // The lamp shows its dark page in the frame counter's first round and its lit one in the
    // second (variable 2 is the round's parity), and never both.
    const DumpedFrame lit = Frame(first, Moments::kLampOn);
    EXPECT_EQ(CountChip(choice, toolkit::kFieldLampOffChip, 300, 480), 1)
        << "frame " << Moments::kChoice << ": the lamp's dark chip; " << FramePath(first, Moments::kChoice);
    EXPECT_EQ(CountChip(choice, toolkit::kFieldLampOnChip, 300, 480), 0)
        << "frame " << Moments::kChoice << ": the lamp's lit chip too early; " << FramePath(first, Moments::kChoice);
    EXPECT_EQ(CountChip(lit, toolkit::kFieldLampOnChip, 300, 480), 1)
        << "frame " << Moments::kLampOn << ": the lamp's lit chip; " << FramePath(first, Moments::kLampOn);
    EXPECT_EQ(CountChip(lit, toolkit::kFieldLampOffChip, 300, 480), 0)
        << "frame " << Moments::kLampOn << ": the lamp's dark chip stayed; " << FramePath(first, Moments::kLampOn);

    // The door took the hero to the hall's arrival cell.
    const std::optional<MapReport> hall = ParseMapReport(ReadWholeText(first.errors));
    ASSERT_TRUE(hall.has_value()) << ReadWholeText(first.errors);
    EXPECT_EQ(hall->map, toolkit::kDemoHallMap) << "frame " << Moments::kInHall << ": not in the hall; "
                                                << FramePath(first, Moments::kInHall);
    EXPECT_EQ(hall->heroX, toolkit::kDemoHallArrivalX);
    EXPECT_EQ(hall->heroY, toolkit::kDemoHallArrivalY);

    // The hero's figure where the map report of the run ended early puts it (the sprite's centre
    // and foot line under the scroll).
    const std::optional<MapReport> report = ParseMapReport(ReadWholeText(early.errors));
    ASSERT_TRUE(report.has_value()) << ReadWholeText(early.errors);
    EXPECT_EQ(report->map, toolkit::kDemoStartMap);
    EXPECT_EQ(report->heroX, toolkit::kDemoStartX);
    EXPECT_EQ(report->heroY, toolkit::kDemoStartY);
    const DumpedFrame last = Frame(early, Moments::kGreetingDone);
    const int centreX = static_cast<int>((report->preciseX - report->scrollX) / 64) + toolkit::kDemoTile / 2;
    const int footY = static_cast<int>((report->preciseY - report->scrollY + 8) / 64) + toolkit::kDemoTile;
    std::set<std::uint32_t> heroColours;
    for (int cell = 0; cell < 24; ++cell) {
        heroColours.insert(toolkit::DemoWalkerColour(cell) ^ 0x3F0000u);
    }
    int left = 640, right = -1, top = 480, bottom = -1, heroPixels = 0;
    for (int y = 0; y < last.height; ++y) {
        for (int x = 0; x < last.width; ++x) {
            if (heroColours.count(last.Rgb(x, y)) != 0) {
                ++heroPixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // One figure of the sheet (16 x 30 pixels), standing within half a cell of where the report
    // says.
    EXPECT_EQ(heroPixels, 16 * 30) << "frame " << Moments::kGreetingDone << ": the hero's figure spans y " << top
                                   << "-" << bottom << "; " << FramePath(early, Moments::kGreetingDone);
    EXPECT_LE(std::abs((left + right + 1) / 2 - centreX), toolkit::kDemoTile / 2)
        << "frame " << Moments::kGreetingDone << ": the hero's figure spans x " << left << "-" << right
        << ", the report's centre is " << centreX << "; " << FramePath(early, Moments::kGreetingDone);
    EXPECT_LE(std::abs(bottom + 1 - footY), toolkit::kDemoTile / 2)
        << "frame " << Moments::kGreetingDone << ": the hero's figure ends at y " << bottom
        << ", the report's foot line is " << footY << "; " << FramePath(early, Moments::kGreetingDone);
}

}  // namespace
