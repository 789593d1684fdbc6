/*
 * Tests RestoreGraphicsSystem after surfaces are lost, and DeleteEverySurface2D with and without a
 * display. Each test starts a display through the DisplayTest fixture, loses or alters its
 * surfaces, and then checks the rebuilt state. The fixture's constructor zeroes a shared counter
 * and installs a restore handler that counts each run and adds it to the trace. The tests can then
 * check both where the restore falls in the order of steps and that it runs exactly once.
 */
#include "media/display/modes/graphics_restore.h"

#include <gtest/gtest.h>

#include "media/display/modes/display_settings.h"
#include "platform/ddraw/ddraw_object.h"
#include "tests/media/display/display_fixture.h"

namespace graphics_restore_test {
namespace {

using display_test::DisplayTest;
namespace dd = platform::ddraw;

// Written by the captureless handler lambda, so it has to be a global; the fixture zeroes it
// before each test.
int g_restores = 0;

class GraphicsRestore : public DisplayTest {
protected:
    GraphicsRestore()
    {
        g_restores = 0;
        SetDisplayRestoreHandler([] {
            ++g_restores;
            display_test::Trace("graphicsRestore");
        });
    }
};

TEST_F(GraphicsRestore, ALostDeviceIsRebuiltInOrderAndTheRestoreRunsOnce)
{
    StartDirectDrawWithoutDirect3D();
    DisplayState& state = TheDisplayState();
    state.backSurface->SetPixel(3, 3, 0x123456);
    state.directDraw->LoseAllSurfaces();
    // Dropping the start's trace leaves only the restore's own steps to compare with the expected
    // order.
    trace_.clear();
    EXPECT_EQ(RestoreGraphicsSystem(), 0);
    const std::vector<std::string> order = {"releaseMaskScreen", "termInput",       "setDrawTarget",
                                            "clearDrawTarget",   "presentBackScreen", "graphicsRestore",
                                            "reopenAllMovies",   "restoreMaskScreen"};
    EXPECT_EQ(trace_, order);
    EXPECT_EQ(g_restores, 1);
    ASSERT_NE(state.directDraw, nullptr);
    EXPECT_NE(state.clipper, nullptr);
    for (dd::Surface* surface : {state.primarySurface, state.backSurface, state.workSurface1, state.zBufferSurface}) {
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->IsLost(), dd::DD_OK);
    }
    // The pixel written before the loss must be gone, which shows the surfaces were recreated
    // rather than restored in place.
    EXPECT_NE(state.backSurface->PixelAt(3, 3), 0x123456u) << "the surfaces are new; the restore reloads them";
}

TEST_F(GraphicsRestore, InTheGdiDisplayModeTheObjectIsKept)
{
    StartDirectDrawWithoutDirect3D();
    DisplayState& state = TheDisplayState();
    state.gdiDisplayMode = 1;
    dd::DirectDraw* before = state.directDraw;
    state.directDraw->LoseAllSurfaces();
    EXPECT_EQ(RestoreGraphicsSystem(), 0);
    // In the GDI display mode the DirectDraw object must be the same pointer as before the
    // restore.
    EXPECT_EQ(state.directDraw, before);
    EXPECT_EQ(state.backSurface->IsLost(), dd::DD_OK);
    EXPECT_EQ(g_restores, 1);
}

TEST_F(GraphicsRestore, SoftwareDrawingGetsNewScreensAndARestore)
{
    // With the fixture's defaults this start fails and returns -1; once SetUseDirectDrawImpl(0) is
    // called, the same start succeeds.
    ASSERT_EQ(InitDirectDraw(), -1);
    SetUseDirectDrawImpl(0);
    ASSERT_EQ(InitDirectDraw(), 0);
    EXPECT_EQ(RestoreGraphicsSystem(), 0);
    EXPECT_EQ(TheDisplayState().softwareScreens, 1u);
    EXPECT_NE(TheDisplayState().directDraw, nullptr);
    EXPECT_EQ(g_restores, 1);
}

TEST_F(GraphicsRestore, TwoDimensionalSurfacesNeedADisplay)
{
    // With no display started this returns -1; after the start it returns 0 because there are no
    // surfaces to delete.
    EXPECT_EQ(DeleteEverySurface2D(), -1);
    StartDirectDrawWithoutDirect3D();
    EXPECT_EQ(DeleteEverySurface2D(), 0) << "an empty table";
}

}  // namespace

}  // namespace graphics_restore_test
