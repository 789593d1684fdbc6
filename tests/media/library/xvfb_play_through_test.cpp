// The demo played through by a player on a real X server (Xvfb, SDL's x11 video, the road the
// program chooses there, the null sound device), with xdotool's key presses (down, held a fifth
// of a second or a step's tenth, up, in one xdotool run): the greeting's choice answered and
// its message closed, the hero walked through the field's door into the hall, past the sign
// (its name typed in) on to the save point, which saves slot 1; the window is closed with the
// window manager's close request, the save's message still up. Started again, the program
// loads slot 1 and the hero, dropped from its cell's top, lands in the hall on the cell it was
// saved on: the cell of the reports around the moment the save's file appeared, and the cell the
// same saved game loaded headless gives; once more with the 3D mode forced, the same.
//
// The test waits for states, never for times: the program prints its map report every few
// passes (KELVARIN_REPORT_MAP_EVERY), headed by the passes run. Each press is followed by a wait
// for what it must cause (the hero's next cell, another map, a window shown or gone in the
// screen, the save's file); when the program has run 60 passes past the press without it, the
// press was lost (a loaded machine can miss a short hold) and is pressed again.
//
// Screenshots against the headless frames of the same moments. What the program shows follows
// from the passes it ran and the keys it saw, never from the clock, so a headless run on the
// virtual clock shows the same frames at the same passes; but a few things move once per frame
// drawn, which a loaded machine skips: the sky and the fog move by their speeds and by the map's
// shake (the test's demo leaves the fog out and shows a still sky of one colour), and a
// message's ruby group shows whole as the typing reaches it only in a frame drawn, so an
// undrawn frame there holds the typing back a pass or two. A screenshot is compared where its
// state depends neither on when the keys landed nor on frames drawn, and then whole: with the
// greeting's choice open and typed out before any key, and after each restart once the load has
// put the hero back and its fade-in is over (the frames then follow from the save alone; one
// headless run on a copy of the saved game folder serves both restarts). The
// screenshot must equal, pixel for pixel, one of the headless frames of the passes it can show:
// from four before the report read just before it (at most two frames in a row go undrawn, and
// a frame is shown by the window's next pump) to the one read just after it and the report
// interval beyond. On the 3D road
// the channels may differ by 3 inside shapes (pixels whose eight neighbours share their colour
// in the headless frame), as between the two roads' own side-by-side test; edges are not
// compared there. A screenshot that matches none is written, with its nearest frame, under the
// build's test-results/xvfb-play-through. The walk's own moments (where the hero stands when a
// key landed) are checked by their states: the report's cells and the windows in the screen.
//
// Skipped where Xvfb or xdotool is missing or the program and the demo writer are not built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/dumped_frame.h"
#include "tests/support/live_map_report.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"
#include "tools/lib/image_file_writer.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"

namespace xvfb_play_through_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The demo without the fog, its sky held still: both move once per frame drawn, so on a loaded
// machine, which leaves frames undrawn, their place depends on the machine's speed.
constexpr const char* kGameOptions = "--no-overlays --still-sky";
// The report comes after every this many passes.
constexpr int kReportEvery = 5;
// A map cell in the units of the report's precise places (64 a pixel, 16-pixel cells).
constexpr std::int64_t kCellUnits = 64 * 16;
// Passes a seen key has to show its effect before the test looks again, and for a key to be seen.
constexpr std::int64_t kPassesToSee = 60;
// The longest wait for any one state (a loaded machine running a sanitised build is slow).
constexpr seconds kStateLimit{180};
// A screenshot taken after the report of pass P shows a frame drawn in pass P - kPassesBefore or
// later: the frame loop leaves at most two frames in a row undrawn, and a frame drawn off the
// window's thread is shown at its next pump.
constexpr std::int64_t kPassesBefore = 4;
// The start's screenshot is taken from this pass on, with the greeting's choice typed out (it
// opens some 30 passes before). A message's ruby group shows whole as the typing reaches it, but
// only in a frame drawn: a frame left undrawn there holds the rest of the typing back a pass or
// two, which the headless run, drawing every frame, never does; once the typing is over the
// screen no longer shows it.
constexpr std::int64_t kChoiceTypedPass = DemoPlayMoments::kChoice;
// A restart's screenshot is taken from this pass on: the fade-in after the load (its first 20
// passes or so) is over and the screen shows the loaded hall under its steady tone.
constexpr std::int64_t kRestartSteadyPass = 30;
// Where the pointer rests in the window: away from the choices, as a player's hand would.
constexpr int kPointerX = 630;
constexpr int kPointerY = 470;
constexpr milliseconds kHold{200};
// A step's hold, a little over the tenth of a second a frame needs to see it: short enough that a
// Left still held as the field's door takes the hero into the hall does not walk it on into the
// hall's own door, four cells from where it arrives.
constexpr milliseconds kStepHold{110};
// The name typed at the sign: none of its letters is a game key.
constexpr const char* kName = "ren";
// The key-input line's cursor: a bar two pixels wide of its font's height (16), in the line's
// colour (a headless frame of the open line shows it so).
constexpr int kCursorPixels = 2 * 16;

// The greeting typed out with its choice open: the choice's frame and its bar.
bool ChoiceOpen(const WindowPicture& picture)
{
    return picture.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) > 100 &&
           picture.Count(toolkit::kDemoBarRgb, 0, 0, kWindowWidth, kWindowHeight) +
                   picture.Count(0x5070D0, 0, 0, kWindowWidth, kWindowHeight) > 50;
}

fs::path WriteShot(const WindowPicture& picture, const fs::path& path);

// A screenshot and the passes it may show.
struct Shot {
    WindowPicture picture;
    std::int64_t firstPass = 0;
    std::int64_t lastPass = 0;
};

// The player at the program's window: presses keys, reads the reports and the screen.
class Player {
public:
    Player(ProgramOnX& run, ::Window window) : run_(&run), window_(window) {}

    std::optional<LiveMapReport> Newest() const { return NewestLiveReport(ReadFileTail(run_->Errors())); }

    // Waits until a report satisfies `wanted`; none when the program ended or the limit passed.
    std::optional<LiveMapReport> WaitForReport(const std::function<bool(const LiveMapReport&)>& wanted,
                                               seconds limit = kStateLimit) const
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            std::optional<LiveMapReport> report = Newest();
            if (report.has_value() && wanted(*report)) {
                return report;
            }
            if (run_->Program().WaitFor(milliseconds(100)).has_value()) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // A screenshot once `wanted` holds for one, with the passes the reports around it give.
    std::optional<Shot> WaitForShot(const std::function<bool(const WindowPicture&)>& wanted,
                                    seconds limit = kStateLimit) const
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            const std::optional<LiveMapReport> before = Newest();
            std::optional<WindowPicture> picture = TakeWindowPicture(run_->X(), window_);
            const std::optional<LiveMapReport> after = Newest();
            if (picture.has_value() && before.has_value() && after.has_value() && wanted(*picture)) {
                return Shot{std::move(*picture), before->pass - kPassesBefore, after->pass + kReportEvery};
            }
            if (run_->Program().WaitFor(milliseconds(100)).has_value()) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Presses `key` once (down, held, up); false when xdotool failed.
    bool Press(const std::string& key, milliseconds hold = kHold) const
    {
        return PressKey(run_->DisplayName(), key, hold, milliseconds(0));
    }

    // Presses `key` until `done` holds for a screenshot; a press seen that left the screen as it
    // was after kPassesToSee passes is pressed again (a message typing out takes one press more).
    std::optional<Shot> PressUntilShot(const std::string& key, const std::function<bool(const WindowPicture&)>& done,
                                       int presses = 4) const
    {
        for (int attempt = 0; attempt < presses; ++attempt) {
            if (!Press(key)) {
                return std::nullopt;
            }
            const std::optional<LiveMapReport> pressed = Newest();
            const std::int64_t from = pressed.has_value() ? pressed->pass : 0;
            std::optional<Shot> shot;
            const auto deadline = Clock::now() + kStateLimit;
            while (Clock::now() < deadline) {
                shot = WaitForShot([](const WindowPicture&) { return true; });
                if (!shot.has_value() || done(shot->picture) || shot->firstPass >= from + kPassesToSee) {
                    break;
                }
            }
            if (shot.has_value() && done(shot->picture)) {
                return shot;
            }
            if (shot.has_value()) {
                lastShown_ = shot->picture;
            }
            if (!shot.has_value()) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Steps the hero one cell with `key` (Left or Right) from where it stands still: the cell
    // changes or the map does. Returns the report of the hero standing still afterwards; none
    // when it did not move (an event holds it) within kPassesToSee passes of the press seen, or
    // when `over` held for a report before that (a state the step may bring about, which the
    // caller waits for itself).
    std::optional<LiveMapReport> Step(const std::string& key,
                                      const std::function<bool(const LiveMapReport&)>& over = nullptr) const
    {
        bool ended = false;
        const auto ends = [&](const LiveMapReport& r) {
            ended = ended || (over != nullptr && over(r));
            return ended;
        };
        const std::optional<LiveMapReport> still =
            WaitForReport([&](const LiveMapReport& r) { return ends(r) || r.HeroStill(); });
        if (!still.has_value() || ended || !Press(key, kStepHold)) {
            return std::nullopt;
        }
        const std::optional<LiveMapReport> seen = Newest();
        const std::int64_t from = seen.has_value() ? seen->pass : 0;
        const std::optional<LiveMapReport> moved = WaitForReport([&](const LiveMapReport& r) {
            const bool away = r.map.map != still->map.map || r.map.heroX != still->map.heroX;
            return ends(r) || (away && r.HeroStill()) || (!away && r.pass >= from + kPassesToSee);
        });
        if (!moved.has_value() || ended ||
            (moved->map.map == still->map.map && moved->map.heroX == still->map.heroX)) {
            return std::nullopt;
        }
        return moved;
    }

    // The screen the last PressUntilShot that failed left, to look at.
    const std::optional<WindowPicture>& LastShown() const { return lastShown_; }

private:
    mutable std::optional<WindowPicture> lastShown_;
    ProgramOnX* run_;
    ::Window window_;
};

// The screenshot as a BMP beside the headless frames, so a failure can be looked at.
fs::path WriteShot(const WindowPicture& picture, const fs::path& path)
{
    toolkit::ToolImage image;
    image.width = kWindowWidth;
    image.height = kWindowHeight;
    image.pixels.resize(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        image.pixels[i] = 0xFF000000u | picture.pixels[i];
    }
    const std::vector<std::uint8_t> bytes = toolkit::WriteBmp(image, toolkit::BmpOptions{});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// How far a screenshot is from a headless frame: pixels compared that differ, and the first.
struct Difference {
    int pixels = 0;
    int x = -1, y = -1;
    std::uint32_t shown = 0, expected = 0;
};

// Exact, or (`tolerant`) channels within 3 on pixels whose eight neighbours in the headless
// frame share their colour. Stops counting past `enough` pixels (a frame further off than the
// nearest so far need not be counted to the end).
Difference Compare(const WindowPicture& picture, const DumpedFrame& frame, bool tolerant,
                   int enough = kWindowWidth * kWindowHeight)
{
    Difference d;
    if (frame.width != kWindowWidth || frame.height != kWindowHeight) {
        d.pixels = kWindowWidth * kWindowHeight;
        return d;
    }
    const auto within = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16}) {
            const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (da > 3 || da < -3) {
                return false;
            }
        }
        return true;
    };
    for (int y = 0; y < kWindowHeight && d.pixels <= enough; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            const std::uint32_t expected = frame.Rgb(x, y);
            const std::uint32_t shown = picture.At(x, y);
            bool differs = shown != expected;
            if (differs && tolerant) {
                bool interior = true;
                for (int dy = -1; dy <= 1 && interior; ++dy) {
                    for (int dx = -1; dx <= 1 && interior; ++dx) {
                        const std::uint32_t n = frame.Rgb(x + dx, y + dy);
                        interior = n == 0xFFFFFFFFu || n == expected;
                    }
                }
                differs = interior && !within(shown, expected);
            }
            if (differs) {
                if (d.pixels == 0) {
                    d.x = x;
                    d.y = y;
                    d.shown = shown;
                    d.expected = expected;
                }
                ++d.pixels;
            }
        }
    }
    return d;
}

// The headless run of `game` (a copy the test may change) with no keys, writing the frames of
// `passes`; its frames folder.
struct HeadlessFrames {
    fs::path game, frames, errors;
    std::vector<std::int64_t> passes;
    std::optional<ChildProcess> child;
    std::optional<int> status;
};

void StartHeadless(HeadlessFrames& run, const fs::path& runtime, const fs::path& script)
{
    std::sort(run.passes.begin(), run.passes.end());
    run.passes.erase(std::unique(run.passes.begin(), run.passes.end()), run.passes.end());
    std::string list;
    for (std::int64_t pass : run.passes) {
        if (!list.empty()) list += ',';
        list += std::to_string(pass);
    }
    const std::int64_t last = run.passes.empty() ? 0 : run.passes.back();
    run.child.emplace(HeadlessPlayLaunch(run.game, runtime, run.errors, script, static_cast<int>(last + 10), run.frames,
                                         list));
}

// The passes a screenshot may show, from the first pass on (a run's frames start there).
std::vector<std::int64_t> PassesOf(const Shot& shot)
{
    std::vector<std::int64_t> passes;
    for (std::int64_t pass = std::max<std::int64_t>(1, shot.firstPass); pass <= shot.lastPass; ++pass) {
        passes.push_back(pass);
    }
    return passes;
}

// The headless run ended well (waited for once).
void ExpectHeadlessRunEnded(HeadlessFrames& run)
{
    ASSERT_TRUE(run.child.has_value());
    if (!run.status.has_value()) {
        run.status = WaitForPlay(*run.child);
    }
    ASSERT_TRUE(run.status.has_value()) << "the headless run did not end";
    ASSERT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0) << "status " << *run.status << ": "
                                                                          << ReadWholeText(run.errors);
}

// The screenshot equals one of the run's frames of the passes it may show (within the 3D road's
// tolerance when `tolerant`); otherwise a failure naming the nearest frame, the first pixel that
// differs and both files.
void ExpectShownByTheHeadlessRun(const Shot& shot, HeadlessFrames& run, bool tolerant, const std::string& moment)
{
    SCOPED_TRACE(moment);
    ExpectHeadlessRunEnded(run);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::int64_t nearest = -1;
    Difference best;
    best.pixels = kWindowWidth * kWindowHeight + 1;
    for (std::int64_t pass : PassesOf(shot)) {
        const fs::path path = run.frames / ("frame-" + std::to_string(pass) + ".bmp");
        const std::optional<DumpedFrame> frame = ReadDumpedFrame(path);
        ASSERT_TRUE(frame.has_value()) << "frame " << pass << " was not written: " << path;
        const Difference d = Compare(shot.picture, *frame, tolerant, best.pixels);
        if (d.pixels < best.pixels) {
            best = d;
            nearest = pass;
        }
        if (d.pixels == 0) {
            return;
        }
    }
    // Kept beside the test results: the test's own folder goes with it.
    const fs::path kept = BuildFolder() / "test-results" / "xvfb-play-through";
    std::error_code error;
    fs::create_directories(kept, error);
    const fs::path shown = WriteShot(shot.picture, kept / ("shown-" + moment + ".bmp"));
    const fs::path expected = kept / (moment + "-frame-" + std::to_string(nearest) + ".bmp");
    fs::copy_file(run.frames / ("frame-" + std::to_string(nearest) + ".bmp"), expected,
                  fs::copy_options::overwrite_existing, error);
    char first[160];
    std::snprintf(first, sizeof first, "first at (%d, %d): shown %06X, expected %06X", best.x, best.y, best.shown,
                  best.expected);
    ADD_FAILURE() << moment << ": the screenshot equals none of the headless frames " << shot.firstPass << " to "
                  << shot.lastPass << "; nearest frame " << nearest << " differs in " << best.pixels << " pixels, "
                  << first << "; screenshot " << shown << ", frame " << expected;
}

TEST(XvfbPlayThrough, APlayerWalksTalksChoosesAndSavesAndTheRestartLoadsWhereTheHeroStood)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    if (run.X() == nullptr) {
        GTEST_SKIP() << "Xvfb or xdotool is not available here";
    }
    const std::string display = run.DisplayName();
    // Where the run's time goes, printed as it goes.
    const auto began = Clock::now();
    const auto mark = [&began](const char* what) {
        std::printf("%7.1f s  %s\n", std::chrono::duration<double>(Clock::now() - began).count(), what);
        std::fflush(stdout);
    };
    ASSERT_TRUE(WriteDemoGame(run.Game(), kGameOptions));
    const fs::path work = run.Game().parent_path();
    const fs::path noKeys = work / "no-keys.txt";
    std::ofstream(noKeys) << "# no keys\n";
    // The same game written again, for the headless run of the start.
    HeadlessFrames start{work / "headless-start", work / "headless-start-frames", work / "headless-start-errors.txt", {},
                         std::nullopt, std::nullopt};
    ASSERT_TRUE(WriteDemoGame(start.game, kGameOptions));
    const std::vector<std::pair<std::string, std::string>> report{
        {"KELVARIN_REPORT_MAP", "1"}, {"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}};
    // An error box (a file the demo lacks, say) holds the game until a player answers it.
    const auto noBox = [&] { return run.ErrorText().find("エラー") == std::string::npos; };
    const auto launch = [&](const std::vector<std::pair<std::string, std::string>>& environment) -> std::optional<Player> {
        const std::string failure = run.Launch(environment);
        EXPECT_TRUE(failure.empty()) << failure;
        if (!failure.empty()) {
            return std::nullopt;
        }
        const ::Window window = run.Windows().front();
        EXPECT_EQ(Xdotool(display, "mousemove --window " + std::to_string(window) + " " + std::to_string(kPointerX) +
                                       " " + std::to_string(kPointerY)),
                  0);
        return Player(run, window);
    };
    const auto closeAndExpectZero = [&] {
        const std::optional<int> status = run.Close();
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << ": "
                                                                      << run.ErrorText();
    };

    // The first run: the greeting's choice opens once its message is typed out. The screenshot
    // before any key is the first moment compared.
    std::optional<Player> player = launch(report);
    ASSERT_TRUE(player.has_value());
    mark("started");
    const std::string road = run.ErrorText().find("display road: 3d") != std::string::npos ? "3d" : "software";
    std::printf("display road: %s\n", road.c_str());
    // Once the choice is typed out: until then what shows can trail the headless frames.
    ASSERT_TRUE(player->WaitForReport([](const LiveMapReport& r) { return r.pass >= kChoiceTypedPass; }).has_value())
        << run.ErrorText();
    const std::optional<Shot> choice = player->WaitForShot(ChoiceOpen);
    ASSERT_TRUE(choice.has_value()) << "the greeting's choice did not open: " << run.ErrorText();
    start.passes = PassesOf(*choice);
    StartHeadless(start, work / "runtime-start", noKeys);
    mark("choice open");

    // The first answer, then its message shown whole and closed: the hero is free.
    const auto noChoice = [](const WindowPicture& p) {
        return p.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) == 0;
    };
    ASSERT_TRUE(player->PressUntilShot("Return", noChoice).has_value()) << "the choice did not close: "
                                                                         << run.ErrorText();
    // Left to the field's door, which takes the hero into the hall on its arrival cell. Until the
    // answer's message has closed, a Left moves nothing; Return closes it.
    std::optional<LiveMapReport> at = player->Newest();
    ASSERT_TRUE(at.has_value());
    for (int presses = 0; at->map.map == toolkit::kDemoStartMap; ++presses) {
        ASSERT_LT(presses, 40) << "the hero did not reach the field's door: " << run.ErrorText();
        std::optional<LiveMapReport> stepped = player->Step("Left");
        if (!stepped.has_value()) {
            ASSERT_TRUE(player->Press("Return")) << run.ErrorText();
            stepped = player->Newest();
        }
        ASSERT_TRUE(stepped.has_value()) << run.ErrorText();
        at = stepped;
    }
    at = player->WaitForReport([](const LiveMapReport& r) { return r.map.map == toolkit::kDemoHallMap && r.HeroStill(); });
    ASSERT_TRUE(at.has_value()) << "not in the hall: " << run.ErrorText();
    mark("in the hall");
    // The first report in the hall: the door put the hero on its arrival cell, and the Left still
    // held then may have walked it on into the next one.
    const std::string log = run.ErrorText();
    const std::size_t hallReport = log.find("map report: map " + std::to_string(toolkit::kDemoHallMap) + ",");
    ASSERT_NE(hallReport, std::string::npos) << log;
    const std::optional<MapReport> arrived = ParseMapReport(log.substr(hallReport));
    ASSERT_TRUE(arrived.has_value()) << log;
    EXPECT_GE(arrived->heroX, toolkit::kDemoHallArrivalX - 1);
    EXPECT_LE(arrived->heroX, toolkit::kDemoHallArrivalX);
    EXPECT_EQ(arrived->heroY, toolkit::kDemoHallArrivalY);
    ASSERT_TRUE(noBox()) << run.ErrorText();

    // Right to the sign, which holds the hero with its question: Return closes it, the name is
    // typed into the key-input line (it shows in the line's colour), Return takes it and the sign
    // greets the name in its colour; Return closes that.
    // The sign starts as the hero's front reaches its column, so it holds the hero on the cell
    // before it. A Right that moved nothing was lost (the hall's fade-in, a short hold on a loaded
    // machine) unless the sign holds the hero: there, a second Right that moves nothing either
    // tells the two apart.
    int stillThere = 0;
    for (int presses = 0; stillThere < 2; ++presses) {
        ASSERT_LT(presses, 30) << "the sign did not stop the hero: " << run.ErrorText();
        const std::optional<LiveMapReport> stepped = player->Step("Right");
        if (stepped.has_value()) {
            ASSERT_LE(stepped->map.heroX, toolkit::kDemoSignX) << "the hero walked past the sign";
            stillThere = 0;
            continue;
        }
        const std::optional<LiveMapReport> now = player->Newest();
        ASSERT_TRUE(now.has_value()) << run.ErrorText();
        stillThere = now->map.heroX >= toolkit::kDemoSignX - 1 ? stillThere + 1 : 0;
    }
    const auto lineShows = [](int atLeast) {
        return [atLeast](const WindowPicture& p) {
            return p.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight) >= atLeast;
        };
    };
    // The question closes and the key-input line opens: its cursor, a bar in the line's colour.
    const std::optional<Shot> lineOpen = player->PressUntilShot("Return", lineShows(kCursorPixels));
    ASSERT_TRUE(lineOpen.has_value()) << "the key-input line did not open; screen "
                                      << (player->LastShown().has_value()
                                              ? WriteShot(*player->LastShown(), work / "shown-no-line.bmp").string()
                                              : std::string("none"))
                                      << ": " << run.ErrorText();
    int shownInLine = lineOpen->picture.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight);
    for (const char* letter = kName; *letter != '\0'; ++letter) {
        const std::optional<Shot> typed =
            player->PressUntilShot(std::string(1, *letter), lineShows(shownInLine + 1));
        ASSERT_TRUE(typed.has_value()) << "'" << *letter << "' did not show in the key-input line: " << run.ErrorText();
        shownInLine = typed->picture.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight);
    }
    // The greeting's first line (the band the headless play-through reads): text is smoothed into
    // what is under it, so few of its pixels have the name's colour exactly.
    const auto greets = [](const WindowPicture& p) {
        return p.CountNear(toolkit::kDemoTypedColourRgb, 24, 0, 140, kWindowWidth, 200) > 20;
    };
    ASSERT_TRUE(player->PressUntilShot("Return", greets).has_value()) << "the sign did not greet the name: "
                                                                       << run.ErrorText();
    const auto greetingGone = [&greets](const WindowPicture& p) { return !greets(p); };
    ASSERT_TRUE(player->PressUntilShot("Return", greetingGone).has_value()) << run.ErrorText();
    mark("named");

    // On to the save point, which saves slot 1 when the hero reaches it and holds the hero while
    // it saves and says so. The cell saved is the hero's in the reports around the save: the
    // newest read while its file was not there yet and the first made after the file was seen
    // (the hero is held, so they agree unless it was still stepping in as the report was made).
    const fs::path slot = run.Game() / "Save" / "SaveData01.sav";
    ASSERT_FALSE(fs::exists(slot));
    std::optional<LiveMapReport> beforeSave;
    const auto savedYet = [&](const LiveMapReport& r) {
        if (fs::exists(slot)) {
            return true;
        }
        beforeSave = r;
        return false;
    };
    for (int presses = 0; !fs::exists(slot); ++presses) {
        ASSERT_LT(presses, 40) << "the save point did not save: " << run.ErrorText();
        // A step ends once the save's file is there; a press the hero missed (it was still
        // walking the last step) moves nothing within kPassesToSee passes and is pressed again.
        player->Step("Right", savedYet);
    }
    const std::optional<LiveMapReport> seenSaved = player->Newest();
    mark("saved");
    ASSERT_TRUE(beforeSave.has_value() && seenSaved.has_value()) << run.ErrorText();
    const std::optional<LiveMapReport> afterSave =
        player->WaitForReport([&](const LiveMapReport& r) { return r.pass > seenSaved->pass; });
    ASSERT_TRUE(afterSave.has_value()) << run.ErrorText();
    ASSERT_TRUE(noBox()) << run.ErrorText();
    EXPECT_EQ(beforeSave->map.map, toolkit::kDemoHallMap);
    EXPECT_EQ(afterSave->map.map, toolkit::kDemoHallMap);
    EXPECT_EQ(afterSave->map.heroY, toolkit::kDemoHallWalkRow);
    EXPECT_GE(afterSave->map.heroX, toolkit::kDemoSavePointX - 1);
    EXPECT_LE(afterSave->map.heroX, toolkit::kDemoSavePointX);
    const int savedFrom = std::min(beforeSave->map.heroX, afterSave->map.heroX);
    const int savedTo = std::max(beforeSave->map.heroX, afterSave->map.heroX);
    // Closed with the save's message up: the hero stays where the save point holds it.
    closeAndExpectZero();
    ASSERT_FALSE(HasFatalFailure());
    const std::string firstRun = run.ErrorText();
    const std::size_t endReport = firstRun.rfind("map report: map ");
    ASSERT_NE(endReport, std::string::npos) << firstRun;
    const std::optional<MapReport> left = ParseMapReport(firstRun.substr(endReport));
    ASSERT_TRUE(left.has_value()) << firstRun;
    EXPECT_EQ(left->heroX, afterSave->map.heroX) << "the save point's message did not hold the hero";

    // The game as the first run left it, for the headless run of the restarts (both load the
    // same save, so one run on the virtual clock shows the frames of both).
    HeadlessFrames restarted{work / "headless-restart", work / "headless-restart-frames",
                             work / "headless-restart-errors.txt", {}, std::nullopt, std::nullopt};
    fs::copy(run.Game(), restarted.game, fs::copy_options::recursive);

    // Started again, on the road it chooses and with the 3D mode forced: the load puts the hero
    // where it was saved, and once the screen is steady it shows what the headless run of the same
    // game shows.
    struct Restart {
        const char* render;  // KELVARIN_RENDER, null: unset
        const char* moment;
        bool on3d = false;
        std::optional<LiveMapReport> loaded;
        std::optional<Shot> shot;
    };
    std::vector<Restart> restarts{Restart{nullptr, "restart", false, std::nullopt, std::nullopt},
                                  Restart{"3d", "restart-3d", false, std::nullopt, std::nullopt}};
    for (Restart& restart : restarts) {
        SCOPED_TRACE(restart.moment);
        std::vector<std::pair<std::string, std::string>> environment = report;
        if (restart.render != nullptr) {
            environment.push_back({"KELVARIN_RENDER", restart.render});
        }
        player = launch(environment);
        ASSERT_TRUE(player.has_value());
        mark(restart.moment);
        restart.on3d = run.ErrorText().find("display road: 3d") != std::string::npos;
        EXPECT_EQ(restart.on3d, restart.render != nullptr || road == "3d") << run.ErrorText();
        // The loaded hero starts still at its cell's top and drops back onto the ground, where it
        // stands with no speed but the unit of gravity it stands against.
        restart.loaded = player->WaitForReport([&](const LiveMapReport& r) {
            return r.map.map == afterSave->map.map && r.HeroStill() && r.velocityY >= 0 && r.velocityY <= 1 &&
                   r.map.preciseY != static_cast<std::int64_t>(r.map.heroY) * kCellUnits;
        });
        ASSERT_TRUE(restart.loaded.has_value()) << "the loaded hero did not land in map " << afterSave->map.map << ": "
                                                << run.ErrorText();
        EXPECT_EQ(restart.loaded->map.heroY, afterSave->map.heroY) << run.ErrorText();
        EXPECT_GE(restart.loaded->map.heroX, savedFrom) << run.ErrorText();
        EXPECT_LE(restart.loaded->map.heroX, savedTo) << run.ErrorText();
        // The screen once the load's fade and tone have run their course.
        ASSERT_TRUE(player->WaitForReport([](const LiveMapReport& r) { return r.pass >= kRestartSteadyPass; })
                        .has_value())
            << run.ErrorText();
        restart.shot = player->WaitForShot([](const WindowPicture&) { return true; });
        ASSERT_TRUE(restart.shot.has_value()) << run.ErrorText();
        closeAndExpectZero();
        EXPECT_TRUE(noBox()) << run.ErrorText();
        const std::vector<std::int64_t> passes = PassesOf(*restart.shot);
        restarted.passes.insert(restarted.passes.end(), passes.begin(), passes.end());
    }
    StartHeadless(restarted, work / "runtime-restart", noKeys);
    mark("restarts done");

    ExpectShownByTheHeadlessRun(*choice, start, road == "3d", "start");
    for (const Restart& restart : restarts) {
        ExpectShownByTheHeadlessRun(*restart.shot, restarted, restart.on3d, restart.moment);
    }
    // The same saved game loaded headless puts the hero on the same cell.
    const std::optional<MapReport> headlessLoaded = ParseMapReport(ReadWholeText(restarted.errors));
    ASSERT_TRUE(headlessLoaded.has_value()) << ReadWholeText(restarted.errors);
    for (const Restart& restart : restarts) {
        EXPECT_EQ(headlessLoaded->map, restart.loaded->map.map) << restart.moment;
        EXPECT_EQ(headlessLoaded->heroX, restart.loaded->map.heroX) << restart.moment;
        EXPECT_EQ(headlessLoaded->heroY, restart.loaded->map.heroY) << restart.moment;
    }
    mark("compared");
}

}  // namespace

}  // namespace xvfb_play_through_test
