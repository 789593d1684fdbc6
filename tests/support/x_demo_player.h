// The player of the Xvfb play-through suites at the program's window: presses keys and drags
// as a hand makes them (each one xdotool run), reads the map reports the program prints every
// few passes and the screen, and waits for the states a press or a drag must cause, never for
// times: a press that left the screen as it was after kPassesToSee passes is made again where
// the screen asks for more presses (a message still typing out), a throw that left the hero
// where it was is made again. Every wait has a limit for a hung program.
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

#include "tests/support/built_program.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/live_map_report.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/headless_frames.h"
#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"

namespace testing_support {

// The program prints its map report after every this many passes (KELVARIN_REPORT_MAP_EVERY).
inline constexpr int kPlayerReportEvery = 5;
// Passes a seen key has to show its effect before the player looks again, and for a key to be
// seen.
inline constexpr std::int64_t kPassesToSee = 60;
// The longest wait for any one state (a loaded machine running a sanitised build is slow).
inline constexpr std::chrono::seconds kPlayerStateLimit{180};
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

    // Waits until a report satisfies `wanted`; none when the program ended or the limit passed.
    std::optional<LiveMapReport> WaitForReport(const std::function<bool(const LiveMapReport&)>& wanted,
                                               std::chrono::seconds limit = kPlayerStateLimit) const
    {
        return WaitForLiveReport(run_->Errors(), run_->Program(), wanted, limit);
    }

    // A screenshot once `wanted` holds for one, with the passes the reports around it give.
    std::optional<PassesShot> WaitForShot(const std::function<bool(const WindowPicture&)>& wanted,
                                    std::chrono::seconds limit = kPlayerStateLimit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::optional<LiveMapReport> before = Newest();
            std::optional<WindowPicture> picture = TakeWindowPicture(run_->X(), window_);
            const std::optional<LiveMapReport> after = Newest();
            if (picture.has_value() && before.has_value() && after.has_value() && wanted(*picture)) {
                return PassesShot{std::move(*picture), before->pass - kPassesBefore, after->pass + kPlayerReportEvery};
            }
            if (run_->Program().WaitFor(std::chrono::milliseconds(100)).has_value()) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Presses `key` once (down, held, up); false when xdotool failed.
    bool Press(const std::string& key, std::chrono::milliseconds hold = kPlayerHold) const
    {
        return PressKey(run_->DisplayName(), key, hold, std::chrono::milliseconds(0));
    }

    // Presses `key` until `done` holds for a screenshot, at most `presses` times: a press seen
    // that left the screen as it was after kPassesToSee passes is pressed again, as a message
    // still typing out takes one press to show whole and one more to close. No press is lost,
    // so no more are allowed than the screen asks for.
    std::optional<PassesShot> PressUntilShot(const std::string& key, const std::function<bool(const WindowPicture&)>& done,
                                       int presses = 2) const
    {
        for (int attempt = 0; attempt < presses; ++attempt) {
            if (!Press(key)) {
                return std::nullopt;
            }
            const std::optional<LiveMapReport> pressed = Newest();
            const std::int64_t from = pressed.has_value() ? pressed->pass : 0;
            std::optional<PassesShot> shot;
            const auto deadline = std::chrono::steady_clock::now() + kPlayerStateLimit;
            while (std::chrono::steady_clock::now() < deadline) {
                shot = WaitForShot([](const WindowPicture&) { return true; });
                if (!shot.has_value() || done(shot->picture) || shot->firstPass >= from + kPassesToSee) {
                    break;
                }
            }
            if (!shot.has_value()) {
                return std::nullopt;
            }
            if (done(shot->picture)) {
                return shot;
            }
            lastShown_ = shot->picture;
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
            !PassesGo(kPlayerReportEvery + 1)) {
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
        const bool read = PassesGo(kPlayerReportEvery + 1);
        return Xdotool(run_->DisplayName(), "mouseup 1") == 0 && read;
    }

    // Waits for a report `passes` or more passes after the newest one (the program may be up to
    // kPlayerReportEvery - 1 passes past that one already, so kPlayerReportEvery + 1 passes make it run a few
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
            const std::filesystem::path kept = BuildFolder() / "test-results" / "xvfb-play-through";
            std::error_code error;
            std::filesystem::create_directories(kept, error);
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
// ended in order, with status 0.
inline void ExpectClosedInOrder(ProgramOnX& run)
{
    const std::optional<int> status = run.Close();
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << ": " << run.ErrorText();
}

}  // namespace testing_support
