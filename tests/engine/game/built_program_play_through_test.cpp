// The demo played through by the built program, headless, as a player plays it: an input script
// answers the greeting, throws the hero with mouse drags through the field's door into the hall,
// past the sign (typing a name), over the hall's wall and on to the save point, and presses F12,
// whose new cycle loads the save (tests/support/demo_play_through.h). At named moments the
// presented frames (written by the program's frame dump) show what a player would see: the hero
// and its shadow from the first frames, the view held still around it, the greeting's text in
// the band at the screen's foot with its choice above it and the key-wait cursor under it, the
// answer's text, the still picture where it was put, the lamp's two pages, the hero's figure
// where the map report puts it, the sign's question alone in its band, the typed name in the
// sign's greeting, the hall's moving picture where it must be and how faded, the hall's tone,
// the save's flash and its message. After F12 the map report gives the map, the hero's cell and
// the variables of the pass that saved, the frame count going on from the saved one. The same
// script run twice gives the same frames byte for byte, and a run ended early gives the same
// frames as the whole run up to its end. A failed check names the frame and the file it was
// written to.
// Beside it, two scripts of the demo's common events show their messages at once, the first an
// empty one: the second's message waits behind it and shows after the advance, and both scripts
// go on after their own advances.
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

#include "engine/data/common_event_file.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/dumped_frame.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/demo_game_hall.h"
#include "tools/lib/demo_game_images.h"
#include "tools/lib/demo_game_pictures.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Moments = DemoPlayMoments;

struct PlayRun {
    fs::path game, frames, errors;
};

// The first pass that presents a frame: the first one starts the game and shows nothing yet.
constexpr int kFirstShown = 2;

// The first frame shown and every tenth pass up to `last` (the named moments the checks read are
// among them).
std::string DumpList(int last)
{
    std::string list = std::to_string(kFirstShown);
    for (int frame = 10; frame <= last; frame += 10) {
        if (!list.empty()) list += ',';
        list += std::to_string(frame);
    }
    return list;
}

// Each channel of `a` within `tolerance` of `b`'s.
bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

// Pixels inside a box within `tolerance` of `colour` in each channel (text is smoothed into what
// is under it, so few of its pixels have the text's colour exactly).
int CountNearColour(const DumpedFrame& frame, std::uint32_t colour, int tolerance, int left, int top, int right,
                    int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += NearColour(frame.Rgb(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}

// `over` drawn at `opacity` (0-255) over `under`.
std::uint32_t Blend(std::uint32_t over, std::uint32_t under, int opacity)
{
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int o = static_cast<int>((over >> shift) & 0xFF);
        const int u = static_cast<int>((under >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>((o * opacity + u * (255 - opacity) + 127) / 255) << shift;
    }
    return out;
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

// The x of every place the chip shows in the frame's rows [top, bottom).
std::set<int> ChipColumns(const DumpedFrame& frame, int chip, int top, int bottom)
{
    std::set<int> columns;
    for (int y = top; y + toolkit::kDemoTile <= bottom; ++y) {
        for (int x = 0; x + toolkit::kDemoTile <= frame.width; ++x) {
            if (ChipAt(frame, chip, x, y)) {
                columns.insert(x);
            }
        }
    }
    return columns;
}

// The first line of a message: the demo puts every message at the screen's foot.
constexpr int kLineTop = toolkit::kDemoMessageY, kLineBottom = toolkit::kDemoMessageY + 24;
// Where the key-wait cursor stands (the message window's own place for it).
constexpr int kCursorTop = 460;
// The hero's shadow as the field shows it.
constexpr std::uint32_t kShadowRgb = toolkit::kDemoShadowRgb;

// Whether `colour` is the key-wait cursor's (its two frames, white and grey).
bool IsCursorColour(std::uint32_t colour)
{
    return colour == 0xFFFFFFu || colour == 0xA0A0A0u;
}

// The box [left, right) x [top, bottom) of the pixels of exactly `colour`; none when there are none.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<ScreenBox> BoxOfColour(const DumpedFrame& frame, std::uint32_t colour)
{
    std::optional<ScreenBox> box;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.Rgb(x, y) != colour) {
                continue;
            }
            if (!box.has_value()) {
                box = ScreenBox{x, y, x + 1, y + 1};
            }
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    }
    return box;
}

// The hero's figure: the pixels of one of the sheet's cells (the walker's colours under the
// hero's tint) and their box.
struct Figure {
    int pixels = 0;
    ScreenBox box{640, 480, -1, -1};
};
Figure HeroFigure(const DumpedFrame& frame)
{
    std::set<std::uint32_t> colours;
    for (int cell = 0; cell < 24; ++cell) {
        colours.insert(toolkit::DemoWalkerColour(cell) ^ 0x3F0000u);
    }
    Figure figure;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (colours.count(frame.Rgb(x, y)) != 0) {
                ++figure.pixels;
                figure.box.left = std::min(figure.box.left, x);
                figure.box.right = std::max(figure.box.right, x);
                figure.box.top = std::min(figure.box.top, y);
                figure.box.bottom = std::max(figure.box.bottom, y);
            }
        }
    }
    return figure;
}

// `colour` under the hall's tone: each channel lowered by its negative level (a multiplied
// bright colour) or raised by its positive one (an added box).
std::uint32_t UnderHallTone(std::uint32_t colour)
{
    std::uint32_t toned = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        const int level = toolkit::kDemoHallTone[channel] * 255 / 100;
        const int value = static_cast<int>((colour >> shift) & 0xFF);
        const int out = level < 0 ? value * (255 + level) / 255 : std::min(255, value + level);
        toned |= static_cast<std::uint32_t>(out) << shift;
    }
    return toned;
}

class BuiltProgramPlayThrough : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ProgramIsBuilt()) {
            GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
        }
        std::ofstream(folder_.Path() / "play.txt", std::ios::binary) << DemoPlayScript();
        std::ofstream(folder_.Path() / "other-name.txt", std::ios::binary) << DemoPlayScript(kOtherName);
    }

    static constexpr const char* kOtherName = "Ren";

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

    ChildLaunch Launch(const PlayRun& run, int passes, const char* script = "play.txt")
    {
        return HeadlessPlayLaunch(run.game, folder_.Path() / "runtime" / run.game.filename(), run.errors,
                                  folder_.Path() / script, passes, run.frames, DumpList(passes));
    }

    static void ExpectEnded(ChildProcess& child, const PlayRun& run)
    {
        const Waited<int> status = WaitForEnd(child, "the end of the run of " + run.game.string(), kLongestRunWait);
        ASSERT_TRUE(status) << ReadWholeText(run.errors);
        ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status) << "\n" << ReadWholeText(run.errors);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadWholeText(run.errors);
    }

    // The checks from the sign on (below the test); `restingY` is where the hall's floor holds a
    // hero at rest.
    void ExpectTheHallPlayedThrough(const PlayRun& first, const PlayRun& saving, std::int64_t restingY);

    TempFolder folder_;
};

TEST_F(BuiltProgramPlayThrough, TheDemoPlaysAsAPlayerSeesItAndTheSameEveryTime)
{
    // Two runs to the end, one ended when the greeting is over and one that types another name
    // and ends on the pass that saves, side by side.
    const PlayRun first = MakeRun("first");
    const PlayRun second = MakeRun("second");
    const PlayRun early = MakeRun("early");
    const PlayRun saving = MakeRun("saving");
    const PlayRun door = MakeRun("door");
    ChildProcess firstChild(Launch(first, Moments::kEnd));
    ChildProcess secondChild(Launch(second, Moments::kEnd));
    ChildProcess earlyChild(Launch(early, Moments::kGreetingDone));
    ChildProcess savingChild(Launch(saving, Moments::kSaved, "other-name.txt"));
    ChildProcess doorChild(Launch(door, Moments::kInHall));
    ExpectEnded(firstChild, first);
    ExpectEnded(secondChild, second);
    ExpectEnded(earlyChild, early);
    ExpectEnded(savingChild, saving);
    ExpectEnded(doorChild, door);
    if (HasFatalFailure()) {
        return;
    }

    // The same script gives the same frames, and the run ended early the same frames up to its end.
    for (int frame = 10; frame <= Moments::kEnd; frame += 10) {
        const std::string a = ReadWholeText(FramePath(first, frame));
        ASSERT_FALSE(a.empty()) << "frame " << frame << " was not written: " << FramePath(first, frame);
        EXPECT_EQ(a, ReadWholeText(FramePath(second, frame)))
            << "frame " << frame << " differs between two runs: " << FramePath(first, frame) << " and "
            << FramePath(second, frame);
        if (frame <= Moments::kInHall) {
            EXPECT_EQ(a, ReadWholeText(FramePath(door, frame)))
                << "frame " << frame << " differs in the run ended in the hall: " << FramePath(first, frame) << " and "
                << FramePath(door, frame);
        }
        if (frame <= Moments::kGreetingDone) {
            EXPECT_EQ(a, ReadWholeText(FramePath(early, frame)))
                << "frame " << frame << " differs in the run ended early: " << FramePath(first, frame) << " and "
                << FramePath(early, frame);
        }
    }

    // The hero shows on its start cell from the first frames, before any script gave it a sprite
    // of its own, and the view stays where it is while the hero rests: the lamp keeps its place.
    const Figure start = HeroFigure(Frame(first, kFirstShown));
    EXPECT_EQ(start.pixels, 16 * 30) << "frame " << kFirstShown << ": no hero on its start cell; "
                                     << FramePath(first, kFirstShown);
    const std::set<int> lampAt = ChipColumns(Frame(first, 10), toolkit::kFieldLampOffChip, 300, 480);
    for (int frame = 20; frame <= Moments::kGreetingDone; frame += 10) {
        const DumpedFrame shown = Frame(first, frame);
        std::set<int> lamp = ChipColumns(shown, toolkit::kFieldLampOffChip, 300, 480);
        if (lamp.empty()) {
            lamp = ChipColumns(shown, toolkit::kFieldLampOnChip, 300, 480);
        }
        EXPECT_EQ(lamp, lampAt) << "frame " << frame << ": the view moved while the hero rested; "
                                << FramePath(first, frame);
    }

    // The greeting: its text (the dark shadow under every character) in the band at the screen's
    // foot, the choice window with its frame above it, no other text in the choice's rows; then
    // the answer's text in its place with the key-wait cursor right under it; then neither.
    const DumpedFrame choice = Frame(first, Moments::kChoice);
    const DumpedFrame answer = Frame(first, Moments::kAnswer);
    const DumpedFrame done = Frame(first, Moments::kGreetingDone);
    constexpr int kLineRight = 190;
    EXPECT_GT(CountDark(choice, 0, kLineTop, kLineRight, kLineBottom), 100)
        << "frame " << Moments::kChoice << ": no text on the message's first line; " << FramePath(first, Moments::kChoice);
    const std::optional<ScreenBox> choiceBox = BoxOfColour(choice, toolkit::kDemoFrameBorderRgb);
    ASSERT_TRUE(choiceBox.has_value()) << "frame " << Moments::kChoice << ": no choice frame; "
                                       << FramePath(first, Moments::kChoice);
    EXPECT_GT(CountColour(choice, toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480), 100)
        << "frame " << Moments::kChoice << ": no choice frame; " << FramePath(first, Moments::kChoice);
    EXPECT_LT(choiceBox->bottom, kLineTop - 16) << "frame " << Moments::kChoice << ": the choice covers the message; "
                                                << FramePath(first, Moments::kChoice);
    EXPECT_EQ(CountDark(choice, 0, choiceBox->top, choiceBox->left, choiceBox->bottom) +
                  CountDark(choice, choiceBox->right, choiceBox->top, 640, choiceBox->bottom),
              0)
        << "frame " << Moments::kChoice << ": text beside the choice, in its rows; " << FramePath(first, Moments::kChoice);
    EXPECT_GT(CountDark(answer, 0, kLineTop, kLineRight, kLineBottom), 100)
        << "frame " << Moments::kAnswer << ": no answer on the first line; " << FramePath(first, Moments::kAnswer);
    EXPECT_GT(CountDifferingPixels(choice, answer, 0, kLineTop, kLineRight, kLineBottom), 100)
        << "frames " << Moments::kChoice << " and " << Moments::kAnswer << ": the answer shows the same line";
    EXPECT_EQ(CountColour(answer, toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480), 0)
        << "frame " << Moments::kAnswer << ": the choice frame stayed; " << FramePath(first, Moments::kAnswer);
    int cursorPixels = 0;
    for (int y = kCursorTop; y < kCursorTop + 10; ++y) {
        for (int x = 0; x < 640; ++x) {
            cursorPixels += IsCursorColour(answer.Rgb(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(cursorPixels, 100) << "frame " << Moments::kAnswer << ": no key-wait cursor; "
                                 << FramePath(first, Moments::kAnswer);
    // Rows of text below the pictures' row at the top (which holds the string picture): a few
    // dark pixels or more (the hero's shadow shows a sliver at most).
    std::vector<int> textRows;
    for (int y = 40; y < kCursorTop; ++y) {
        if (CountDark(answer, 0, y, 640, y + 1) >= 5) {
            textRows.push_back(y);
        }
    }
    ASSERT_FALSE(textRows.empty()) << "frame " << Moments::kAnswer << ": no text; " << FramePath(first, Moments::kAnswer);
    EXPECT_GE(textRows.front(), kLineTop - 16) << "frame " << Moments::kAnswer << ": text above the message's band; "
                                               << FramePath(first, Moments::kAnswer);
    EXPECT_GE(textRows.back(), kCursorTop - 48) << "frame " << Moments::kAnswer << ": the text ends at y "
                                                << textRows.back() << ", far above its key-wait cursor; "
                                                << FramePath(first, Moments::kAnswer);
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
    // second (variable 2 is the round's parity), and never both. By then the hero flies to the
    // door, its shadow on the ground under it.
    const DumpedFrame lit = Frame(first, Moments::kLampOn);
    EXPECT_EQ(CountChip(choice, toolkit::kFieldLampOffChip, 300, 480), 1)
        << "frame " << Moments::kChoice << ": the lamp's dark chip; " << FramePath(first, Moments::kChoice);
    EXPECT_EQ(CountChip(choice, toolkit::kFieldLampOnChip, 300, 480), 0)
        << "frame " << Moments::kChoice << ": the lamp's lit chip too early; " << FramePath(first, Moments::kChoice);
    EXPECT_EQ(CountChip(lit, toolkit::kFieldLampOnChip, 300, 480), 1)
        << "frame " << Moments::kLampOn << ": the lamp's lit chip; " << FramePath(first, Moments::kLampOn);
    EXPECT_EQ(CountChip(lit, toolkit::kFieldLampOffChip, 300, 480), 0)
        << "frame " << Moments::kLampOn << ": the lamp's dark chip stayed; " << FramePath(first, Moments::kLampOn);
    EXPECT_GE(CountColour(lit, kShadowRgb, 0, 0, 640, 480), 16 * 4)
        << "frame " << Moments::kLampOn << ": no shadow under the flying hero; " << FramePath(first, Moments::kLampOn);

    // The door took the hero to the hall's arrival cell, where it rests.
    const std::optional<MapReport> hall = ParseMapReport(ReadWholeText(door.errors));
    ASSERT_TRUE(hall.has_value()) << ReadWholeText(door.errors);
    EXPECT_EQ(hall->map, toolkit::kDemoHallMap) << "frame " << Moments::kInHall << ": not in the hall; "
                                                << FramePath(door, Moments::kInHall);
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
    const Figure figure = HeroFigure(last);
    // One figure of the sheet (16 x 30 pixels), standing within half a cell of where the report
    // says.
    EXPECT_EQ(figure.pixels, 16 * 30) << "frame " << Moments::kGreetingDone << ": the hero's figure spans y "
                                      << figure.box.top << "-" << figure.box.bottom << "; "
                                      << FramePath(early, Moments::kGreetingDone);
    EXPECT_LE(std::abs((figure.box.left + figure.box.right + 1) / 2 - centreX), toolkit::kDemoTile / 2)
        << "frame " << Moments::kGreetingDone << ": the hero's figure spans x " << figure.box.left << "-"
        << figure.box.right << ", the report's centre is " << centreX << "; " << FramePath(early, Moments::kGreetingDone);
    EXPECT_LE(std::abs(figure.box.bottom + 1 - footY), toolkit::kDemoTile / 2)
        << "frame " << Moments::kGreetingDone << ": the hero's figure ends at y " << figure.box.bottom
        << ", the report's foot line is " << footY << "; " << FramePath(early, Moments::kGreetingDone);

    ExpectTheHallPlayedThrough(first, saving, hall->preciseY);
}

// Appends `events` to the common events of the game in `game` (their ids follow the game's own).
void AppendCommonEvents(const fs::path& game, CommonEventList events)
{
    const fs::path path = game / "Kelvarin" / "BasicData" / "CommonEvent.dat";
    const std::string text = ReadWholeText(path);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    CommonEventList list;
    ASSERT_EQ(ParseCommonEventFile(list, "CommonEvent.dat", bytes).outcome, DataFileOutcome::kRead);
    for (CommonEvent& event : events) {
        event.id = static_cast<std::int32_t>(list.size());
        list.push_back(std::move(event));
    }
    const std::vector<std::uint8_t> file = toolkit::MakeCommonEventFile(list);
    ASSERT_FALSE(file.empty());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

TEST_F(BuiltProgramPlayThrough, AnEmptyMessageHoldsBackAnotherScriptsMessageUntilItIsAdvanced)
{
    // Two parallel scripts start together: the first shows a message of an empty string variable
    // and then adds 1 to variable 3, the second shows a line of text and then adds 10. Z at pass
    // 60 advances the empty message, Z at 120 the second one.
    using toolkit::demo_script::Command;
    using toolkit::demo_script::Normal;
    constexpr int kCounted = 3;
    constexpr const char* kSecond = "The second message, shown once the empty one is gone";
    constexpr int kEmptyUp = 50, kSecondUp = 100, kBothDone = 150, kPasses = 160;
    constexpr int kEqual = 2, kBelow = 4;  // the start condition's comparisons
    // A script that runs while variable 3 compares so with `value` (a run that changes it ends it).
    const auto whileVariable = [](int comparison, std::int32_t value, CommandList commands) {
        CommonEvent event;
        event.trigger = static_cast<std::uint8_t>(static_cast<int>(CommonEventStart::ParallelWhileCondition) |
                                                  (comparison << 4));
        event.conditionVariable = Normal(kCounted);
        event.conditionValue = value;
        commands.push_back(EventCommand{});
        event.commands = std::move(commands);
        return event;
    };
    constexpr std::int32_t kLiteralOperand = 0x08;
    const auto add = [](std::int32_t amount) {
        return Command({121, Normal(kCounted), Normal(kCounted), amount, kLiteralOperand});
    };
    PlayRun run{folder_.Path() / "messages", folder_.Path() / "messages-frames",
                folder_.Path() / "messages-errors.txt"};
    toolkit::DemoGameOptions options;
    options.withoutOverlays = true;
    options.withoutGreeting = true;
    options.withoutPictures = true;  // its string picture's shadow would count as text
    std::string error;
    ASSERT_TRUE(toolkit::WriteDemoGame(run.game, options, &error)) << error;
    AppendCommonEvents(run.game, {whileVariable(kEqual, 0, {toolkit::demo_script::Message("\\s[40]"), add(1)}),
                                  whileVariable(kBelow, 10, {toolkit::demo_script::Message(kSecond), add(10)})});
    if (HasFatalFailure()) {
        return;
    }
    std::ofstream(folder_.Path() / "messages.txt", std::ios::binary)
        << "frame 60 key down z\nframe 62 key up z\nframe 120 key down z\nframe 122 key up z\n";
    ChildProcess child(HeadlessPlayLaunch(run.game, folder_.Path() / "runtime" / "messages", run.errors,
                                          folder_.Path() / "messages.txt", kPasses, run.frames,
                                          std::to_string(kEmptyUp) + "," + std::to_string(kSecondUp) + "," +
                                              std::to_string(kBothDone)));
    ExpectEnded(child, run);
    if (HasFatalFailure()) {
        return;
    }
    const DumpedFrame empty = Frame(run, kEmptyUp);
    const DumpedFrame second = Frame(run, kSecondUp);
    const DumpedFrame done = Frame(run, kBothDone);
    EXPECT_EQ(CountDark(empty, 0, kLineTop, 640, kLineBottom), 0)
        << "frame " << kEmptyUp << ": text while the empty message is up; " << FramePath(run, kEmptyUp);
    EXPECT_GT(CountDark(second, 0, kLineTop, 640, kLineBottom), 20)
        << "frame " << kSecondUp << ": the second message is not shown; " << FramePath(run, kSecondUp);
    EXPECT_EQ(CountDark(done, 0, kLineTop, 640, kLineBottom), 0)
        << "frame " << kBothDone << ": text left after both advances; " << FramePath(run, kBothDone);
    const std::optional<MapReport> report = ParseMapReport(ReadWholeText(run.errors));
    ASSERT_TRUE(report.has_value()) << ReadWholeText(run.errors);
    EXPECT_EQ(report->variables.at(kCounted), 11)
        << "1: the empty message's script went on; 10: the second's (10 alone: the first waits for ever)";
}

// The hall, from the sign to the load after F12, in the run played to the end (`first`) and the
// one that typed another name and ended on the pass that saved (`saving`).
void BuiltProgramPlayThrough::ExpectTheHallPlayedThrough(const PlayRun& first, const PlayRun& saving,
                                                         std::int64_t restingY)
{
    constexpr int kTextTolerance = 24;

    // The sign's question holds the hero in flight, its shadow on the ground under it (kept
    // through the map change), and stands alone: no other text between the pictures' row at the
    // top and the message's band. Its greeting shows the typed name in its colour on its first
    // line, and another name changes that line.
    const DumpedFrame question = Frame(first, Moments::kSignQuestion);
    const DumpedFrame greeting = Frame(first, Moments::kNameGreeting);
    const DumpedFrame otherGreeting = Frame(saving, Moments::kNameGreeting);
    EXPECT_GT(CountDark(question, 0, kLineTop, 640, kLineBottom), 100)
        << "frame " << Moments::kSignQuestion << ": no question on the first line; "
        << FramePath(first, Moments::kSignQuestion);
    EXPECT_EQ(CountDark(question, 0, 40, 640, kLineTop - 16), 0)
        << "frame " << Moments::kSignQuestion << ": text between the pictures and the question; "
        << FramePath(first, Moments::kSignQuestion);
    EXPECT_GE(CountColour(question, UnderHallTone(kShadowRgb), 0, 0, 640, 480), 16 * 4)
        << "frame " << Moments::kSignQuestion << ": no shadow under the held hero; "
        << FramePath(first, Moments::kSignQuestion);
    EXPECT_EQ(CountNearColour(question, toolkit::kDemoTypedColourRgb, kTextTolerance, 0, kLineTop, 640, kLineBottom), 0)
        << "frame " << Moments::kSignQuestion << ": the name's colour before a name; "
        << FramePath(first, Moments::kSignQuestion);
    EXPECT_GT(CountNearColour(greeting, toolkit::kDemoTypedColourRgb, kTextTolerance, 0, kLineTop, 640, kLineBottom), 20)
        << "frame " << Moments::kNameGreeting << ": no name in colour " << toolkit::kDemoTypedColour << "; "
        << FramePath(first, Moments::kNameGreeting);
    EXPECT_GT(CountNearColour(otherGreeting, toolkit::kDemoTypedColourRgb, kTextTolerance, 0, kLineTop, 640, kLineBottom),
              20)
        << "frame " << Moments::kNameGreeting << ": no name in colour " << toolkit::kDemoTypedColour << "; "
        << FramePath(saving, Moments::kNameGreeting);
    EXPECT_GT(CountDifferingPixels(greeting, otherGreeting, 0, kLineTop, 640, kLineBottom), 20)
        << "frame " << Moments::kNameGreeting << ": the names \"Aoi\" and \"" << kOtherName
        << "\" show the same line; " << FramePath(first, Moments::kNameGreeting) << " and "
        << FramePath(saving, Moments::kNameGreeting);
    EXPECT_EQ(CountDifferingPixels(greeting, otherGreeting, 0, kLineBottom, 640, 480), 0)
        << "frame " << Moments::kNameGreeting << ": the names changed more than the message; "
        << FramePath(first, Moments::kNameGreeting) << " and " << FramePath(saving, Moments::kNameGreeting);

    // The moving picture (anchored at its centre): whole at its start and not at its far end,
    // then at its far end drawn at opacity 64 over what shows there without it, and gone from
    // its start.
    const DumpedFrame near = Frame(first, Moments::kPictureNear);
    const DumpedFrame far = Frame(first, Moments::kPictureFar);
    const int y = toolkit::kDemoHallMovingY;
    const int nearX = toolkit::kDemoHallMovingX, farX = toolkit::kDemoHallMovingFarX;
    EXPECT_EQ(near.Rgb(nearX, y), toolkit::kDemoKeyedColour)
        << "frame " << Moments::kPictureNear << ": picture " << toolkit::kDemoHallMovingPicture << " not whole at ("
        << nearX << ", " << y << "); " << FramePath(first, Moments::kPictureNear);
    EXPECT_NE(far.Rgb(nearX, y), toolkit::kDemoKeyedColour)
        << "frame " << Moments::kPictureFar << ": picture " << toolkit::kDemoHallMovingPicture << " stayed at ("
        << nearX << ", " << y << "); " << FramePath(first, Moments::kPictureFar);
    const std::uint32_t faded = Blend(toolkit::kDemoKeyedColour, near.Rgb(farX, y), toolkit::kDemoHallFadedOpacity);
    EXPECT_TRUE(NearColour(far.Rgb(farX, y), faded, 3))
        << "frame " << Moments::kPictureFar << ": at (" << farX << ", " << y << ") " << std::hex << far.Rgb(farX, y)
        << ", expected about " << faded << " (opacity " << std::dec << toolkit::kDemoHallFadedOpacity << "); "
        << FramePath(first, Moments::kPictureFar);

    // The hall's tone on a ground pixel: red and green lowered by 30 and 20 of 100, blue raised
    // by 20 (an added box), against the chip's own colour.
    const int groundX = 8, groundY = (toolkit::kDemoHallWalkRow + 1) * toolkit::kDemoTile + 4;
    const std::uint32_t plain = toolkit::DemoChipColour(toolkit::kFieldWallChip, groundX % toolkit::kDemoTile,
                                                        groundY % toolkit::kDemoTile);
    const std::uint32_t toned = UnderHallTone(plain);
    const DumpedFrame beforeSave = Frame(first, Moments::kBeforeSave);
    EXPECT_TRUE(NearColour(beforeSave.Rgb(groundX, groundY), toned, 2))
        << "frame " << Moments::kBeforeSave << ": the ground at (" << groundX << ", " << groundY << ") is " << std::hex
        << beforeSave.Rgb(groundX, groundY) << ", untoned " << plain << ", expected about " << toned << std::dec
        << "; " << FramePath(first, Moments::kBeforeSave);

    // The save: a white flash over the whole screen, then the tone again and the message.
    const DumpedFrame flash = Frame(first, Moments::kSaveFlash);
    const DumpedFrame message = Frame(first, Moments::kSavedMessage);
    EXPECT_EQ(flash.Rgb(groundX, groundY), 0xFFFFFFu)
        << "frame " << Moments::kSaveFlash << ": no flash; " << FramePath(first, Moments::kSaveFlash);
    EXPECT_EQ(message.Rgb(groundX, groundY), beforeSave.Rgb(groundX, groundY))
        << "frame " << Moments::kSavedMessage << ": the flash stayed; " << FramePath(first, Moments::kSavedMessage);
    EXPECT_GT(CountDark(message, 0, kLineTop, 640, kLineBottom) - CountDark(beforeSave, 0, kLineTop, 640, kLineBottom),
              100)
        << "frame " << Moments::kSavedMessage << ": no message on the first line; "
        << FramePath(first, Moments::kSavedMessage);

    // After F12 the new cycle loaded the save: the hall, the hero's cell and the variables of the
    // pass that saved, the frame count going on from the saved one (so less than a run without
    // the load would have counted).
    const std::optional<MapReport> saved = ParseMapReport(ReadWholeText(saving.errors));
    const std::optional<MapReport> loaded = ParseMapReport(ReadWholeText(first.errors));
    ASSERT_TRUE(saved.has_value()) << ReadWholeText(saving.errors);
    ASSERT_TRUE(loaded.has_value()) << ReadWholeText(first.errors);
    EXPECT_EQ(saved->map, toolkit::kDemoHallMap);
    EXPECT_EQ(loaded->map, saved->map) << "frame " << Moments::kEnd << "; " << FramePath(first, Moments::kEnd);
    EXPECT_EQ(loaded->heroX, saved->heroX) << "frame " << Moments::kEnd << "; " << FramePath(first, Moments::kEnd);
    EXPECT_EQ(loaded->heroY, saved->heroY) << "frame " << Moments::kEnd << "; " << FramePath(first, Moments::kEnd);
    // The save keeps the cell alone (the save point held the hero in flight): the loaded hero
    // starts on the cell's top and falls onto the ground, where it rests as on the hall's
    // arrival cell.
    EXPECT_LE(std::abs(loaded->preciseY - restingY), 64)
        << "frame " << Moments::kEnd << ": the loaded hero is at y " << loaded->preciseY << ", the hall's floor holds "
        << "a hero at " << restingY << "; " << FramePath(first, Moments::kEnd);
    for (const auto& [n, value] : saved->variables) {
        if (n == toolkit::kDemoFrameCounterVariable || n == 2 || n == 4) {
            continue;  // counted by the frames
        }
        EXPECT_EQ(loaded->variables.at(n), value) << "variable " << n << " at frame " << Moments::kEnd;
    }
    const std::int64_t counted = loaded->variables.at(toolkit::kDemoFrameCounterVariable) -
                                 saved->variables.at(toolkit::kDemoFrameCounterVariable);
    EXPECT_GE(counted, 1) << "frame " << Moments::kEnd << ": the frame count did not go on";
    // The passes since F12, and the two the count was saved in and loaded in.
    EXPECT_LE(counted, Moments::kEnd - Moments::kTitleKey + 2)
        << "frame " << Moments::kEnd << ": the frame count did not go back to the saved one";
    EXPECT_EQ(loaded->variables.at(2), loaded->variables.at(toolkit::kDemoFrameCounterVariable) / 120 % 2);
}

}  // namespace
