// A player's screenshots under Xvfb held against the frames of a headless run of the same game
// on the virtual clock, which shows the same frames at the same passes: a screenshot must equal,
// pixel for pixel (on the 3D road within 3 a channel inside shapes), one of the frames of the
// passes it may show. A screenshot that matches none is kept, with its nearest frame, where the
// failing tests' screenshots go (KeepScreenshot: the build's test-results/screens under ctest).
// Used by the Xvfb play-through suites.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/dumped_frame.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/program_end.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/x_player.h"

namespace testing_support {

// The demo as these suites write it, without the fog and with its sky held still: both move once
// per frame drawn, so on a loaded machine, which leaves frames undrawn, their place depends on
// the machine's speed.
inline constexpr const char* kComparableDemoOptions = "--no-overlays --still-sky";

// A screenshot and the passes it may show.
struct PassesShot {
    WindowPicture picture;
    std::int64_t firstPass = 0;
    std::int64_t lastPass = 0;
};

// How far a screenshot is from a headless frame: pixels compared that differ, and the first.
struct Difference {
    int pixels = 0;
    int x = -1, y = -1;
    std::uint32_t shown = 0, expected = 0;
};

// Exact, or (`tolerant`) channels within 3 on pixels whose eight neighbours in the headless
// frame share their colour. Stops counting past `enough` pixels (a frame further off than the
// nearest so far need not be counted to the end).
inline Difference Compare(const WindowPicture& picture, const DumpedFrame& frame, bool tolerant,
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
    std::filesystem::path game, frames, errors;
    std::vector<std::int64_t> passes;
    std::optional<ChildProcess> child;
    std::optional<int> status;
};

inline void StartHeadless(HeadlessFrames& run, const std::filesystem::path& runtime, const std::filesystem::path& script)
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
inline std::vector<std::int64_t> PassesOf(const PassesShot& shot)
{
    std::vector<std::int64_t> passes;
    for (std::int64_t pass = std::max<std::int64_t>(1, shot.firstPass); pass <= shot.lastPass; ++pass) {
        passes.push_back(pass);
    }
    return passes;
}

// The headless run ended well (waited for once, kLongestRunWait at most; a run that did not end
// fails with its threads' backtraces).
inline void ExpectHeadlessRunEnded(HeadlessFrames& run)
{
    ASSERT_TRUE(run.child.has_value());
    if (!run.status.has_value()) {
        const Waited<int> ended = WaitForEnd(*run.child, "the end of the headless run in " + run.game.string(),
                                             kLongestRunWait);
        ASSERT_TRUE(ended) << ReadWholeText(run.errors);
        run.status = *ended;
    }
    ASSERT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0) << StatusText(*run.status) << ": "
                                                                          << ReadWholeText(run.errors);
}

// The screenshot equals one of the run's frames of the passes it may show (within the 3D road's
// tolerance when `tolerant`); otherwise a failure naming the nearest frame, the first pixel that
// differs and both files.
inline void ExpectShownByTheHeadlessRun(const PassesShot& shot, HeadlessFrames& run, bool tolerant, const std::string& moment)
{
    SCOPED_TRACE(moment);
    ExpectHeadlessRunEnded(run);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::int64_t nearest = -1;
    Difference best;
    best.pixels = kWindowWidth * kWindowHeight + 1;
    for (std::int64_t pass : PassesOf(shot)) {
        const std::filesystem::path path = run.frames / ("frame-" + std::to_string(pass) + ".bmp");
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
    // Kept with the failing tests' screenshots: the test's own folder goes with it.
    const std::filesystem::path shown =
        KeepScreenshot(shot.picture.pixels, kWindowWidth, kWindowHeight, "shown-" + moment);
    const std::filesystem::path expected = KeptPicturePath(moment + "-frame-" + std::to_string(nearest));
    std::error_code error;
    std::filesystem::copy_file(run.frames / ("frame-" + std::to_string(nearest) + ".bmp"), expected,
                  std::filesystem::copy_options::overwrite_existing, error);
    char first[160];
    std::snprintf(first, sizeof first, "first at (%d, %d): shown %06X, expected %06X", best.x, best.y, best.shown,
                  best.expected);
    ADD_FAILURE() << moment << ": the screenshot equals none of the headless frames " << shot.firstPass << " to "
                  << shot.lastPass << "; nearest frame " << nearest << " differs in " << best.pixels << " pixels, "
                  << first << "; screenshot " << shown << ", frame " << expected;
}

}  // namespace testing_support
