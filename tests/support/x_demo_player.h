// The player of the Xvfb play-through suites at the program's window: presses keys and drags
// as a hand makes them (each one xdotool run), reads the map reports the program prints every
// few passes and the screen, and waits for the states a press or a drag must cause, never for
// times: a press whose effect has not shown kPassesToSee passes after it is followed by another
// where the caller allows more (a message still typing out takes one press to show whole and one
// more to close), a throw that left the hero where it was is made again. Every wait has the
// limit of a state (kLongestStateWait, tests/support/bounded_wait.h) for a hung program, and its
// failure says what it waited for.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/live_map_report.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/headless_frames.h"
#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"

namespace testing_support {

// Passes a seen key has to show its effect before the player looks again, and for a key to be
// seen.
inline constexpr std::int64_t kPassesToSee = 60;
// A screenshot taken after the report of pass P shows a frame drawn in pass P - kPassesBefore or
// later: the frame loop leaves at most two frames in a row undrawn, and a frame drawn off the
// window's thread is shown at its next pump.
inline constexpr std::int64_t kPassesBefore = 4;
// How long a key is held.
inline constexpr std::chrono::milliseconds kPlayerHold{200};
// Where the pointer rests in the window: away from the choices, as a player's hand would.
inline constexpr int kPointerRestX = 630;
inline constexpr int kPointerRestY = 470;

// The player at the program's window: presses keys, reads the reports and the screen.
class Player {
public:
    Player(ProgramOnX& run, ::Window window) : run_(&run), window_(window) {}

    std::optional<LiveMapReport> Newest() const { return NewestLiveReport(ReadFileTail(run_->Errors())); }

    // Waits until a report satisfies `wanted` (`what` says what that is): that report, or the
    // failure when the program ended or the limit passed.
    Waited<LiveMapReport> WaitForReport(const std::string& what,
                                        const std::function<bool(const LiveMapReport&)>& wanted) const
    {
        return WaitForLiveReport(what, run_->Errors(), run_->Program(), wanted);
    }

    // Waits for the hero that a saved game's load put on map `map` to land (LandedAfterALoad):
    // that report, or the failure.
    Waited<LiveMapReport> WaitForLoadedHeroLanded(int map) const
    {
        return WaitForReport("the loaded hero landed in map " + std::to_string(map),
                             [map](const LiveMapReport& r) { return r.LandedAfterALoad(map); });
    }

    // One look: a screenshot with the passes the reports around it give; none when the window
    // could not be read or no report has come yet.
    std::optional<PassesShot> Shot() const
    {
        const std::optional<LiveMapReport> before = Newest();
        std::optional<WindowPicture> picture = TakeWindowPicture(run_->X(), window_);
        const std::optional<LiveMapReport> after = Newest();
        if (!picture.has_value() || !before.has_value() || !after.has_value()) {
            return std::nullopt;
        }
        return PassesShot{std::move(*picture), before->pass - kPassesBefore, after->pass + kReportEvery};
    }

    // A screenshot once `wanted` holds for one (`what` says what that is), looked at every tenth
    // of a second; the failure when the program ended or the limit passed.
    Waited<PassesShot> WaitForShot(const std::string& what,
                                   const std::function<bool(const WindowPicture&)>& wanted) const
    {
        std::optional<PassesShot> shot;
        const ::testing::AssertionResult came = WaitWhileRunning(what, run_->Program(), [&] {
            shot = Shot();
            return shot.has_value() && wanted(shot->picture);
        });
        if (!came) {
            return came;
        }
        return std::move(*shot);
    }

    // Presses `key` once (down, held, up); false when xdotool failed.
    bool Press(const std::string& key, std::chrono::milliseconds hold = kPlayerHold) const
    {
        return PressKey(run_->DisplayName(), key, hold, std::chrono::milliseconds(0));
    }

    // Presses `key` until `done` holds for a screenshot (`what` says what that shows), at most
    // `presses` times: when `done` has not held in the screenshots of the kPassesToSee passes
    // after a press, the key is pressed again, whatever the screen shows then. The screens are
    // not compared, so the next press follows a lost press and a press that changed the screen
    // short of `done` alike (a message still typing out takes one press to show whole and one
    // more to close); `presses` is what the screen asks for, and a lost press is not made up for.
    // The last screen of a press that `done` did not follow is kept in LastShown().
    Waited<PassesShot> PressUntilShot(const std::string& what, const std::string& key,
                                      const std::function<bool(const WindowPicture&)>& done, int presses = 2) const
    {
        for (int attempt = 1; attempt <= presses; ++attempt) {
            if (!Press(key)) {
                return ::testing::AssertionFailure() << "xdotool failed to press " << key;
            }
            const std::optional<LiveMapReport> pressed = Newest();
            const std::int64_t from = pressed.has_value() ? pressed->pass : 0;
            std::optional<PassesShot> shot;
            const ::testing::AssertionResult looked = WaitWhileRunning(
                what + " or " + std::to_string(kPassesToSee) + " passes after press " + std::to_string(attempt) +
                    " of " + key,
                run_->Program(), [&] {
                    shot = Shot();
                    return shot.has_value() && (done(shot->picture) || shot->firstPass >= from + kPassesToSee);
                });
            if (!looked) {
                return looked;
            }
            if (done(shot->picture)) {
                return std::move(*shot);
            }
            lastShown_ = shot->picture;
        }
        return ::testing::AssertionFailure() << "no " << what << " " << kPassesToSee << " passes after each of "
                                             << presses << " presses of " << key;
    }

    // Throws the hero with a drag by `t` from where it rests, until a report satisfies `wanted`
    // (`what` says what that is; checked from the throw on). A throw that left the hero where it
    // was after kPassesToSee passes was lost (a loaded machine can miss a press) and is made
    // again, three throws at most; a failure when the hero came to rest elsewhere without
    // `wanted`, or the program ended, or a wait ran out.
    Waited<LiveMapReport> ThrowUntil(const std::string& what, const DemoThrow& t,
                                     const std::function<bool(const LiveMapReport&)>& wanted) const
    {
        constexpr int kThrows = 3;
        for (int attempt = 1; attempt <= kThrows; ++attempt) {
            bool met = false;
            Waited<LiveMapReport> resting = WaitForReport(what + " or the hero at rest", [&](const LiveMapReport& r) {
                met = met || wanted(r);
                return met || r.Resting();
            });
            if (!resting || met) {
                return resting;
            }
            if (const ::testing::AssertionResult dragged = Drag(t); !dragged) {
                return dragged;
            }
            const std::optional<LiveMapReport> released = Newest();
            const std::int64_t from = released.has_value() ? released->pass : 0;
            bool moved = false;
            Waited<LiveMapReport> after = WaitForReport(
                what + ", the thrown hero at rest, or the hero still " + std::to_string(kPassesToSee) +
                    " passes after throw " + std::to_string(attempt),
                [&](const LiveMapReport& r) {
                    met = met || wanted(r);
                    moved = moved || r.map.map != resting->map.map || r.map.preciseX != resting->map.preciseX;
                    return met || (moved && r.Resting()) || (!moved && r.pass >= from + kPassesToSee);
                });
            if (!after || met) {
                return after;
            }
            if (moved) {
                return ::testing::AssertionFailure() << "the thrown hero came to rest without " << what;
            }
        }
        return ::testing::AssertionFailure() << "no throw of " << kThrows << " moved the hero towards " << what;
    }

    // A drag by `t` as a player's hand makes it: the pointer put at the drag's start, the left
    // button down, even moves with short pauses, the button up. The frames read the pointer, and
    // a loaded machine runs fewer of them in a given time than the headless run does; so the
    // button goes down only once the frames have read the pointer at the start (else the move
    // there would count in the pull), and comes up only once they have read its last place with
    // the button held for the launch's full charge. The throw is then the headless run's.
    ::testing::AssertionResult Drag(const DemoThrow& t) const
    {
        const std::string at = "mousemove --window " + std::to_string(window_) + " ";
        if (Xdotool(run_->DisplayName(), at + std::to_string(kDragStartX) + " " + std::to_string(kDragStartY)) != 0) {
            return ::testing::AssertionFailure() << "xdotool failed to move the pointer to the drag's start";
        }
        if (const ::testing::AssertionResult read = PassesGo("the frames to read the pointer at the drag's start",
                                                             kReportEvery + 1);
            !read) {
            return read;
        }
        std::string moves = "mousedown 1";
        for (int i = 1; i <= kDragMoves; ++i) {
            moves += " sleep 0.04 " + at + std::to_string(kDragStartX + t.dx * i / kDragMoves) + " " +
                     std::to_string(kDragStartY + t.dy * i / kDragMoves);
        }
        if (Xdotool(run_->DisplayName(), moves) != 0) {
            return ::testing::AssertionFailure() << "xdotool failed to drag";
        }
        const ::testing::AssertionResult read =
            PassesGo("the frames to read the pointer's last place with the button held", kReportEvery + 1);
        if (Xdotool(run_->DisplayName(), "mouseup 1") != 0) {
            return ::testing::AssertionFailure() << "xdotool failed to let the button go";
        }
        return read;
    }

    // Waits for a report `passes` or more passes after the newest one (the program may be up to
    // kReportEvery - 1 passes past that one already, so kReportEvery + 1 passes make it
    // run a few more since the call); `what` says what the passes are for. The failure when the
    // program ended or the limit passed.
    ::testing::AssertionResult PassesGo(const std::string& what, std::int64_t passes) const
    {
        const std::optional<LiveMapReport> now = Newest();
        const std::int64_t from = now.has_value() ? now->pass : 0;
        return WaitForReport(std::to_string(passes) + " passes more, for " + what,
                             [&](const LiveMapReport& r) { return r.pass >= from + passes; });
    }

    // Where the play stopped, for a failure: the newest report's map, cell and pass, and the
    // screen, kept with the failing tests' screenshots (KeepScreenshot).
    std::string Where() const
    {
        std::string where = "stopped";
        if (const std::optional<LiveMapReport> r = Newest(); r.has_value()) {
            where += " on map " + std::to_string(r->map.map) + ", cell " + std::to_string(r->map.heroX) + " " +
                     std::to_string(r->map.heroY) + ", pass " + std::to_string(r->pass);
        }
        if (std::optional<WindowPicture> picture = TakeWindowPicture(run_->X(), window_); picture.has_value()) {
            where += "; screen " + KeepScreenshot(picture->pixels, kWindowWidth, kWindowHeight, "shown-stopped").string();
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

// Starts the program on `run`'s game with `environment` added, the pointer resting where its
// window's corner will be: the player at that window; none, with the failure added to the test,
// when the window did not come.
inline std::optional<Player> LaunchPlayer(ProgramOnX& run,
                                          const std::vector<std::pair<std::string, std::string>>& environment)
{
    EXPECT_TRUE(run.RestPointerInTheComingWindow(kPointerRestX, kPointerRestY));
    const std::string failure = run.Launch(environment);
    EXPECT_TRUE(failure.empty()) << failure;
    if (!failure.empty()) {
        return std::nullopt;
    }
    return Player(run, run.Windows().front());
}

// Closes the program's window as a player does (the window manager's close request) and wants it
// ended in order, with status 0; a program that did not end fails with its threads' backtraces.
inline void ExpectClosedInOrder(ProgramOnX& run)
{
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << StatusText(*status) << ": " << run.ErrorText();
}

}  // namespace testing_support
