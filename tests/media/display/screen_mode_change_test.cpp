/*
 * Tests for changing the screen mode. They cover the results and fallbacks of full-screen requests
 * and the spacing of changes on the test clock. They also cover recovery when the z-buffer or
 * Direct3D fails during a later change, the order in which the display output prepares and starts
 * Direct3D, and the changes that end the process. A refusal table, read by the machine profile's
 * accept callback, decides which full-screen modes are rejected, and a counting graphics-core link
 * counts the graphics manager's starts and ends. The fixture installs both, and its destructor
 * terminates DirectDraw and removes them.
 */
#include "media/display/modes/screen_mode_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/display/core/display_output.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/direct3d_state.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/display_settings.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/gl3d/d3d_object.h"
#include "tests/media/display/display_fixture.h"

namespace {

using display_test::DisplayTest;
namespace dd = platform::ddraw;

// The modes the machine refuses in a test, by width and bits (width 0: none).
struct Refusal {
    int width, bits;
};
// Three slots, which is the most any test fills.
Refusal g_refused[3] = {};

// Height is ignored, so a mode is refused by width and bits alone.
bool AcceptUnlessRefused(int width, int /*height*/, int bits)
{
    for (const Refusal& refusal : g_refused) {
        if (refusal.width == width && refusal.bits == bits) {
            return false;
        }
    }
    return true;
}

int g_managerStarts = 0;
int g_managerEnds = 0;
// Both callbacks increment their counter and return 0, so a test can see how often a change
// restarts the graphics manager.
const GraphicsCoreLink kCountingLink = [] {
    GraphicsCoreLink link{};
    link.startGraphicsManager = [] { return ++g_managerStarts, 0; };
    link.endGraphicsManager = [] { return ++g_managerEnds, 0; };
    return link;
}();

class ScreenModeChange : public DisplayTest {
protected:
    ScreenModeChange()
    {
        // The refusal table and counters are globals that outlive each test, so they are reset
        // here.
        ClearRefusals();
        g_managerStarts = g_managerEnds = 0;
        DisplayMachineProfile().acceptMode = AcceptUnlessRefused;
        InstallGraphicsCoreLink(&kCountingLink);
    }
    ~ScreenModeChange() override
    {
        TermDirectDraw();
        InstallGraphicsCoreLink(nullptr);
        ClearRefusals();
    }

    static void ClearRefusals()
    {
        for (Refusal& refusal : g_refused) {
            refusal = Refusal{};
        }
    }

    // windowMode 0 with the mode fields set before starting makes the started screen full screen
    // at this size and depth.
    void StartFullScreen(int width, int height, int depth)
    {
        MainWindowState().windowMode = 0;
        DisplayModeBlock& mode = TheDisplayState().mode;
        mode.width = width;
        mode.height = height;
        mode.colourDepth = depth;
        StartDirectDrawWithoutDirect3D();
    }
};

TEST_F(ScreenModeChange, AnUnchangedRequestReturnsAtOnceWithoutALogLine)
{
    const std::string before = LogBytes();
    // All -1 with the flag 0 asks for nothing new, so the call gives 0 and leaves the log
    // unchanged.
    EXPECT_EQ(ChangeScreenMode(-1, -1, -1, 0, -1), 0);
    EXPECT_EQ(LogBytes(), before);
}

TEST_F(ScreenModeChange, FullScreenRequestsFallBackInTurn)
{
    struct Case {
        const char* what;
        int width, refresh;
        Refusal refused[2];
        int result;
        int width_, depth_;
        std::uint32_t refresh_;
    };
    // Height is width * 3 / 4, so 800 gives 600 and 1024 gives 768. A refresh of 75 is dropped to
    // 0 while 60 is kept. A refused 1024 size returns to the old 640 mode with result 0, and with
    // 640x32 also refused the change falls to 640x480x16 and returns -2.
    const Case cases[] = {
        {"as asked", 800, 60, {}, 0, 800, 32, 60},
        {"refresh dropped", 800, 75, {}, 0, 800, 32, 0},
        // The old mode back answers 0 here; the resolution setting turns it into -1.
        {"old mode kept", 1024, 0, {{1024, 32}, {}}, 0, 640, 32, 0},
        {"640 x 480 x 16", 1024, 0, {{1024, 32}, {640, 32}}, -2, 640, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts its own 640x480x32 screen and terminates it at the end, so the old mode
        // is always that one.
        StartFullScreen(640, 480, 32);
        g_refused[0] = c.refused[0];
        g_refused[1] = c.refused[1];
        EXPECT_EQ(ChangeScreenMode(c.width, c.width * 3 / 4, 32, 0, c.refresh), c.result);
        const DisplayModeBlock& mode = TheDisplayState().mode;
        EXPECT_EQ(mode.width, c.width_);
        EXPECT_EQ(mode.colourDepth, c.depth_);
        EXPECT_EQ(mode.refreshRate, c.refresh_);
        // displayModeChanged is 1 in every case, even when the old mode came back, and the back
        // surface has the resulting width.
        EXPECT_EQ(TheDisplayState().displayModeChanged, 1u);
        ASSERT_NE(TheDisplayState().backSurface, nullptr);
        EXPECT_EQ(TheDisplayState().backSurface->Width(), c.width_);
        TermDirectDraw();
        ClearRefusals();
    }
}

// The headless output as a machine whose full screen switches the monitor's own mode.
const DisplayOutput& SwitchingOutput()
{
    // Built once from the headless output, with only switchesMonitorMode changed.
    static const DisplayOutput output = [] {
        DisplayOutput switching = HeadlessDisplayOutput();
        switching.switchesMonitorMode = true;
        return switching;
    }();
    return output;
}

TEST_F(ScreenModeChange, ChangesCloseTogetherAreSpacedOnTheClock)
{
    InstallDisplayOutput(&SwitchingOutput());
    StartDirectDrawWithoutDirect3D();
    std::vector<std::uint32_t> sleeps;
    // Only sleeps over 1 ms are kept, so short waits are not mistaken for spacing.
    clock_.OnSleep([&sleeps](std::uint32_t length) {
        if (length > 1) sleeps.push_back(length);
    });
    // Long after the last change, the change waits only 60 ms.
    AdvanceMilliseconds(3000);
    ASSERT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.front(), 60u) << "long after the last change";
    sleeps.clear();
    // 500 ms after the last change was recorded.
    const std::uint32_t recorded = TheDisplayState().lastModeChange;
    // Moves the clock to exactly 500 ms after the recorded change, after which the wait grows to
    // 1560 ms.
    AdvanceMilliseconds(recorded + 500 - platform::NowMilliseconds());
    ASSERT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.front(), 1560u);
    clock_.OnSleep(nullptr);
}

TEST_F(ScreenModeChange, AnOutputThatNeverSwitchesTheMonitorsModeWaitsForNothing)
{
    // The start's own change and a second at once, as a game's start makes them: no spacing.
    std::vector<std::uint32_t> sleeps;
    // Only sleeps over 1 ms are kept, the same filter as the spacing test.
    clock_.OnSleep([&sleeps](std::uint32_t length) {
        if (length > 1) sleeps.push_back(length);
    });
    const std::uint64_t before = platform::NowMicroseconds();
    StartDirectDrawWithoutDirect3D();
    // The frame measurement takes no time on the library clock, so the change is noted at the
    // moment it began: cleared first, the note shows it was made.
    TheDisplayState().lastModeChange = 0;
    ASSERT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
    ASSERT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
    clock_.OnSleep(nullptr);
    for (std::uint32_t sleep : sleeps) {
        EXPECT_LT(sleep, 60u) << "no spacing sleep";
    }
    // Compared in milliseconds against the clock read before starting, so the noted time belongs
    // to this change or a later one.
    EXPECT_GE(TheDisplayState().lastModeChange, before / 1000) << "the change is still noted";
    EXPECT_NE(TheDisplayState().lastModeChange, 0u) << "the change is still noted";
    // What time passes is the frame measurement's own (a few frames), never a 2 s spacing.
    EXPECT_LT(platform::NowMicroseconds() - before, 2000000u);
}

TEST_F(ScreenModeChange, ALaterChangeWhoseZBufferFailsKeepsTheDisplayWorking)
{
    StartDirectDrawWithoutDirect3D();
    const int starts = g_managerStarts;
    // Both the machine profile and the DirectDraw object's own profile are set to fail the
    // z-buffer.
    DisplayMachineProfile().failZBuffer = true;
    TheDisplayState().directDraw->Profile().failZBuffer = true;
    // The change returns -1, yet the primary and back surfaces stay. Only the z-buffer is missing,
    // the manager restarts once, and the normal-completion line is still logged.
    EXPECT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), -1);
    const DisplayState& state = TheDisplayState();
    EXPECT_NE(state.primarySurface, nullptr) << "presents still find their surfaces";
    EXPECT_NE(state.backSurface, nullptr);
    EXPECT_EQ(state.zBufferSurface, nullptr);
    EXPECT_EQ(g_managerStarts, starts + 1) << "the graphics manager runs again";
    EXPECT_TRUE(Logged("画面モード変更処理は正常に終了しました"));
}

TEST_F(ScreenModeChange, ALaterChangeWhoseDirect3DFailsKeepsItsSurfaces)
{
    StartDirectDrawWithoutDirect3D();
    const int starts = g_managerStarts;
    TheDisplayState().noDirect3DOption = 0;  // the next change tries Direct3D, which fails
    // The result is -1 again, but the surfaces and z-buffer stay, the manager restarts once, and
    // the frame count is 0.
    EXPECT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), -1);
    EXPECT_NE(TheDisplayState().primarySurface, nullptr);
    EXPECT_NE(TheDisplayState().zBufferSurface, nullptr);
    EXPECT_EQ(g_managerStarts, starts + 1);
    EXPECT_EQ(TheDisplayState().frameCount, 0u);
}

// An output whose Direct3D needs something started first (the real one: the GL context) is
// asked to start it before the change enumerates the devices, and its frame sink after.
std::vector<std::string> g_driverCalls;

TEST_F(ScreenModeChange, TheOutputPreparesDirect3DBeforeItStarts)
{
    // prepareDirect3D makes the Direct3D profile available, so Direct3D can only be found if
    // prepare ran first.
    static const DisplayOutput driver = [] {
        DisplayOutput table = HeadlessDisplayOutput();
        table.prepareDirect3D = [] {
            g_driverCalls.push_back("prepare");
            platform::gl3d::TheDirect3DProfile().available = true;
        };
        table.start = [](const ScreenMode&) {
            g_driverCalls.push_back(TheDirect3DState().direct3D != nullptr ? "start after Direct3D" : "start");
            return 0;
        };
        return table;
    }();
    StartDirectDrawWithoutDirect3D();
    g_driverCalls.clear();
    InstallDisplayOutput(&driver);
    // The destructor restores DirectDraw, the headless output and the Direct3D profile when the
    // scope ends, even if the test stops early, so later tests see the default setup.
    struct Restore {
        ~Restore()
        {
            TermDirectDraw();
            InstallDisplayOutput(&HeadlessDisplayOutput());
            platform::gl3d::ResetDirect3DProfile();
        }
    } restore;
    TheDisplayState().noDirect3DOption = 0;
    EXPECT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
    EXPECT_NE(TheDirect3DState().direct3D, nullptr) << "Direct3D found what the driver prepared";
    EXPECT_EQ(g_driverCalls, (std::vector<std::string>{"prepare", "start after Direct3D"}));

    // Without the no-Direct3D option cleared nothing is prepared.
    g_driverCalls.clear();
    TheDisplayState().noDirect3DOption = 1;
    EXPECT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
    EXPECT_EQ(g_driverCalls, (std::vector<std::string>{"start"}));
}

// Death tests go in suites of their own, which GoogleTest runs first in a process: their fork
// then meets no thread that an earlier test left behind.
using ScreenModeChangeDeathTest = ScreenModeChange;

TEST_F(ScreenModeChangeDeathTest, AWindowWiderThanTheDesktopEndsTheProcess)
{
    // A 1024x768 window is started, and the process exits with code 255 after logging that the
    // desktop is too small.
    TheDisplayState().mode.width = 1024;
    TheDisplayState().mode.height = 768;
    TheDisplayState().noDirect3DOption = 1;
    EXPECT_EXIT(InitDirectDraw(), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(Logged("デスクトップ画面のサイズが足りません、ソフトを終了します"));
}

TEST_F(ScreenModeChangeDeathTest, ATwentyFourBitDesktopEndsTheFirstWindowModeChange)
{
    // A 24-bit desktop makes the first window-mode change exit with code 255.
    DisplayMachineProfile().desktopBits = 24;
    TheDisplayState().noDirect3DOption = 1;
    EXPECT_EXIT(InitDirectDraw(), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(Logged("予期せぬ画面モード変更不能現象が起きました\r\n"));
}

TEST_F(ScreenModeChangeDeathTest, FullScreenWithEveryModeRefusedEndsTheProcess)
{
    StartFullScreen(640, 480, 32);
    // Every fallback of an 800x600x32 request is refused: 800x32, the old 640x32, and 640x16.
    g_refused[0] = {800, 32};
    g_refused[1] = {640, 32};
    g_refused[2] = {640, 16};
    EXPECT_EXIT(ChangeScreenMode(800, 600, 32, 0, -1), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(Logged("予期せぬ画面モード変更不能現象が起きました2\r\n"));
}

TEST_F(ScreenModeChange, SoftwareDrawingChangesItsScreensLive)
{
    // The desktop size is set for this test and cleared to 0 at its end.
    MainWindowState().desktopWidth = 1280;
    MainWindowState().desktopHeight = 1024;
    // With DirectDraw in use the start returns -1, and once switched to software drawing it
    // succeeds.
    ASSERT_EQ(InitDirectDraw(), -1);
    SetUseDirectDrawImpl(0);
    ASSERT_EQ(InitDirectDraw(), 0);
    // Changing to 800x600x16 rebuilds the back image at 800 wide with layout 0 and records 16 as
    // the requested depth.
    EXPECT_EQ(SetScreenResolutionImpl(800, 600, 16, -1), 0);
    const DisplayState& state = TheDisplayState();
    EXPECT_EQ(state.backImage.width, 800);
    EXPECT_EQ(state.backImage.layout, 0) << "software screens are made in the depth asked for";
    EXPECT_EQ(state.mode.requestedDepth, 16);
    MainWindowState().desktopWidth = MainWindowState().desktopHeight = 0;
}

}  // namespace
