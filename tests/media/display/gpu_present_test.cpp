// The 3D mode on the real output, on SDL's offscreen video with Mesa's GL: the library
// starts with a Direct3D device on the presenter's context, a frame the device drew reaches
// the window without one read-back into memory, and the picture shown is the one the memory
// road shows for the same draws, at 32 and 16 bits; after a device loss and restore, and in a
// second start on a new GL context, the same holds. Skipped where no GL 3.3 context exists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/core/api_lock.h"
#include "media/core/file_access.h"
#include "media/core/start_directory.h"
#include "media/display/core/display_state.h"
#include "media/display/core/draw_road_table.h"
#include "media/display/core/window_picture.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/graphics_restore.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/main_window.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/ddraw/ddraw_surface.h"
#include "platform/display/presenter.h"
#include "platform/gl3d/gl_test_context.h"
#include "platform/gl3d/twin_present.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/x_server.h"
#include "tools/lib/image_file_writer.h"

namespace {

using namespace testing_support;

int g_restores = 0;

// A picture whose every pixel differs from its neighbours in every channel.
std::vector<std::uint8_t> PatternBmp(int width, int height)
{
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(0xFF000000u | ((static_cast<std::uint32_t>(x * 7 + y * 1931) * 2654435761u >> 8) &
                                                  0x00FFFFFFu));
        }
    }
    return toolkit::WriteBmp(image, toolkit::BmpOptions{});
}

// The draws of one frame: boxes, lines and circles in colours that land between the 16-bit
// levels, and a texture graphic of the pattern.
void DrawTheFrame(GraphicHandle pattern, int shift)
{
    ASSERT_EQ(SetDrawTarget(-2), 0);
    ASSERT_EQ(RenderBox(0, 0, 640, 480, GetNearestColorValue(0x12, 0x34, 0x56), 1), 0);
    ASSERT_EQ(RenderBox(20 + shift, 30, 300, 200, GetNearestColorValue(0x81, 0x7F, 0x03), 1), 0);
    ASSERT_EQ(RenderBox(100, 120 + shift, 500, 400, GetNearestColorValue(0xFE, 0x01, 0x85), 0), 0);
    ASSERT_EQ(RenderLine(5, 470, 630 - shift, 10, GetNearestColorValue(0x09, 0xF6, 0x44), 1), 0);
    ASSERT_EQ(RenderCircle(320, 240, 90 + shift, GetNearestColorValue(0xC3, 0x3C, 0x99), 1), 0);
    ASSERT_EQ(RenderGraphic(360 + shift, 40, pattern, 0), 0);
}

// The frame the window shows now, as the presenter holds it.
platform::ShownFrame Shown()
{
    ApiLockGuard lock;
    platform::ShownFrame frame;
    EXPECT_TRUE(platform::ReadPresentedFrame(&frame));
    return frame;
}

// Presents the frame drawn as the device left it, which must read nothing back; then brings the
// primary's picture into memory and shows it again from there (the memory road): the window
// must show the same bytes both times.
template <typename Draw>
void PresentBothRoadsAndCompare(const char* what, Draw draw)
{
    SCOPED_TRACE(what);
    draw();
    {
        ApiLockGuard lock;
        ASSERT_NE(TheDisplayState().backSurface, nullptr);
        EXPECT_TRUE(TheDisplayState().backSurface->NewestOnGpu()) << "the device drew the back screen";
    }
    const std::uint64_t readBacks = platform::gl3d::ReadBackCount();
    ASSERT_EQ(PresentBackScreen(), 0);
    EXPECT_EQ(platform::gl3d::ReadBackCount(), readBacks) << "the present read the frame back";
    const platform::ShownFrame fromGpu = Shown();
    {
        ApiLockGuard lock;
        platform::ddraw::Surface* primary = TheDisplayState().primarySurface;
        EXPECT_TRUE(primary->NewestOnGpu()) << "the primary's picture stayed on the GPU";
        platform::ddraw::LockedRect locked;
        ASSERT_EQ(primary->Lock(nullptr, &locked), platform::ddraw::DD_OK);
        primary->Unlock();
        EXPECT_FALSE(primary->NewestOnGpu());
        EXPECT_EQ(platform::gl3d::ReadBackCount(), readBacks + 1);
        ASSERT_EQ(ShowPrimarySurface(primary), 0);
    }
    const platform::ShownFrame fromMemory = Shown();
    EXPECT_EQ(fromGpu.width, fromMemory.width);
    EXPECT_EQ(fromGpu.height, fromMemory.height);
    EXPECT_EQ(fromGpu.format, fromMemory.format);
    ASSERT_EQ(fromGpu.pixels.size(), fromMemory.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fromGpu.pixels.size(); ++i) {
        differing += fromGpu.pixels[i] != fromMemory.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "bytes that differ between the GPU's picture and memory's";
}

class GpuPresent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplayToProcessStart();
        // Mesa's offscreen GL, the one the GL tests render with; none here: nothing to test.
        platform::gl3d::OffscreenGLContext probe;
        if (!probe.Ok()) {
            GTEST_SKIP() << probe.Why();
        }
    }
    void TearDown() override
    {
        SetRunInBackground(0);
        SetLibraryServices(nullptr);
        ResetMainWindowSettings();
        SetStartDirectory("");
        ResetDisplayToProcessStart();
        // The library start made the archive-aware file set active; the next test starts plain.
        ResetFileAccessTable();
    }

    // The display's state, its machine profile and Direct3D's as a fresh process has them: the
    // display tests before this one in the process may have left any of them changed.
    static void ResetDisplayToProcessStart()
    {
        ResetDisplayState();
        ResetDisplayMachineProfile();
        ResetHeadlessDisplay();
        platform::gl3d::ResetDirect3DProfile();
    }
};

TEST_F(GpuPresent, FramesTheDeviceDrewGoToTheWindowWithoutReadBack)
{
    ScopedVariable video("SDL_VIDEODRIVER", "offscreen");
    ScopedVariable videoDriver("KELVARIN_VIDEO", "sdl");
    // Mesa's offscreen GL is a software rasteriser, which the display would leave for the
    // software road: this test is about the 3D road's present.
    ScopedVariable render("KELVARIN_RENDER", "3d");
    TempFolder folder;
    CurrentDirectoryScope inFolder(folder.Path());
    const std::vector<std::uint8_t> bmp = PatternBmp(200, 150);
    struct Case {
        const char* what;
        int windowed;
        int depth;
        int bytes;
    } cases[] = {
        {"window mode, 32 bits", 1, 32, 4},
        {"full screen, 16 bits", 0, 16, 2},
        {"window mode again, a new GL context", 1, 32, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLibraryServices(nullptr);
        ResetMainWindowSettings();
        ChangeWindowMode(c.windowed);
        SetScreenResolution(640, 480, c.depth, 60);
        SetRunInBackground(1);  // the offscreen window never gets the focus
        // A caption of its own: the one-copy lock is named after it, and other tests may run
        // a library at the same time.
        SetWindowCaption(("gpu present " + std::to_string(::getpid())).c_str());
        g_restores = 0;
        ASSERT_EQ(InitLibrary(), 0);
        struct EndAtExit {
            ~EndAtExit() { EndLibrary(); }
        } endAtExit;
        SetGraphicsRestoreHandler([] { ++g_restores; });
        {
            ApiLockGuard lock;
            testing_support::KeepGlDriversLoaded();
            ASSERT_TRUE(platform::PresenterUsesGl());
            ASSERT_EQ(ActiveDrawRoad().hasDirect3DDevice(), 1) << "the start took the 3D mode";
            ASSERT_NE(TheDisplayState().primarySurface, nullptr);
            ASSERT_EQ(static_cast<int>(TheDisplayState().backSurface->Format().BytesPerPixel()), c.bytes);
        }
        const GraphicHandle pattern =
            CreateGraphicFromMemoryImage(bmp.data(), static_cast<std::int64_t>(bmp.size()), nullptr, 0, 1, 0);
        ASSERT_GE(pattern, 0);
        PresentBothRoadsAndCompare("first frame", [&] { DrawTheFrame(pattern, 0); });
        if (HasFatalFailure()) {
            return;
        }

        // The device is lost: the display is rebuilt, the game's restore runs once, and the
        // next frame goes the same way.
        {
            ApiLockGuard lock;
            TheDisplayState().directDraw->LoseAllSurfaces();
            ASSERT_EQ(RestoreGraphicsSystem(), 0);
            ASSERT_EQ(ActiveDrawRoad().hasDirect3DDevice(), 1);
        }
        EXPECT_EQ(g_restores, 1);
        DeleteGraphic(pattern, 0);
        const GraphicHandle again =
            CreateGraphicFromMemoryImage(bmp.data(), static_cast<std::int64_t>(bmp.size()), nullptr, 0, 1, 0);
        ASSERT_GE(again, 0);
        PresentBothRoadsAndCompare("after the device loss", [&] { DrawTheFrame(again, 7); });
    }
}

}  // namespace
