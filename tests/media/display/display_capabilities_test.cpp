// What the display learns of the machine at its start: the desktop's refresh rate (60 Hz when
// the machine reports none), the driver's capability record, and the overlay format it offers
// (none on this machine; a chosen one is given only for screens of at least 640 x 400).
#include <gtest/gtest.h>

#include <cstring>

#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/display_settings.h"
#include "media/display/modes/overlay_formats.h"
#include "platform/ddraw/ddraw_object.h"
#include "tests/media/display/display_fixture.h"

namespace {

using display_test::DisplayTest;
namespace dd = platform::ddraw;

class DisplayCapabilities : public DisplayTest {
protected:
    ~DisplayCapabilities() override { MainWindowState().desktopRefreshRate = 0; }
};

TEST_F(DisplayCapabilities, TheDesktopRateIsTheOneRateAModeMayAskForBesidesTheDefault)
{
    struct Case {
        int reported;    // what the machine said at the window's creation
        int rate;        // the display's desktop rate
        int otherRate;   // a rate the display refuses
    };
    const Case cases[] = {{0, 60, 75}, {75, 75, 60}, {144, 144, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        MainWindowState().desktopRefreshRate = c.reported;
        MainWindowState().windowMode = 0;  // only full screen sets a display mode
        StartDirectDrawWithoutDirect3D();
        EXPECT_EQ(TheDisplayState().directDraw->Profile().desktopRefreshRate, static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(SetScreenResolutionImpl(-1, -1, -1, c.rate), 0);
        EXPECT_EQ(TheDisplayState().mode.refreshRate, static_cast<std::uint32_t>(c.rate));
        EXPECT_NE(SetScreenResolutionImpl(-1, -1, -1, c.otherRate), 0);
        EXPECT_EQ(TheDisplayState().mode.refreshRate, 0u) << "the refused rate is dropped for the default";
        TermDirectDraw();
    }
}

TEST_F(DisplayCapabilities, TheCapabilityRecordIsCopiedWhole)
{
    StartDirectDrawWithoutDirect3D();
    dd::DriverCaps caps;
    std::memset(static_cast<void*>(&caps), 0xA5, sizeof caps);
    EXPECT_EQ(GetDirectDrawCaps(&caps), &caps);
    EXPECT_EQ(caps.size, 380u);
    std::uint32_t total = 0;
    ASSERT_EQ(QueryVideoMemoryImpl(&total, nullptr), 0);
    EXPECT_EQ(caps.videoMemoryTotal, total);
    EXPECT_EQ(caps.maxVisibleOverlays, 0u) << "the machine offers no overlays";
    EXPECT_EQ(caps.reserved[sizeof caps.reserved - 1], 0) << "every byte of the record is copied";
    EXPECT_EQ(GetDirectDrawCaps(nullptr), nullptr);
}

TEST_F(DisplayCapabilities, NoOverlayIsOfferedAndAChosenOneNeedsAScreenOf640By400)
{
    EXPECT_EQ(GetOverlayPixelFormat(), nullptr) << "before the start";
    StartDirectDrawWithoutDirect3D();
    EXPECT_EQ(TheDisplayState().mode.overlayFormatIndex, -1);
    EXPECT_TRUE(Logged("オーバーレイサーフェスは使用しません\r\n"));
    EXPECT_EQ(GetOverlayPixelFormat(), nullptr);

    // A display that had chosen the 5:5:5 row.
    DisplayModeBlock& mode = TheDisplayState().mode;
    mode.overlayFormatIndex = 2;
    struct Case {
        int width, height;
        bool offered;
    };
    const Case cases[] = {{640, 480, true}, {640, 400, true}, {320, 240, false}, {639, 480, false}, {800, 399, false}};
    for (const Case& c : cases) {
        mode.width = c.width;
        mode.height = c.height;
        const DDPIXELFORMAT* format = GetOverlayPixelFormat();
        ASSERT_EQ(format != nullptr, c.offered) << c.width << " x " << c.height;
        if (format != nullptr) {
            EXPECT_EQ(format->size, 32u);
            EXPECT_EQ(format->flags, 0x40u);
            EXPECT_EQ(format->rgbBitCount, 16u);
            EXPECT_EQ(format->redMask, 0x7C00u);
            EXPECT_EQ(format->greenMask, 0x03E0u);
            EXPECT_EQ(format->blueMask, 0x001Fu);
        }
    }
    mode.width = 640;
    mode.height = 480;
    mode.overlayFormatIndex = 0;
    ASSERT_NE(GetOverlayPixelFormat(), nullptr);
    EXPECT_EQ(GetOverlayPixelFormat()->flags, 0x4u);
    EXPECT_EQ(std::memcmp(&GetOverlayPixelFormat()->fourCC, "UYVY", 4), 0);
}

}  // namespace
