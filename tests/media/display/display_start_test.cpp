/*
 * Tests starting and ending DirectDraw on the DisplayTest fixture, whose destructor also calls
 * TermDirectDraw. They cover the fallback to software drawing, the surfaces a window gets without
 * Direct3D, the frame-time measurement on the test clock and with a stalled raster, a refused
 * z-buffer, a repeated end, and the process exit when the object cannot be made. Helpers are
 * covered too: z-buffer memory images, output surfaces, and the full-screen chain. Each test reads
 * DisplayState fields, surface counts and log lines after InitDirectDraw.
 */
#include <gtest/gtest.h>

#include "media/display/d3d/direct3d_start.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/display_settings.h"
#include "media/display/modes/frame_timing.h"
#include "media/display/modes/output_surfaces.h"
#include "platform/ddraw/ddraw_object.h"
#include "tests/media/display/display_fixture.h"

namespace {

using display_test::DisplayTest;
namespace dd = platform::ddraw;

TEST_F(DisplayTest, TheFirstModeFallsBackToSoftwareDrawingWhenDirect3DCannotStart)
{
    // The fixture leaves Direct3D unavailable. The first start therefore fails and leaves no
    // object and no started flag.
    EXPECT_EQ(InitDirectDraw(), -1) << "Direct3D does not start, so the first mode set-up fails";
    EXPECT_EQ(TheDisplayState().directDraw, nullptr);
    EXPECT_EQ(TheDisplayState().directDrawStarted, 0u);
    EXPECT_FALSE(HeadlessDisplayStarted()) << "no frame sink for a mode that was not set up";

    // Turning DirectDraw use off selects software drawing, and the same start then succeeds.
    SetUseDirectDrawImpl(0);
    ASSERT_EQ(InitDirectDraw(), 0);
    const DisplayState& state = TheDisplayState();
    EXPECT_NE(state.directDraw, nullptr) << "the object serves the vertical-blank waits";
    EXPECT_EQ(state.clipper, nullptr);
    EXPECT_EQ(state.directDraw->SurfaceCount(), 0) << "software drawing makes no DirectDraw surface";
    EXPECT_EQ(state.softwareScreens, 1u);
    EXPECT_EQ(state.backImage.width, 640);
    EXPECT_EQ(state.backImage.height, 480);
    // The primary memory image's layout is 0 for a requested depth of 16 and 1 for any other
    // depth.
    EXPECT_EQ(state.primaryImage.layout, state.mode.requestedDepth == 16 ? 0 : 1);
    EXPECT_EQ(state.zBufferImage.layout, 3);
    EXPECT_EQ(state.directDrawStarted, 1u);
    EXPECT_EQ(state.refreshRate, 60);
    EXPECT_EQ(state.verticalBlankLimit, -1);
    EXPECT_TRUE(HeadlessDisplayStarted());
    EXPECT_EQ(state.mode.overlayFormatIndex, -1);
    EXPECT_TRUE(Logged("オーバーレイサーフェスは使用しません\r\n"));
    EXPECT_TRUE(Logged("DirectDraw 関連の初期化は正常に終了しました"));

    // A start while already started returns -1. The following end still returns 0 and clears the
    // object and the software screens.
    EXPECT_EQ(InitDirectDraw(), -1) << "a second start changes nothing";
    EXPECT_EQ(TermDirectDraw(), 0);
    EXPECT_EQ(TheDisplayState().directDraw, nullptr);
    EXPECT_EQ(TheDisplayState().softwareScreens, 0u);
    EXPECT_FALSE(HeadlessDisplayStarted());
    EXPECT_TRUE(Logged("画面モードを元に戻す処理は正常に終了しました"));
}

TEST_F(DisplayTest, WithoutDirect3DTheWindowGetsEveryDirectDrawSurface)
{
    StartDirectDrawWithoutDirect3D();
    const DisplayState& state = TheDisplayState();
    ASSERT_NE(state.primarySurface, nullptr);
    EXPECT_NE(state.clipper, nullptr);
    // In a window the primary spans the desktop while the back surface keeps the 640-pixel mode
    // width.
    EXPECT_EQ(state.primarySurface->Width(), state.directDraw->Profile().desktopWidth) << "the desktop's primary";
    EXPECT_EQ(state.backSurface->Width(), 640);
    EXPECT_EQ(state.backSurface->Format(), dd::kFormatX8R8G8B8) << "the window shows the desktop's format";
    EXPECT_EQ(state.mode.colourDepth, 32);
    EXPECT_EQ(state.mode.formatKind, kScreenXrgb8888);
    for (dd::Surface* work : {state.workSurface1, state.workSurface2}) {
        ASSERT_NE(work, nullptr);
        // Both work surfaces live in system memory with colour key 0 set.
        EXPECT_NE(work->Caps() & dd::kCapsSystemMemory, 0u);
        EXPECT_TRUE(work->HasColourKey());
        EXPECT_EQ(work->ColourKey(), 0u);
    }
    EXPECT_EQ(state.backSurface->ZBuffer(), state.zBufferSurface);
    EXPECT_EQ(state.tempPrimarySurface, nullptr);
    // On the test clock each poll of the 60 Hz raster moves time a little.
    EXPECT_TRUE(state.frameTime == 16 || state.frameTime == 17) << state.frameTime;
    // The limit is derived from the measured frame time, so 16 gives 9 and 17 gives 10, as the
    // settings tests show.
    EXPECT_EQ(state.verticalBlankLimit, VerticalBlankLimitFor(state.frameTime));
    EXPECT_EQ(state.refreshRate, 60);
    EXPECT_TRUE(Logged("１フレーム当たりの時間は"));
    EXPECT_TRUE(Logged("サーフェス間転送には "));
    EXPECT_EQ(state.frameCount, 0u);
}

TEST_F(DisplayTest, ARasterThatStallsEndsTheMeasurementWithinItsBounds)
{
    // No time source: the raster stands in the blank for ever. Every poll loop gives up.
    DisplayMachineProfile().nowMicroseconds = nullptr;
    // Each sample's poll loop ends at its 100 ms bound, so the frame time lands between 100 and
    // 110.
    StartDirectDrawWithoutDirect3D();
    const DisplayState& state = TheDisplayState();
    EXPECT_GE(state.frameTime, 100) << "each sample waited out its 100 ms bound";
    EXPECT_LE(state.frameTime, 110);
}

TEST_F(DisplayTest, TheFrameMeasurementTakesNoTimeOnTheLibraryClock)
{
    StartDirectDrawWithoutDirect3D();
    // The library clock's time and sleep count are captured, so the measurement can be shown to
    // leave both untouched.
    const std::uint64_t before = clock_.NowMicroseconds();
    const std::uint64_t sleeps = clock_.SleepCount();
    MeasureFrameTime();
    EXPECT_EQ(clock_.NowMicroseconds(), before) << "the raster is read on the measurement's own clock";
    EXPECT_EQ(clock_.SleepCount(), sleeps);
    const DisplayState& state = TheDisplayState();
    EXPECT_TRUE(state.frameTime == 16 || state.frameTime == 17) << state.frameTime;
    EXPECT_EQ(state.refreshRate, 60);
    EXPECT_EQ(state.verticalBlankLimit, VerticalBlankLimitFor(state.frameTime));
    // The library clock is back under the raster: the wait for the blank sleeps on it, to the
    // next blank within one 60 Hz frame.
    state.directDraw->WaitForVerticalBlank(0);
    // One 60 Hz frame is 1000000 / 60 = 16666 microseconds in integer division, and the +1 allows
    // for rounding up.
    EXPECT_GT(clock_.NowMicroseconds(), before);
    EXPECT_LE(clock_.NowMicroseconds(), before + 1000000 / 60 + 1);
}

TEST_F(DisplayTest, ARefusedZBufferFailsTheFirstModeSetUp)
{
    // The option is set directly because StartDirectDrawWithoutDirect3D asserts that the start
    // succeeds.
    DisplayMachineProfile().failZBuffer = true;
    TheDisplayState().noDirect3DOption = 1;
    EXPECT_EQ(InitDirectDraw(), -1);
    EXPECT_TRUE(Logged("Ｚバッファの作成に失敗しました\r\n"));
    EXPECT_TRUE(Logged("DirectDrawSurface の初期化に失敗しました\r\n"));
    EXPECT_EQ(TheDisplayState().directDraw, nullptr);
}

TEST_F(DisplayTest, TheEndIsSafeWhenNothingStarted)
{
    // An end with nothing started returns 0, and so does a second one.
    EXPECT_EQ(TermDirectDraw(), 0);
    EXPECT_EQ(TermDirectDraw(), 0);
}

// Death tests go in suites of their own, which GoogleTest runs first in a process: their fork
// then meets no thread that an earlier test left behind.
using DisplayDeathTest = DisplayTest;

TEST_F(DisplayDeathTest, ADirectDrawObjectThatCannotBeMadeEndsTheProcess)
{
    DisplayMachineProfile().failObjectCreation = true;
    // EXPECT_EXIT runs the start in a child process that must exit with code 255. The empty
    // pattern accepts any stderr text.
    EXPECT_EXIT(InitDirectDraw(), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(Logged("オブジェクトの取得に失敗しました\r\n"));
    EXPECT_TRUE(Logged("DirectDrawオブジェクトの作成に失敗しました"));
}

TEST_F(DisplayTest, ZBufferImagesRoundTheirRowsUpToSixteenBytes)
{
    // Z-buffer pixels take 2 bytes and rows are rounded up to a multiple of 16 bytes. Width 9
    // needs 18 bytes, so 32. Width 641 needs 1282, so 1296. Width 1 still gets 16.
    const int cases[][2] = {{1, 16}, {8, 16}, {9, 32}, {640, 1280}, {641, 1296}};
    for (const auto& c : cases) {
        MEMIMG image;
        ASSERT_EQ(CreateZBufferMemImg(&image, c[0], 3), 0) << c[0];
        EXPECT_EQ(image.pitch, c[1]) << c[0];
        EXPECT_EQ(image.layout, 3);
        EXPECT_EQ(image.pixels[0], 0);
        ReleaseMemImg(&image);
    }
    MEMIMG none;
    // A width of 0 is refused with -1.
    EXPECT_EQ(CreateZBufferMemImg(&none, 0, 3), -1);
}

TEST_F(DisplayTest, OutputSurfacesAreMadeOnceAndReleasedTwiceHarmlessly)
{
    StartDirectDrawWithoutDirect3D();
    const int made = TheDisplayState().directDraw->SurfaceCount();
    // With a primary already present, the call returns -1 and makes no new surface.
    EXPECT_EQ(CreateOutputSurfaces(), -1) << "a primary exists";
    EXPECT_EQ(TheDisplayState().directDraw->SurfaceCount(), made);
    EXPECT_EQ(ReleaseOutputSurfaces(), 0);
    EXPECT_EQ(TheDisplayState().directDraw->SurfaceCount(), 0);
    // A second release finds nothing and still returns 0.
    EXPECT_EQ(ReleaseOutputSurfaces(), 0);
}

TEST_F(DisplayTest, InFullScreenEveryBufferOfTheChainStartsInTheBackgroundColour)
{
    // windowMode 0 is full screen, where a display mode is set and the primary carries a back
    // buffer.
    MainWindowState().windowMode = 0;
    StartDirectDrawWithoutDirect3D();
    const DisplayState& state = TheDisplayState();
    ASSERT_NE(state.primarySurface, nullptr);
    EXPECT_EQ(state.backSurface, state.primarySurface->BackBuffer());
    EXPECT_EQ(state.displayModeChanged, 1u);
    EXPECT_EQ(state.primarySurface->Width(), 640) << "the full-screen mode's own size";
    for (const dd::Surface* buffer : {state.primarySurface, state.backSurface}) {
        // Every 97th row is sampled, at column y mod width, so the check spreads over both axes
        // without reading every pixel.
        for (int y = 0; y < buffer->Height(); y += 97) {
            EXPECT_EQ(buffer->PixelAt(y % buffer->Width(), y), 0u);
        }
    }
}

}  // namespace
