// What a player sees, on a real X server (Xvfb) with SDL's x11 video: the library starts in the
// 3D mode, the game draws a known picture as a texture graphic and presents it (from the GPU,
// with no read-back), and a screenshot of the X screen (xwd, read through ImageMagick) shows
// the window with the game's caption and the picture's pixels exactly, in window mode and
// letterboxed in full screen, switched to and started in, the start both on the bare server and
// under a window manager (tests/support/x_window_manager.h). Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "media/core/api_lock.h"
#include "media/display/core/draw_road_table.h"
#include "media/graphics/draw_state.h"
#include "media/media.h"
#include "platform/display/presenter.h"
#include "platform/gl3d/twin_present.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"
#include "tests/media/window/x11_video_scope.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/x_server.h"
#include "tests/support/x_window_manager.h"
#include "tools/lib/image_file_writer.h"

namespace {

using namespace testing_support;

// The X screen: 1280 x 1024, so that a 640 x 480 frame fills full screen at twice its size
// between bars of 32 rows.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The X screen as rows of red, green, blue bytes.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t At(int x, int y) const
    {
        const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
};

std::optional<Screenshot> TakeScreenshot(const std::string& display, const std::filesystem::path& folder)
{
    const std::string xwd = (folder / "screen.xwd").string();
    const std::string rgb = (folder / "screen.rgb").string();
    const std::string command = "xwd -root -silent -display " + display + " -out " + xwd + " && convert " + xwd +
                                " -depth 8 rgb:" + rgb + " >/dev/null 2>&1";
    if (RunShell(command) != 0) {
        return std::nullopt;
    }
    Screenshot shot;
    shot.width = kScreenWidth;
    shot.height = kScreenHeight;
    std::ifstream file(rgb, std::ios::binary);
    shot.rgb.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (shot.rgb.size() != static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3) {
        return std::nullopt;
    }
    return shot;
}

// The frame the game draws: every pixel differs from its neighbours in every channel.
std::uint32_t FramePixel(int x, int y)
{
    return (static_cast<std::uint32_t>(x * 7 + y * 640 * 3) * 2654435761u >> 8) & 0x00FFFFFF;
}

// The frame as a picture file, drawn by the game as a texture graphic over the back screen.
std::vector<std::uint8_t> FrameBmp()
{
    toolkit::ToolImage image;
    image.width = 640;
    image.height = 480;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            image.pixels.push_back(0xFF000000u | FramePixel(x, y));
        }
    }
    return toolkit::WriteBmp(image, toolkit::BmpOptions{});
}

void DrawAndPresentFrame()
{
    static const std::vector<std::uint8_t> bmp = FrameBmp();
    {
        ApiLockGuard lock;
        ASSERT_EQ(ActiveDrawRoad().hasDirect3DDevice(), 1) << "the display runs in the 3D mode";
    }
    const GraphicHandle frame =
        CreateGraphicFromMemoryImage(bmp.data(), static_cast<std::int64_t>(bmp.size()), nullptr, 0, 1, 0);
    ASSERT_GE(frame, 0);
    ASSERT_EQ(SetDrawTarget(-2), 0);
    {
        // The start made the front screen the target once, with the window centred on a
        // desktop far larger than the screen: nothing of the screen lies off the desktop, so
        // the back screen (the same size) keeps the whole area.
        ApiLockGuard lock;
        Rect area{};
        GetClipArea(&area);
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 0);
        EXPECT_EQ(area.right, 640);
        EXPECT_EQ(area.bottom, 480);
    }
    ASSERT_EQ(RenderGraphic(0, 0, frame, 0), 0);
    const std::uint64_t readBacks = platform::gl3d::ReadBackCount();
    ASSERT_EQ(PresentBackScreen(), 0);
    EXPECT_EQ(platform::gl3d::ReadBackCount(), readBacks) << "the frame went through memory";
    DeleteGraphic(frame, 0);
}

// The window's client area on the X screen.
void ClientOnScreen(Display* x, ::Window window, int* left, int* top, int* width, int* height)
{
    XSync(x, False);
    ::Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, left, top, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    *width = attributes.width;
    *height = attributes.height;
}

// Pumps for a moment of real time so the X server has the frame before the screenshot.
void Settle()
{
    for (int i = 0; i < 10; ++i) {
        ProcessMessage();
        SDL_Delay(20);
    }
}

// Pumps until the window's client area is `width` x `height` on the screen, for at most
// kLongestStateWait of real time (a loaded machine takes its time over a resize); its place in
// `left` and `top`.
::testing::AssertionResult ClientBecomes(Display* x, ::Window window, int width, int height, int* left, int* top)
{
    return WaitUntil(
        "the window's client area at " + std::to_string(width) + " x " + std::to_string(height),
        [&] {
            int shownWidth = 0, shownHeight = 0;
            ClientOnScreen(x, window, left, top, &shownWidth, &shownHeight);
            return shownWidth == width && shownHeight == height;
        },
        [] {
            ProcessMessage();
            SDL_Delay(20);
        });
}

// Screenshots until `wrong` counts no wrong pixel in one, for at most kLongestStateWait of real
// time, presenting the frame again before each (the X server shows it a moment after the
// present): the last one taken, none when xwd or ImageMagick failed. A wait that runs out adds
// its failure, and the caller's count of wrong pixels says how far the last one was off.
template <typename Wrong>
std::optional<Screenshot> ScreenshotWhenRight(const std::string& display, const std::filesystem::path& folder, Wrong wrong)
{
    std::optional<Screenshot> shot;
    EXPECT_TRUE(WaitUntil(
        "a screenshot with every pixel right",
        [&] {
            shot = TakeScreenshot(display, folder);
            return !shot.has_value() || wrong(*shot) == 0;
        },
        [] {
            DrawAndPresentFrame();
            Settle();
        }));
    return shot;
}

TEST(XvfbPresent, ThePlayerSeesTheFrameInTheWindowAndInFullScreen)
{
    std::optional<XServer> server;
    Display* x = StartXServer(server, kScreenWidth, kScreenHeight, {"/usr/bin/xwd", "/usr/bin/convert"});
    ASSERT_X_SERVER_RUNS(x, *server);
    const std::string displayName = *server->Display();
    // Xvfb's GL is a software rasteriser, which the display would leave for the software road:
    // this test is about the 3D road's present.
    ScopedVariable render("KELVARIN_RENDER", "3d");
    X11VideoScope video(displayName);
    const std::string caption = SJIS_TEXT("画面の試験 ") + std::to_string(::getpid());
    SetWindowCaption(caption.c_str());
    ASSERT_EQ(InitLibrary(), 0);
    // Ends the library however the test ends, so its pump thread never outlives it.
    struct EndAtExit {
        ~EndAtExit() { EndLibrary(); }
    } endAtExit;
    ::Window window = 0;
    {
        ApiLockGuard lock;
        window = NativeX11Window();
        EXPECT_TRUE(platform::IsPresenterStarted());
        testing_support::KeepGlDriversLoaded();
    }
    ASSERT_NE(window, 0u);
    EXPECT_EQ(NetWmName(x, window), platform::SjisToUtf8ForDisplay(caption));

    DrawAndPresentFrame();
    Settle();
    int left = 0, top = 0, width = 0, height = 0;
    ClientOnScreen(x, window, &left, &top, &width, &height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    const auto wrongInWindow = [&](const Screenshot& shown) {
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            for (int xx = 0; xx < 640; ++xx) {
                wrong += shown.At(left + xx, top + y) != FramePixel(xx, y) ? 1 : 0;
            }
        }
        return wrong;
    };
    std::optional<Screenshot> shot = ScreenshotWhenRight(displayName, video.Folder(), wrongInWindow);
    ASSERT_TRUE(shot.has_value()) << "xwd or ImageMagick failed";
    ASSERT_EQ(shot->width, kScreenWidth);
    EXPECT_EQ(wrongInWindow(*shot), 0) << "window mode, client area at " << left << "," << top;

    // Full screen: the desktop's own mode, the frame twice its size between black bars.
    ASSERT_EQ(ChangeWindowMode(0), 0);
    Settle();
    ASSERT_TRUE(ClientBecomes(x, window, kScreenWidth, kScreenHeight, &left, &top))
        << "the window did not become the screen's size";
    DrawAndPresentFrame();
    Settle();
    ClientOnScreen(x, window, &left, &top, &width, &height);
    ASSERT_EQ(width, kScreenWidth);
    ASSERT_EQ(height, kScreenHeight);
    const auto wrongInFullScreen = [&](const Screenshot& shown, bool bars) {
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int xx = 0; xx < kScreenWidth; ++xx) {
                const bool bar = y < 32 || y >= 32 + 960;
                const std::uint32_t pixel = shown.At(left + xx, top + y);
                if (bar && bars) {
                    wrong += pixel != 0 ? 1 : 0;
                } else if (!bar && !bars) {
                    wrong += pixel != FramePixel(xx / 2, (y - 32) / 2) ? 1 : 0;
                }
            }
        }
        return wrong;
    };
    shot = ScreenshotWhenRight(displayName, video.Folder(), [&](const Screenshot& shown) {
        return wrongInFullScreen(shown, false) + wrongInFullScreen(shown, true);
    });
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(wrongInFullScreen(*shot, false), 0) << "full screen picture";
    EXPECT_EQ(wrongInFullScreen(*shot, true), 0) << "full screen bars";

    // Started in full screen (the settings' WindowModeFlag=0), on the bare server and under a
    // window manager: the window covers the screen either way, and the frame shows letterboxed
    // in it (a window left at the screen's size while the picture was sized for the desktop
    // showed a corner of the frame, enlarged).
    ASSERT_EQ(EndLibrary(), 0);
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        std::optional<MiniWindowManager> manager;
        if (managed) {
            manager.emplace(displayName);
            ASSERT_TRUE(manager->Running()) << "the window manager did not start";
        }
        ASSERT_EQ(ChangeWindowMode(0), 0);
        ASSERT_EQ(InitLibrary(), 0);
        {
            ApiLockGuard lock;
            window = NativeX11Window();
        }
        ASSERT_NE(window, 0u);
        DrawAndPresentFrame();
        Settle();
        ASSERT_TRUE(ClientBecomes(x, window, kScreenWidth, kScreenHeight, &left, &top))
            << "the window did not cover the screen";
        shot = ScreenshotWhenRight(displayName, video.Folder(), [&](const Screenshot& shown) {
            return wrongInFullScreen(shown, false) + wrongInFullScreen(shown, true);
        });
        ASSERT_TRUE(shot.has_value());
        EXPECT_EQ(wrongInFullScreen(*shot, false), 0) << "full screen picture";
        EXPECT_EQ(wrongInFullScreen(*shot, true), 0) << "full screen bars";
        ASSERT_EQ(EndLibrary(), 0);
    }

    XCloseDisplay(x);
}

}  // namespace
