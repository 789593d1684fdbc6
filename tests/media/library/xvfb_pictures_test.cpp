// The built program on a fresh demo game, on a real X server as a player starts it (in software
// drawing): the demo's pictures show. Screenshots from half a second on find the still and the
// tinted picture in place in their colours (the tint's added red pass included) and the moving and
// the turning picture changed. Skipped where Xvfb is not installed or the program and the demo writer are not
// built beside the test program.
#include <gtest/gtest.h>

// Before the X headers, whose macros (None) would clash with the engine's names.
#include "tools/lib/demo_game_pictures.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/program_on_x.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

// The window's 640 x 480 client area as the X screen shows it.
class Shot {
public:
    Shot(Display* x, ::Window window)
    {
        image_ = XGetImage(x, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
    }
    ~Shot()
    {
        if (image_ != nullptr) XDestroyImage(image_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool Taken() const { return image_ != nullptr; }
    Rgb At(int px, int py) const
    {
        const unsigned long p = XGetPixel(image_, px, py);
        return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    // The pixels of a rectangle, to tell whether it changed.
    std::vector<unsigned long> Area(int left, int top, int width, int height) const
    {
        std::vector<unsigned long> pixels;
        for (int py = top; py < top + height; ++py) {
            for (int px = left; px < left + width; ++px) pixels.push_back(XGetPixel(image_, px, py) & 0xFFFFFF);
        }
        return pixels;
    }

private:
    XImage* image_ = nullptr;
};

bool Near(const Rgb& got, int red, int green, int blue)
{
    const int tolerance = 6;
    return std::abs(got.red - red) <= tolerance && std::abs(got.green - green) <= tolerance &&
           std::abs(got.blue - blue) <= tolerance;
}

std::string Text(const Rgb& c)
{
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

constexpr int kHalf = toolkit::kDemoPictureSize / 2;
constexpr int kKeyedRed = (toolkit::kDemoKeyedColour >> 16) & 0xFF;
constexpr int kKeyedGreen = (toolkit::kDemoKeyedColour >> 8) & 0xFF;
constexpr int kKeyedBlue = toolkit::kDemoKeyedColour & 0xFF;

// The still picture's middle shows the keyed image's colour.
bool StillPictureShown(const Shot& shot)
{
    return Near(shot.At(toolkit::kDemoStillPicture.x + kHalf, toolkit::kDemoStillPicture.y + kHalf), kKeyedRed,
                kKeyedGreen, kKeyedBlue);
}

TEST(XvfbPlayer, TheDemosPicturesShowInPlaceAndTheMovingOnesMove)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run;
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    Display* x = run.X();
    // Software drawing: the frame the window shows is the frame the game drew, in the exact
    // colours the test looks for.
    ASSERT_TRUE(WriteDemoDrawnInSoftware(run.Game()));
    const std::string failure = run.Launch();
    ASSERT_TRUE(failure.empty()) << failure;
    ChildProcess& program = run.Program();

    // In the window, the still picture (a slow machine and a sanitised build take their time).
    ::Window window = run.Windows().front();
    std::string lastSeen = "no shot";
    const ::testing::AssertionResult shown = WaitWhileRunning("the still picture in the window", program, [&] {
        const std::vector<::Window> windows = ClosableWindows(x);
        if (windows.empty()) {
            return false;
        }
        window = windows.front();
        const Shot shot(x, window);
        if (!shot.Taken()) {
            return false;
        }
        int lit = 0;
        for (unsigned long p : shot.Area(0, 0, 640, 480)) lit += p != 0 ? 1 : 0;
        lastSeen = Text(shot.At(toolkit::kDemoStillPicture.x + kHalf, toolkit::kDemoStillPicture.y + kHalf)) +
                   " with " + std::to_string(lit) + " pixels lit";
        return StillPictureShown(shot);
    });
    ASSERT_TRUE(shown) << "; its middle was " << lastSeen << "; " << run.ErrorText();

    // The moving picture's row and the turning picture's square.
    const int movingLeft = toolkit::kDemoMovingPicture.x;
    const int movingWidth = toolkit::kDemoMovingPictureFarX + toolkit::kDemoPictureSize - movingLeft;
    const auto movingRow = [&](const Shot& s) { return s.Area(movingLeft, toolkit::kDemoMovingPicture.y, movingWidth, toolkit::kDemoPictureSize); };
    const int turnLeft = toolkit::kDemoTurningPicture.x - toolkit::kDemoPictureSize;
    const int turnTop = toolkit::kDemoTurningPicture.y - toolkit::kDemoPictureSize;
    const auto turning = [&](const Shot& s) { return s.Area(turnLeft, turnTop, 2 * toolkit::kDemoPictureSize, 2 * toolkit::kDemoPictureSize); };
    // A first shot, then one every 150 ms from half a second on until the moving and the turning
    // picture have each changed since the first (a loaded machine draws few frames a second; a
    // to-and-fro move can stand at the same place at two moments).
    const Shot first(x, window);
    ASSERT_TRUE(first.Taken());
    std::unique_ptr<Shot> last;
    bool moved = false;
    bool turned = false;
    bool unread = false;
    ASSERT_FALSE(program.WaitFor(milliseconds(500)).has_value()) << "the program ended by itself: " << run.ErrorText();
    const ::testing::AssertionResult changed = WaitWhileRunning(
        "the moving and the turning picture changed since the first shot", program,
        [&] {
            auto shot = std::make_unique<Shot>(x, window);
            if (!shot->Taken()) {
                unread = true;
                return true;
            }
            moved = moved || movingRow(first) != movingRow(*shot);
            turned = turned || turning(first) != turning(*shot);
            last = std::move(shot);
            return moved && turned;
        },
        milliseconds(150));
    ASSERT_FALSE(program.WaitFor(milliseconds(0)).has_value()) << changed.message() << "; " << run.ErrorText();
    ASSERT_FALSE(unread) << "a shot of the window failed";
    ASSERT_NE(last, nullptr);
    for (const Shot* shot : {&first, static_cast<const Shot*>(last.get())}) {
        const Rgb still = shot->At(toolkit::kDemoStillPicture.x + kHalf, toolkit::kDemoStillPicture.y + kHalf);
        EXPECT_TRUE(Near(still, kKeyedRed, kKeyedGreen, kKeyedBlue)) << Text(still);
        // Colour 200/100/100: the picture, then its red part added once more.
        const Rgb tinted = shot->At(toolkit::kDemoTintedPicture.x + kHalf, toolkit::kDemoTintedPicture.y + kHalf);
        EXPECT_TRUE(Near(tinted, 2 * kKeyedRed, kKeyedGreen, kKeyedBlue)) << Text(tinted);
    }
    EXPECT_TRUE(moved) << "the moving picture stood still";
    EXPECT_TRUE(turned) << "the turning picture stood still";

    EXPECT_TRUE(changed);
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
}

}  // namespace
