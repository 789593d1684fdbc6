/*
 * Tests the display settings API before any DirectDraw start, with the layers above replaced by
 * globals. The fixture resets the display state and those globals for each test. Its upcalls count
 * graphic deletions, report the library and menu state from g_libraryUp and g_hasMenu, always
 * report draw target 5, and record each setDrawTarget argument in g_targets. The destructor
 * removes the upcalls, so later suites do not call into these globals.
 */
#include "media/display/modes/display_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"

namespace {

// These globals are written by the capture-less upcall lambdas installed in the fixture.
int g_deletes = 0;
int g_libraryUp = 0;
int g_hasMenu = 0;
std::vector<int> g_targets;

class DisplaySettingsTest : public ::testing::Test {
protected:
    DisplaySettingsTest()
    {
        ResetDisplayState();
        g_deletes = 0;
        g_libraryUp = 0;
        g_hasMenu = 0;
        g_targets.clear();
        DisplayUpcalls upcalls;
        // The comma operator counts the deletion and then yields 0, the success value.
        upcalls.deleteAllGraphics = [](int) { return ++g_deletes, 0; };
        upcalls.libraryStartingOrStarted = [] { return g_libraryUp; };
        upcalls.windowHasMenu = [] { return g_hasMenu; };
        // The current draw target is always 5, so a settings change that restores the target ends
        // by setting 5.
        upcalls.drawTarget = [] { return 5; };
        upcalls.setDrawTarget = [](int target) { return g_targets.push_back(target), 0; };
        InstallDisplayUpcalls(upcalls);
    }
    ~DisplaySettingsTest() override
    {
        InstallDisplayUpcalls({});
        ResetDisplayState();
    }
};

TEST_F(DisplaySettingsTest, UnsetResolutionReadsAs640By480)
{
    int width = 0;
    int height = 0;
    EXPECT_EQ(GetScreenResolution(&width, &height), 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(GetScreenResolution(nullptr, nullptr), 0);
}

TEST_F(DisplaySettingsTest, ResolutionRequestsBeforeStart)
{
    struct Case {
        int width, height, depth, refresh;
        int result;
        int storedWidth, storedHeight, storedDepth;
    };
    // Each row lists width, height, depth, refresh, the result, then the stored width, height and
    // depth. All -1 stores the 640 x 480 x 16 default. Depth 24, a zero or negative side, or a
    // width of 40000 is refused and stores zeros. 32767 x 1 x 8 is accepted.
    const Case cases[] = {
        {800, 600, 32, -1, 0, 800, 600, 32},
        {-1, -1, -1, -1, 0, 640, 480, 16},
        {-1, -1, 24, -1, -1, 0, 0, 0},
        {0, 480, 16, 0, -1, 0, 0, 0},
        {640, 0, 16, 0, -1, 0, 0, 0},
        {-2, 480, 16, 0, -1, 0, 0, 0},
        {640, -300, 16, 0, -1, 0, 0, 0},
        {40000, 480, 16, 0, -1, 0, 0, 0},
        {32767, 1, 8, 0, 0, 32767, 1, 8},
    };
    for (const Case& c : cases) {
        // The state is reset per case, so a refusal is checked against fresh zeros rather than the
        // previous case's mode.
        ResetDisplayState();
        g_deletes = 0;
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
        EXPECT_EQ(SetScreenResolutionImpl(c.width, c.height, c.depth, c.refresh), c.result);
        EXPECT_EQ(g_deletes, 1);  // every graphic goes, also on a refusal
        const DisplayModeBlock& mode = *GetDisplayModeBlockImpl();
        EXPECT_EQ(mode.width, c.storedWidth);
        EXPECT_EQ(mode.height, c.storedHeight);
        EXPECT_EQ(mode.colourDepth, c.storedDepth);
    }
}

TEST_F(DisplaySettingsTest, RequestedDepthFollowsTheResolution)
{
    EXPECT_EQ(SetScreenResolutionImpl(640, 480, 32, 0), 0);
    EXPECT_EQ(GetDisplayModeBlockImpl()->requestedDepth, 32);
}

TEST_F(DisplaySettingsTest, UnchangedModeChangeReturnsAtOnce)
{
    // A change with every field -1 returns 0 at once. The stored width stays 0 instead of taking
    // the 640 default.
    EXPECT_EQ(ChangeScreenMode(-1, -1, -1, 0, -1), 0);
    EXPECT_EQ(GetDisplayModeBlockImpl()->width, 0);
}

TEST_F(DisplaySettingsTest, DirectDrawUseAndNoDirect3DOption)
{
    // DirectDraw is used by default. Turning it back on while already on changes nothing.
    EXPECT_EQ(IsDirectDrawUsed(), 1);
    EXPECT_EQ(SetUseDirectDrawImpl(1), 0);
    EXPECT_EQ(IsSoftwareRenderMode(), 0);
    EXPECT_EQ(SetUseDirectDrawImpl(0), 0);
    EXPECT_EQ(IsDirectDrawUsed(), 0);
    EXPECT_EQ(IsSoftwareRenderMode(), 1);
    // Once off, DirectDraw stays off for the run.
    EXPECT_EQ(SetUseDirectDrawImpl(1), 0);
    EXPECT_EQ(IsDirectDrawUsed(), 0);
    EXPECT_EQ(IsSoftwareRenderMode(), 1);
    // With DirectDraw off, clearing the no-Direct3D option returns 0 but the option still reads 1.
    EXPECT_EQ(SetNoDirect3DOption(0), 0);
    EXPECT_EQ(GetNoDirect3DOption(), 1);
}

TEST_F(DisplaySettingsTest, NoDirect3DOptionStoresTheFlagWithDirectDraw)
{
    SetNoDirect3DOption(1);
    EXPECT_EQ(GetNoDirect3DOption(), 1);
    SetNoDirect3DOption(0);
    EXPECT_EQ(GetNoDirect3DOption(), 0);
}

TEST_F(DisplaySettingsTest, TempPrimaryOptionOnlyBeforeDirectDraw)
{
    SetUseTempPrimarySurface(1);
    EXPECT_EQ(GetUseTempPrimarySurface(), 1);
    // Any non-null directDraw counts as a started DirectDraw, and the later request for 0 is then
    // ignored.
    TheDisplayState().directDraw = reinterpret_cast<platform::ddraw::DirectDraw*>(&TheDisplayState());
    SetUseTempPrimarySurface(0);
    EXPECT_EQ(GetUseTempPrimarySurface(), 1);
}

TEST_F(DisplaySettingsTest, GdiDisplayModeWithAMenuIsAppliedAsOn)
{
    g_hasMenu = 1;
    TheDisplayState().directDraw = reinterpret_cast<platform::ddraw::DirectDraw*>(&TheDisplayState());
    EXPECT_EQ(SetGDIDisplayMode(0), 0);
    EXPECT_EQ(TheDisplayState().gdiDisplayModeApplied, 1);
    // With a menu, mode 0 is applied as on. The draw target is set to -2, then -4, then back to 5,
    // the target drawTarget reports.
    EXPECT_EQ(g_targets, (std::vector<int>{-2, -4, 5}));
    g_targets.clear();
    EXPECT_EQ(SetGDIDisplayMode(1), 0);  // already applied
    EXPECT_TRUE(g_targets.empty());
}

TEST_F(DisplaySettingsTest, VerticalBlankLimit)
{
    // The pairs are input and expected limit: -1 gives -1, 16 gives 9, 17 gives 10, and both 2 and
    // 1 give 0.
    const int cases[][2] = {{-1, -1}, {16, 9}, {17, 10}, {2, 0}, {1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(VerticalBlankLimitFor(c[0]), c[1]) << c[0];
    }
}

}  // namespace
