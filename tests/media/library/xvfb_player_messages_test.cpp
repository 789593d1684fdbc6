// The built program on a fresh demo game in a real window (Xvfb, SDL's x11 video) played through
// xdotool: the greeting's message shows its glyphs (the name in its colour) and its two-line
// choice opens centred at x 320 with the bar on the first line; Down and Return answer it and
// the choice closes; the program ends with status 0 at the close. The screen
// is read with xwd and ImageMagick, the game drawing in software; skipped where Xvfb, xdotool, xwd
// or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_on_x.h"
#include "tests/support/window_drawings.h"
#include "tools/lib/demo_game_windows.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The game's 640 x 480 client area as red, green, blue values.
struct Frame {
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * 640 + x]; }
    // Pixels of exactly `rgb` inside the box [x0, x1) x [y0, y1).
    int Count(std::uint32_t rgb, int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += At(x, y) == rgb ? 1 : 0;
            }
        }
        return count;
    }
    // Pixels within `tolerance` of `rgb` in every channel (the edges of smoothed glyphs blend).
    int CountNear(std::uint32_t rgb, int tolerance, int x0, int y0, int x1, int y1) const
    {
        const auto near = [tolerance](std::uint32_t a, std::uint32_t b, int shift) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            return d <= tolerance && d >= -tolerance;
        };
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t pixel = At(x, y);
                count += near(pixel, rgb, 16) && near(pixel, rgb, 8) && near(pixel, rgb, 0) ? 1 : 0;
            }
        }
        return count;
    }
};

int Xdotool(const std::string& display, const std::string& arguments)
{
    return RunShell("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1");
}

// A key held for 400 ms and for three frames the game drew, then let go as long: the game reads
// its input once a pass, and a sanitized build on a busy machine takes its time over one (a
// frame drawn after the one in progress comes from a pass that read the key).
void Press(const std::string& display, const std::string& key, WindowDrawings& drawings, ChildProcess& program)
{
    ASSERT_EQ(Xdotool(display, "keydown " + key), 0);
    std::this_thread::sleep_for(milliseconds(400));
    ASSERT_TRUE(drawings.WaitForMore(3, program, std::chrono::minutes(1))) << "no frames drawn with " << key << " down";
    ASSERT_EQ(Xdotool(display, "keyup " + key), 0);
    std::this_thread::sleep_for(milliseconds(400));
    ASSERT_TRUE(drawings.WaitForMore(3, program, std::chrono::minutes(1))) << "no frames drawn with " << key << " up";
}

std::optional<Frame> Shot(Display* x, ::Window window, const std::string& display, const fs::path& folder)
{
    XSync(x, False);
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    const std::string xwd = (folder / "screen.xwd").string();
    const std::string rgb = (folder / "screen.rgb").string();
    if (RunShell("xwd -root -silent -display " + display + " -out " + xwd + " && convert " + xwd + " -depth 8 rgb:" +
                 rgb + " >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    std::ifstream file(rgb, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() != static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3 || left < 0 || top < 0 ||
        left + 640 > kScreenWidth || top + 480 > kScreenHeight) {
        return std::nullopt;
    }
    Frame frame;
    frame.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int xx = 0; xx < 640; ++xx) {
            const std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(top + y) * kScreenWidth + left + xx) * 3;
            frame.pixels[static_cast<std::size_t>(y) * 640 + xx] =
                static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        }
    }
    return frame;
}

// Screenshots every half second until `seen` holds (at most 90 s): the last one, or none.
std::optional<Frame> WaitForFrame(Display* x, ::Window window, const std::string& display, const fs::path& folder,
                                  ChildProcess& program, const std::function<bool(const Frame&)>& seen)
{
    std::optional<Frame> frame;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
        if (program.WaitFor(milliseconds(500)).has_value()) {
            return std::nullopt;
        }
        frame = Shot(x, window, display, folder);
        if (frame.has_value() && seen(*frame)) {
            return frame;
        }
    }
    return frame;
}

TEST(XvfbPlayer, TheGreetingsWindowsShowTheirTextAndAnswerTheKeys)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool", "/usr/bin/xwd", "/usr/bin/convert"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    Display* x = run.X();
    const std::string display = run.DisplayName();
    ASSERT_TRUE(WriteDemoGame(run.Game()));
    // Software drawing: the test reads exact colours, which the 3D road's filtering and blending
    // may move by a step.
    {
        std::ofstream settings(run.Game() / "Kelvarin.ini", std::ios::binary | std::ios::trunc);
        settings << "Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0";
    }
    // Everything drawn on the screen counts: the program's window is all there is.
    WindowDrawings drawings(x, DefaultRootWindow(x));
    ASSERT_TRUE(drawings.Counting()) << "the X server has no DAMAGE extension";
    const std::string failure = run.Launch();
    ASSERT_TRUE(failure.empty()) << failure;
    ChildProcess& program = run.Program();
    const fs::path shots = run.Game().parent_path();
    const std::vector<::Window>& windows = run.Windows();
    const ::Window window = windows.front();
    // The pointer rests in the window's corner, away from the choices, so the keys get there.
    ASSERT_EQ(Xdotool(display, "mousemove --window " + std::to_string(window) + " 630 470"), 0);

    // The greeting typed out and its choice open: the frame's border centred at x 320, the bar
    // (either of its two frames) over the first line.
    const auto choiceOpen = [](const Frame& f) {
        return f.Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480) > 100 &&
               f.Count(toolkit::kDemoBarRgb, 0, 0, 640, 480) + f.Count(0x5070D0, 0, 0, 640, 480) > 50;
    };
    std::optional<Frame> shot = WaitForFrame(x, window, display, shots, program, choiceOpen);
    ASSERT_TRUE(shot.has_value()) << run.ErrorText();
    ASSERT_TRUE(choiceOpen(*shot)) << "no choice frame with its bar";
    EXPECT_GT(shot->CountNear(toolkit::kDemoNameRgb, 40, 0, 140, 640, 210), 5) << "the name's glyphs in their colour";
    std::int64_t borderSum = 0, borderCount = 0, barTop = 480, frameTop = 480, frameBottom = 0;
    for (int y = 0; y < 480; ++y) {
        for (int xx = 0; xx < 640; ++xx) {
            const std::uint32_t pixel = shot->At(xx, y);
            if (pixel == toolkit::kDemoFrameBorderRgb) {
                borderSum += xx;
                ++borderCount;
                frameTop = std::min<std::int64_t>(frameTop, y);
                frameBottom = std::max<std::int64_t>(frameBottom, y);
            } else if (pixel == toolkit::kDemoBarRgb || pixel == 0x5070D0) {
                barTop = std::min<std::int64_t>(barTop, y);
            }
        }
    }
    ASSERT_GT(borderCount, 0);
    EXPECT_NEAR(static_cast<double>(borderSum) / static_cast<double>(borderCount), 320.0, 3.0);
    EXPECT_LT(barTop, (frameTop + frameBottom) / 2) << "the bar is on the first line";

    // The second line answered: the choice closes (its key-input line opens).
    Press(display, "Down", drawings, program);
    ASSERT_FALSE(HasFatalFailure());
    Press(display, "Return", drawings, program);
    ASSERT_FALSE(HasFatalFailure());
    shot = WaitForFrame(x, window, display, shots, program, [](const Frame& f) {
        return f.Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480) == 0;
    });
    ASSERT_TRUE(shot.has_value()) << run.ErrorText();
    EXPECT_EQ(shot->Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480), 0) << "the choice closed";

    for (::Window each : ClosableWindows(x)) {
        SendDeleteWindow(x, each);
    }
    const std::optional<int> status = program.WaitFor(kLongestChildWait);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
}

}  // namespace
