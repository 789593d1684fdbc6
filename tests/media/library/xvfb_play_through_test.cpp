// The demo played through by a player on a real X server (Xvfb, SDL's x11 video, the road the
// program chooses there, the null sound device), with xdotool's key presses (down, held a fifth
// of a second, up) and drags (the pointer put in place, the left button down, moves with short
// pauses, the button up, in one xdotool run): the greeting's choice answered and its message
// closed, the hero thrown through the field's door into the hall, where it rests on the arrival
// cell, thrown past the sign (its name typed in), over the hall's wall and on to the save point,
// which saves slot 1; the window is closed with the window manager's close request, the save's
// message still up. Started again, the program loads slot 1 and the hero, dropped from its
// cell's top, lands in the hall below the cell it was saved on: the cell of the reports around
// the moment the save's file appeared, and the cell the same saved game loaded headless gives;
// once more with the 3D mode forced, the same.
//
// The test waits for states, never for times: the program prints its map report every few
// passes (KELVARIN_REPORT_MAP_EVERY), headed by the passes run. Each press or drag is followed by
// a wait for what it must cause (the hero thrown, another map, a window shown or gone in the
// screen, the save's file); when the program has run 60 passes past it without it, the press or
// drag was lost (a loaded machine can miss a short hold) and is made again. A drag moves the
// pointer by whole pixels that the frames read while the button is held, so its throw is the
// same as the headless play-through's, however the moves fall into frames.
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
// build's test-results/xvfb-play-through, and so is the screen where a play that went wrong
// stopped. The play's own moments (where the hero flies when a drag landed) are checked by their
// states: the report's cells and the windows in the screen.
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
#include "tests/support/kept_screenshot.h"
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
// The name typed at the sign: none of its letters is a game key. It fills the name's line, 16
// bytes (Xvfb has no input method to type the eight Japanese characters that also fill it).
constexpr const char* kName = "thepilgrimofnorv";
// A letter of the greeting's font is at least this wide: the whole name spans 15 of them.
constexpr int kNarrowestLetter = 6;
// The key-input line's cursor: a bar two pixels wide of its font's height (16), in the line's
// colour (a headless frame of the open line shows it so).
constexpr int kCursorPixels = 2 * 16;

// A message's first line: the demo puts every message in a band at the screen's foot.
constexpr int kLineTop = toolkit::kDemoMessageY, kLineBottom = toolkit::kDemoMessageY + 24;

// No message shows: no text (the dark shadow under every character) at the start of its first line.
bool NoMessage(const WindowPicture& picture)
{
    int dark = 0;
    for (int y = kLineTop; y < kLineBottom; ++y) {
        for (int x = 0; x < 190; ++x) {
            const std::uint32_t c = picture.At(x, y);
            dark += (c >> 16) < 48 && ((c >> 8) & 0xFF) < 48 && (c & 0xFF) < 48 ? 1 : 0;
        }
    }
    return dark < 20;
}

// The greeting typed out with its choice open: the choice's frame and its bar.
bool ChoiceOpen(const WindowPicture& picture)
{
    return picture.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) > 100 &&
           picture.Count(toolkit::kDemoBarRgb, 0, 0, kWindowWidth, kWindowHeight) +
                   picture.Count(0x5070D0, 0, 0, kWindowWidth, kWindowHeight) > 50;
}

fs::path WriteShot(const WindowPicture& picture, const fs::path& path);

// The name prompt under the open key-input line: its text, in its colour (smoothed into what is
// under it, so matched within a tolerance).
bool PromptShows(const WindowPicture& picture)
{
    return picture.CountNear(toolkit::kDemoNamePromptRgb, 24, 0, toolkit::kDemoNamePromptY, kWindowWidth,
                             toolkit::kDemoNamePromptY + 24) > 40;
}

// From the first to the last pixel of the typed name's colour on a message's first line.
int NameSpan(const WindowPicture& picture)
{
    int first = kWindowWidth, last = -1;
    for (int y = kLineTop; y < kLineBottom; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            if (picture.CountNear(toolkit::kDemoTypedColourRgb, 24, x, y, x + 1, y + 1) != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last - first;
}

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

    // Presses `key` until `done` holds for a screenshot, at most `presses` times: a press seen
    // that left the screen as it was after kPassesToSee passes is pressed again, as a message
    // still typing out takes one press to show whole and one more to close. No press is lost,
    // so no more are allowed than the screen asks for.
    std::optional<Shot> PressUntilShot(const std::string& key, const std::function<bool(const WindowPicture&)>& done,
                                       int presses = 2) const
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

    // Throws the hero with a drag by `t` from where it rests, until a report satisfies `wanted`
    // (checked from the throw on). A throw that left the hero where it was after kPassesToSee
    // passes was lost (a loaded machine can miss a press) and is made again; none when the hero
    // came to rest elsewhere without `wanted`, or the program ended.
    std::optional<LiveMapReport> ThrowUntil(const DemoThrow& t,
                                            const std::function<bool(const LiveMapReport&)>& wanted) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool met = false;
            const std::optional<LiveMapReport> resting = WaitForReport([&](const LiveMapReport& r) {
                met = met || wanted(r);
                return met || r.Resting();
            });
            if (!resting.has_value() || met) {
                return resting;
            }
            if (!Drag(t)) {
                return std::nullopt;
            }
            const std::optional<LiveMapReport> released = Newest();
            const std::int64_t from = released.has_value() ? released->pass : 0;
            bool moved = false;
            const std::optional<LiveMapReport> after = WaitForReport([&](const LiveMapReport& r) {
                met = met || wanted(r);
                moved = moved || r.map.map != resting->map.map || r.map.preciseX != resting->map.preciseX;
                return met || (moved && r.Resting()) || (!moved && r.pass >= from + kPassesToSee);
            });
            if (!after.has_value() || met) {
                return after;
            }
            if (moved) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // A drag by `t` as a player's hand makes it: the pointer put at the drag's start, the left
    // button down, even moves with short pauses, the button up. The frames read the pointer, and
    // a loaded machine runs fewer of them in a given time than the headless run does; so the
    // button goes down only once the frames have read the pointer at the start (else the move
    // there would count in the pull), and comes up only once they have read its last place with
    // the button held for the launch's full charge. The throw is then the headless run's.
    bool Drag(const DemoThrow& t) const
    {
        const std::string at = "mousemove --window " + std::to_string(window_) + " ";
        if (Xdotool(run_->DisplayName(), at + std::to_string(kDragStartX) + " " + std::to_string(kDragStartY)) != 0 ||
            !PassesGo(kReportEvery + 1)) {
            return false;
        }
        std::string moves = "mousedown 1";
        for (int i = 1; i <= kDragMoves; ++i) {
            moves += " sleep 0.04 " + at + std::to_string(kDragStartX + t.dx * i / kDragMoves) + " " +
                     std::to_string(kDragStartY + t.dy * i / kDragMoves);
        }
        if (Xdotool(run_->DisplayName(), moves) != 0) {
            return false;
        }
        const bool read = PassesGo(kReportEvery + 1);
        return Xdotool(run_->DisplayName(), "mouseup 1") == 0 && read;
    }

    // Waits for a report `passes` or more passes after the newest one (the program may be up to
    // kReportEvery - 1 passes past that one already, so kReportEvery + 1 passes make it run a few
    // more since the call). False when it ended or the limit passed.
    bool PassesGo(std::int64_t passes) const
    {
        const std::optional<LiveMapReport> now = Newest();
        const std::int64_t from = now.has_value() ? now->pass : 0;
        return WaitForReport([&](const LiveMapReport& r) { return r.pass >= from + passes; }).has_value();
    }

    // Where the play stopped, for a failure: the newest report's map, cell and pass, and the
    // screen, written beside the test results.
    std::string Where() const
    {
        std::string where = "stopped";
        if (const std::optional<LiveMapReport> r = Newest(); r.has_value()) {
            where += " on map " + std::to_string(r->map.map) + ", cell " + std::to_string(r->map.heroX) + " " +
                     std::to_string(r->map.heroY) + ", pass " + std::to_string(r->pass);
        }
        if (std::optional<WindowPicture> picture = TakeWindowPicture(run_->X(), window_); picture.has_value()) {
            const fs::path kept = BuildFolder() / "test-results" / "xvfb-play-through";
            std::error_code error;
            fs::create_directories(kept, error);
            where += "; screen " + WriteShot(*picture, kept / "shown-stopped.bmp").string();
        }
        return where + "\n";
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

TEST(XvfbPlayThrough, APlayerThrowsTalksChoosesAndSavesAndTheRestartLoadsWhereTheHeroWas)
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
    // One press: a choice that is open and typed out closes at its first Return.
    ASSERT_TRUE(player->PressUntilShot("Return", noChoice, 1).has_value()) << "the choice did not close: "
                                                                         << run.ErrorText();
    ASSERT_TRUE(player->PressUntilShot("Return", NoMessage).has_value()) << "the answer did not close: "
                                                                          << run.ErrorText();
    mark("greeted");

    // A drag throws the hero to the field's door, which takes it into the hall, where it comes
    // to rest on the arrival cell and stays there: no key is held, and the door lies well clear.
    std::optional<LiveMapReport> at = player->ThrowUntil(
        kThrowToTheFieldDoor, [](const LiveMapReport& r) { return r.map.map == toolkit::kDemoHallMap; });
    ASSERT_TRUE(at.has_value()) << "the throw did not reach the field's door: " << player->Where() << run.ErrorText();
    at = player->WaitForReport([](const LiveMapReport& r) { return r.map.map == toolkit::kDemoHallMap && r.Resting(); });
    ASSERT_TRUE(at.has_value()) << "the hero did not come to rest in the hall: " << player->Where() << run.ErrorText();
    mark("in the hall");
    EXPECT_EQ(at->map.heroX, toolkit::kDemoHallArrivalX) << run.ErrorText();
    EXPECT_EQ(at->map.heroY, toolkit::kDemoHallArrivalY) << run.ErrorText();
    ASSERT_TRUE(noBox()) << run.ErrorText();

    // A throw to the right passes the sign, which holds the hero in flight with its question:
    // Return closes it, the key-input line opens with the name prompt under it, the name is
    // typed into the line (it shows in the line's colour) while the prompt stays, Return takes
    // it, the prompt goes and the sign greets the whole name in its colour; Return closes that.
    ASSERT_TRUE(player->ThrowUntil(kThrowToTheSign, [](const LiveMapReport& r) {
                          return r.map.heroX != toolkit::kDemoHallArrivalX;
                      }).has_value())
        << "the throw to the sign moved nothing: " << player->Where() << run.ErrorText();
    ASSERT_TRUE(player->WaitForShot([](const WindowPicture& p) { return !NoMessage(p); }).has_value())
        << "the sign did not ask: " << player->Where() << run.ErrorText();
    const auto lineShows = [](int atLeast) {
        return [atLeast](const WindowPicture& p) {
            return p.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight) >= atLeast;
        };
    };
    // The question closes and the key-input line opens: its cursor, a bar in the line's colour.
    const std::optional<Shot> lineOpen = player->PressUntilShot("Return", lineShows(kCursorPixels));
    ASSERT_TRUE(lineOpen.has_value()) << "the key-input line did not open; screen "
                                      << (player->LastShown().has_value()
                                              ? KeepScreenshot(player->LastShown()->pixels, kWindowWidth, kWindowHeight, "shown-no-line").string()
                                              : std::string("none"))
                                      << ": " << player->Where() << run.ErrorText();
    ASSERT_TRUE(player->WaitForShot(PromptShows).has_value())
        << "no prompt under the open line; screen "
        << (player->LastShown().has_value() ? KeepScreenshot(player->LastShown()->pixels, kWindowWidth, kWindowHeight, "shown-no-prompt").string()
                                            : std::string("none"))
        << ": " << run.ErrorText();
    int shownInLine = lineOpen->picture.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight);
    for (const char* letter = kName; *letter != '\0'; ++letter) {
        const std::optional<Shot> typed =
            player->PressUntilShot(std::string(1, *letter), lineShows(shownInLine + 1), 1);
        ASSERT_TRUE(typed.has_value()) << "'" << *letter << "' did not show in the key-input line: " << run.ErrorText();
        ASSERT_TRUE(PromptShows(typed->picture)) << "the prompt went while the line was open: " << run.ErrorText();
        shownInLine = typed->picture.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight);
    }
    // The greeting's first line (the band the headless play-through reads): text is smoothed into
    // what is under it, so few of its pixels have the name's colour exactly.
    const auto greets = [](const WindowPicture& p) {
        return p.CountNear(toolkit::kDemoTypedColourRgb, 24, 0, kLineTop, kWindowWidth, kLineBottom) > 20;
    };
    const std::optional<Shot> greeting = player->PressUntilShot("Return", greets);
    ASSERT_TRUE(greeting.has_value()) << "the sign did not greet the name: " << run.ErrorText();
    EXPECT_FALSE(PromptShows(greeting->picture)) << "the prompt outlived the line: " << run.ErrorText();
    // Once the greeting has typed the name out, all of it shows.
    ASSERT_TRUE(player->WaitForShot([](const WindowPicture& p) { return NameSpan(p) >= 15 * kNarrowestLetter; })
                    .has_value())
        << "the greeting lost part of the name: " << run.ErrorText();
    ASSERT_TRUE(player->PressUntilShot("Return", NoMessage).has_value()) << run.ErrorText();
    mark("named");

    // Flown on and come to rest before the hall's wall, the hero is thrown over it and comes to
    // rest beyond it.
    at = player->WaitForReport([](const LiveMapReport& r) { return r.map.map == toolkit::kDemoHallMap && r.Resting(); });
    ASSERT_TRUE(at.has_value()) << "the hero did not come to rest after the sign: " << player->Where()
                                << run.ErrorText();
    EXPECT_LE(at->map.heroX, toolkit::kDemoSignX) << "the hero passed the wall: " << run.ErrorText();
    at = player->ThrowUntil(kThrowOverTheWall, [](const LiveMapReport& r) {
        return r.Resting() && r.map.heroX > toolkit::kDemoHallWallX + 1;
    });
    ASSERT_TRUE(at.has_value()) << "the throw did not clear the wall: " << player->Where() << run.ErrorText();
    mark("over the wall");

    // A low throw to the right ends at the save point, which saves slot 1 and holds the hero
    // while it saves and says so. The cell saved is the hero's in the reports around the save:
    // the newest read while its file was not there yet and the first made after the file was
    // seen (the hero is held, so they agree unless it was still moving as the report was made).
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
    ASSERT_TRUE(player->ThrowUntil(kThrowToTheSavePoint, savedYet).has_value())
        << "the save point did not save: " << player->Where() << run.ErrorText();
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
            return r.map.map == afterSave->map.map && r.Resting() &&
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
