// Every present road read back from the frame the window was given: the window copy (also
// magnified and past the desktop's edge), the full-screen flip and copies, the software
// screen through the bitmap transfers; draws on the front screen shown at the next pump pass,
// lost surfaces, and a front-screen target that only waits.
#include "media/display/modes/present_back_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/window_picture.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/vertical_blank.h"
#include "media/image/memimg.h"
#include "media/window/headless_window.h"
#include "media/window/main_window.h"
#include "media/window/window_driver.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/gdi/dib_transfer.h"

namespace present_back_screen_test {
namespace {

using namespace platform::ddraw;

// The drawTarget upcall reads this value at every call, so a test can change the target by
// assigning it. The fixture sets it back to -2, and -4 stands for the front-screen target.
int g_drawTarget = -2;

// A value per position that differs in every channel, cut to the layout.
std::uint32_t Pattern(int x, int y, int bytes)
{
    // The position is mixed by a multiply and cut to 24 bits. For 2-byte layouts it is cut to 15
    // bits, which keeps the top bit clear because a 5:5:5 screen does not store it.
    const std::uint32_t value = static_cast<std::uint32_t>((x * 7 + y * 131) * 2654435761u) & 0x00FFFFFFu;
    return bytes == 2 ? value & 0x7FFF : value;
}

std::uint32_t FramePixel(const HeadlessFrame& frame, int x, int y)
{
    // Starts at zero and copies only bytesPerPixel bytes, low bytes first. Frame rows are taken as
    // packed, width * bytesPerPixel bytes each.
    std::uint32_t value = 0;
    std::memcpy(&value,
                frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * frame.bytesPerPixel,
                static_cast<std::size_t>(frame.bytesPerPixel));
    return value;
}

class PresentRoads : public ::testing::Test {
protected:
    // clock_ is declared before scoped_, so it is built first and outlives the scope that installs
    // it.
    PresentRoads() : scoped_(clock_)
    {
        ResetDisplayState();
        ResetWindowPicture();
        ResetHeadlessDisplay();
        InstallDisplayOutput(&HeadlessDisplayOutput());
        // Each test starts on a headless 640 x 480, 32-bit output. The window fields saved below
        // are written back by the destructor.
        HeadlessDisplayOutput().start(ScreenMode{640, 480, 32});
        WindowSystemState& window = MainWindowState();
        savedMode_ = window.windowMode;
        savedScale_ = window.magnification;
        savedClient_ = window.clientRect;
        g_drawTarget = -2;
        DisplayUpcalls upcalls;
        upcalls.drawTarget = [] { return g_drawTarget; };
        InstallDisplayUpcalls(upcalls);
    }
    ~PresentRoads() override
    {
        // The teardown order is the back image first, then the display state, then the DirectDraw
        // object whose surfaces and pointer the state held.
        ReleaseMemImg(&TheDisplayState().backImage);
        ResetDisplayState();
        ddraw_.reset();
        InstallDisplayUpcalls({});
        ResetWindowPicture();
        ResetHeadlessDisplay();
        WindowSystemState& window = MainWindowState();
        window.windowMode = savedMode_;
        window.magnification = savedScale_;
        window.clientRect = savedClient_;
    }

    void Window(double scale, int left, int top)
    {
        WindowSystemState& window = MainWindowState();
        window.windowMode = 1;
        window.magnification = scale;
        // The client rectangle is the screen size times the scale; for example, scale 2 at (0, 0)
        // gives {0, 0, 1280, 960}.
        window.clientRect = {left, top, left + static_cast<int>(640 * scale), top + static_cast<int>(480 * scale)};
    }

    void FullScreen() { MainWindowState().windowMode = 0; }

    DirectDraw& MakeDirectDraw(bool rgb555 = false)
    {
        CapabilityProfile profile;
        // A 1600-wide desktop means a window at left 1200 shows only 400 of its 640 columns, which
        // is the blackFrom of the third window case.
        profile.desktopWidth = 1600;
        profile.desktopHeight = 1200;
        profile.rgb555Screen = rgb555;
        UseLibraryClockForRaster(&profile);
        ddraw_ = DirectDraw::Create(profile);
        // The state keeps a raw pointer, and ddraw_ owns the object. Calling this again replaces
        // the object from the previous case.
        TheDisplayState().directDraw = ddraw_.get();
        return *ddraw_;
    }

    // Window mode: the desktop-sized primary with its clipper and a screen-sized back surface.
    void WindowSurfaces()
    {
        DirectDraw& ddraw = MakeDirectDraw();
        SurfaceDesc primary;
        // The primary gets no size here: it is the desktop-sized surface the window is copied onto
        // through the clipper.
        primary.caps = kCapsPrimary | kCaps3DDevice;
        SurfaceDesc back;
        back.caps = kCapsOffscreenPlain | kCaps3DDevice;
        back.width = 640;
        back.height = 480;
        DisplayState& state = TheDisplayState();
        ASSERT_EQ(ddraw.CreateSurface(primary, &state.primarySurface), DD_OK);
        ASSERT_EQ(ddraw.CreateSurface(back, &state.backSurface), DD_OK);
        Clipper* clipper = nullptr;
        ddraw.CreateClipper(&clipper);
        state.primarySurface->SetClipper(clipper);
        Paint(state.backSurface);
    }

    // Full screen: a flipping chain in a 640 x 480 mode of `bits`.
    void FullScreenSurfaces(int bits, bool rgb555)
    {
        DirectDraw& ddraw = MakeDirectDraw(rgb555);
        // The display mode is set before the flipping chain is created, so the chain takes this
        // mode's depth and layout.
        ASSERT_EQ(ddraw.SetDisplayMode(640, 480, bits, 0, 0), DD_OK);
        SurfaceDesc primary;
        primary.caps = kCapsPrimary | kCapsFlip | kCapsComplex | kCaps3DDevice;
        primary.backBufferCount = 1;
        DisplayState& state = TheDisplayState();
        ASSERT_EQ(ddraw.CreateSurface(primary, &state.primarySurface), DD_OK);
        state.backSurface = state.primarySurface->BackBuffer();
        Paint(state.backSurface);
    }

    static void Paint(Surface* surface)
    {
        for (int y = 0; y < surface->Height(); ++y) {
            for (int x = 0; x < surface->Width(); ++x) {
                // Each pixel is cut to the surface's own bytes per pixel, so 16-bit surfaces hold
                // 15-bit values.
                surface->SetPixel(x, y, Pattern(x, y, static_cast<int>(surface->Format().BytesPerPixel())));
            }
        }
    }

    // The last frame shows the back pattern, each pixel `scale` times, with columns from
    // `blackFrom` on black.
    static void ExpectPattern(int scale, int bytes, int blackFrom = 1 << 30, int width = 640)
    {
        const HeadlessFrame& frame = HeadlessDisplayLastFrame();
        ASSERT_EQ(frame.width, width * scale);
        ASSERT_EQ(frame.height, 480 * scale);
        ASSERT_EQ(frame.bytesPerPixel, bytes);
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // x / scale maps each magnified pixel back to its source; at scale 2, frame pixel
                // (5, 3) expects Pattern(2, 1). The default blackFrom of 1 << 30 is never reached.
                const std::uint32_t want = x >= blackFrom ? 0 : Pattern(x / scale, y / scale, bytes);
                wrong += FramePixel(frame, x, y) != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    platform::VirtualClock clock_;
    platform::ScopedClock scoped_;
    std::unique_ptr<DirectDraw> ddraw_;
    int savedMode_ = 1;
    double savedScale_ = 1.0;
    ::Rect savedClient_{};
};

TEST_F(PresentRoads, TheWindowShowsTheBackScreenInItsClientArea)
{
    struct Case {
        double scale;
        int left, top;
        int blackFrom;  // the desktop ends under the window
    } cases[] = {{1.0, 100, 50, 1 << 30}, {2.0, 0, 0, 1 << 30}, {1.0, 1200, 100, 1600 - 1200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.left);
        ResetHeadlessDisplay();
        HeadlessDisplayOutput().start(ScreenMode{640, 480, 32});
        WindowSurfaces();
        Window(c.scale, c.left, c.top);
        EXPECT_EQ(PresentBackScreenImpl(), 0);
        // Each present adds one to the frame count and produces one headless present.
        EXPECT_EQ(TheDisplayState().frameCount, 1u);
        EXPECT_EQ(HeadlessDisplayPresentCount(), 1);
        ExpectPattern(static_cast<int>(c.scale), 4, c.blackFrom);
        // Resetting lets the next case build a fresh DirectDraw object and fresh surfaces.
        ResetDisplayState();
    }
}

TEST_F(PresentRoads, FullScreenFlipsOrCopiesTheBackScreen)
{
    struct Case {
        int bits;
        bool rgb555;
        std::uint32_t gdiMode;  // 1: copied so that the primary stays the GDI surface
    } cases[] = {{32, false, 0}, {16, false, 0}, {16, true, 0}, {16, false, 1}, {32, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, 5:5:5 " << c.rgb555 << ", GDI " << c.gdiMode);
        ResetHeadlessDisplay();
        HeadlessDisplayOutput().start(ScreenMode{640, 480, c.bits});
        FullScreen();
        FullScreenSurfaces(c.bits, c.rgb555);
        TheDisplayState().gdiDisplayMode = c.gdiMode;
        EXPECT_EQ(PresentBackScreenImpl(), 0);
        ExpectPattern(1, c.bits / 8);
        // The frame's rgb555 flag follows the profile, so a 16-bit pattern is read in the right
        // layout.
        EXPECT_EQ(HeadlessDisplayLastFrame().rgb555, c.rgb555 ? 1 : 0);
        EXPECT_EQ(TheDisplayState().frameCount, 1u);
        // The window's own copy in plain full screen copies instead of flipping.
        ResetHeadlessDisplay();
        HeadlessDisplayOutput().start(ScreenMode{640, 480, c.bits});
        // The back surface is repainted before the window copy, so the copy's source holds the
        // pattern whatever the present left in it.
        Paint(TheDisplayState().backSurface);
        EXPECT_EQ(FlipScreenToWindow(), 0);
        ExpectPattern(1, c.bits / 8);
        ResetDisplayState();
    }
}

TEST_F(PresentRoads, TheSoftwareScreenGoesThroughTheBitmapTransfers)
{
    struct Case {
        int bits;
        double scale;
        bool fullScreen;
        // The width defaults to 640; the 642 cases override it.
        int width = 640;
    } cases[] = {{32, 1.0, false}, {16, 1.0, false}, {32, 2.0, false}, {16, 2.0, false}, {16, 2.0, true},
                 // The image's rows are padded to 16 bytes, a bitmap's to 4: the transfer must
                 // take the image's pitch, or every row after the first slides.
                 {16, 1.0, false, 642}, {16, 2.0, false, 642}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, scale " << c.scale << ", full screen " << c.fullScreen
                                        << ", width " << c.width);
        ResetHeadlessDisplay();
        ResetWindowPicture();
        HeadlessDisplayOutput().start(ScreenMode{c.width, 480, c.bits});
        DisplayState& state = TheDisplayState();
        // Software rendering with no DirectDraw sends the present through the bitmap transfers.
        state.softwareRender = 1;
        state.noDirectDraw = 1;
        state.mode.width = c.width;
        state.mode.height = 480;
        ASSERT_EQ(CreateScreenMemImg(&state.backImage, c.width, 480, c.bits == 16 ? kLayoutRgb565 : kLayoutXrgb8888), 0);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t value = Pattern(x, y, c.bits / 8);
                // The pattern is written at the image's own pitch, and these are the padded rows
                // the 642 cases rely on.
                std::memcpy(state.backImage.pixels + state.backImage.pitch * y + x * (c.bits / 8), &value,
                            static_cast<std::size_t>(c.bits / 8));
            }
        }
        Window(c.scale, 0, 0);
        if (c.fullScreen) {
            FullScreen();
        }
        EXPECT_EQ(PresentBackScreenImpl(), 0);
        EXPECT_EQ(HeadlessDisplayPresentCount(), 1);
        // In full screen the magnification does not apply, so the expected scale is 1.
        ExpectPattern(c.fullScreen ? 1 : static_cast<int>(c.scale), c.bits / 8, 1 << 30, c.width);
        EXPECT_EQ(HeadlessDisplayLastFrame().rgb555, 0);
        EXPECT_EQ(state.frontStale, 1u);
        EXPECT_EQ(state.frameCount, 1u);
        ReleaseMemImg(&state.backImage);
        ResetDisplayState();
    }
}

TEST_F(PresentRoads, DrawsOnTheFrontScreenShowAtTheNextPumpPass)
{
    WindowSurfaces();
    Window(1.0, 100, 50);
    ASSERT_EQ(PresentBackScreenImpl(), 0);
    // A pump pass with nothing drawn since the present shows nothing again.
    ShowPendingFrame();
    EXPECT_EQ(HeadlessDisplayPresentCount(), 1) << "nothing changed, nothing shown again";

    // A draw straight onto the primary, under the window's pixel (3, 4).
    Surface* primary = TheDisplayState().primarySurface;
    LockedRect locked;
    // With the window at (100, 50), the single pixel {103, 54, 104, 55} is the window's pixel (3,
    // 4).
    const platform::ddraw::Rect spot{103, 54, 104, 55};
    ASSERT_EQ(primary->Lock(&spot, &locked), DD_OK);
    const std::uint32_t red = 0xFF0000;
    std::memcpy(locked.pixels, &red, 4);
    primary->Unlock();
    // A draw on the primary is not shown on its own; it waits for the next ShowPendingFrame.
    EXPECT_EQ(HeadlessDisplayPresentCount(), 1);
    ShowPendingFrame();
    EXPECT_EQ(HeadlessDisplayPresentCount(), 2);
    EXPECT_EQ(FramePixel(HeadlessDisplayLastFrame(), 3, 4), red);
    // The neighbouring pixel (4, 4) keeps the back pattern, so only the locked pixel changed.
    EXPECT_EQ(FramePixel(HeadlessDisplayLastFrame(), 4, 4), Pattern(4, 4, 4));
}

// The software front-screen update: a rectangle of the primary image drawn on the window's
// device context joins the picture already shown, at the next pump pass.
TEST_F(PresentRoads, ARectangleDrawnOnTheWindowJoinsThePictureShown)
{
    DisplayState& state = TheDisplayState();
    state.softwareRender = 1;
    state.noDirectDraw = 1;
    ASSERT_EQ(CreateScreenMemImg(&state.backImage, 640, 480, kLayoutXrgb8888), 0);
    FillMemImgRect(&state.backImage, nullptr, 0x123456);
    Window(1.0, 0, 0);
    ASSERT_EQ(PresentBackScreenImpl(), 0);

    MEMIMG front{};
    ASSERT_EQ(CreateScreenMemImg(&front, 640, 480, kLayoutXrgb8888), 0);
    FillMemImgRect(&front, nullptr, 0xABCDEF);
    platform::gdi::BitmapInfo info;
    info.width = 640;
    // A negative height describes top-down rows.
    info.height = -480;
    info.bitCount = 32;
    info.compression = platform::gdi::BI_BITFIELDS;
    info.masks[0] = 0xFF0000;
    info.masks[1] = 0x00FF00;
    info.masks[2] = 0x0000FF;
    const int left = 10, top = 20, width = 30, height = 40;
    platform::gdi::DevicePixels dc;
    ASSERT_TRUE(OpenWindowDc(&dc));
    // Every pixel of front is 0xABCDEF, so the rows the source offset picks do not matter. Only
    // the destination rectangle, 30 x 40 at (10, 20), is checked.
    platform::gdi::StretchDIBits(dc, left, top, width, height, left, 480 - height - top, width, height, front.pixels, &info,
                                 platform::gdi::DIB_RGB_COLORS, platform::gdi::SRCCOPY);
    CloseWindowDc();
    EXPECT_EQ(HeadlessDisplayPresentCount(), 1);
    ShowPendingFrame();
    ASSERT_EQ(HeadlessDisplayPresentCount(), 2);
    const HeadlessFrame& frame = HeadlessDisplayLastFrame();
    // These four checks probe the rectangle's first and last pixels, then the first pixels to its
    // right and below it, which keep the back colour.
    EXPECT_EQ(FramePixel(frame, left, top), 0xABCDEFu);
    EXPECT_EQ(FramePixel(frame, left + width - 1, top + height - 1), 0xABCDEFu);
    EXPECT_EQ(FramePixel(frame, left + width, top), 0x123456u);
    EXPECT_EQ(FramePixel(frame, left, top + height), 0x123456u);

    // Reading the window back gives the picture shown.
    std::vector<std::uint32_t> read(640 * 480);
    ASSERT_TRUE(OpenWindowDc(&dc));
    // GetDIBits returns the 480 lines it read.
    EXPECT_EQ(platform::gdi::GetDIBits(dc, 0, 480, read.data(), &info, platform::gdi::DIB_RGB_COLORS), 480);
    CloseWindowDc();
    // With top-down rows, index 20 * 640 + 10 is pixel (10, 20), the rectangle's top-left corner.
    EXPECT_EQ(read[20 * 640 + 10] & 0xFFFFFF, 0xABCDEFu);
    EXPECT_EQ(read[0] & 0xFFFFFF, 0x123456u);
    ReleaseMemImg(&front);
}

TEST_F(PresentRoads, AFrontScreenTargetOnlyWaitsAndCounts)
{
    WindowSurfaces();
    Window(1.0, 0, 0);
    g_drawTarget = -4;
    // The front-screen target still waits for the vertical blank, counts a frame and presents
    // nothing.
    TheDisplayState().flipWaitVSync = 1;
    PresentBackScreenImpl();
    EXPECT_EQ(TheDisplayState().frameCount, 1u);
    EXPECT_EQ(HeadlessDisplayPresentCount(), 0);
}

// A raster that stands still in its blank (no time source) would hold the wait for ever; each
// poll loop gives up after 100 ms.
TEST_F(PresentRoads, AStalledRasterCannotHoldTheWait)
{
    ddraw_ = DirectDraw::Create(CapabilityProfile{});
    TheDisplayState().directDraw = ddraw_.get();
    // A window whose every pump pass goes on waiting.
    static WindowDriver window = HeadlessWindowDriver();
    window.pumpOnce = [] { return 0; };
    InstallWindowDriver(&window);
    // Two waits run back to back. The total must reach one poll's 100 ms limit and stay under 400
    // ms.
    const std::uint32_t start = platform::NowMilliseconds();
    EXPECT_EQ(WaitVerticalBlanksPumped(1), 0);
    EXPECT_EQ(WaitVerticalBlanksPumped(0), 0);
    const std::uint32_t waited = platform::NowMilliseconds() - start;
    InstallWindowDriver(nullptr);
    EXPECT_GE(waited, 100u);
    EXPECT_LE(waited, 400u);
}

TEST_F(PresentRoads, LostSurfacesShowNothingUntilRestored)
{
    // With no DirectDraw object there is nothing to restore, so the call gives -1.
    EXPECT_EQ(RestoreLostScreenSurfaces(), -1) << "no DirectDraw object";
    WindowSurfaces();
    Window(1.0, 0, 0);
    DisplayState& state = TheDisplayState();
    ddraw_->LoseAllSurfaces();
    // Lost surfaces still count a frame, but nothing reaches the display.
    EXPECT_EQ(PresentBackScreenImpl(), 0);
    EXPECT_EQ(state.frameCount, 1u);
    EXPECT_EQ(HeadlessDisplayPresentCount(), 0);
    EXPECT_EQ(RestoreLostScreenSurfaces(), 0);
    EXPECT_EQ(state.primarySurface->IsLost(), DD_OK);
    EXPECT_EQ(state.backSurface->IsLost(), DD_OK);
    EXPECT_EQ(state.backSurface->PixelAt(5, 5), 0u) << "restored surfaces come back cleared";
    // Restored surfaces are cleared, so they are painted again before a present can show the
    // pattern.
    Paint(state.backSurface);
    EXPECT_EQ(PresentBackScreenImpl(), 0);
    ExpectPattern(1, 4);
}

// The on-screen log is drawn onto the back screen before the frame is shown, once per present
// on every road, and not at all while it is off.
TEST_F(PresentRoads, TheOnScreenLogIsDrawnIntoEachFrameWhileOn)
{
    // These are static so the captureless upcall lambdas below can use them.
    static bool logOn = false;
    static int logDraws = 0;
    constexpr std::uint32_t kMark = 0xABCDEF;
    struct Case {
        const char* name;
        bool fullScreen;
        int target;
        bool on;
        int draws;
    } cases[] = {{"window", false, -2, true, 1},
                 {"full-screen flip", true, -2, true, 1},
                 {"front-screen target", false, -4, true, 1},
                 {"log off", false, -2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadlessDisplay();
        HeadlessDisplayOutput().start(ScreenMode{640, 480, 32});
        Window(1.0, 0, 0);
        if (c.fullScreen) {
            FullScreen();
            FullScreenSurfaces(32, false);
        } else {
            WindowSurfaces();
        }
        logOn = c.on;
        logDraws = 0;
        g_drawTarget = c.target;
        DisplayUpcalls upcalls;
        upcalls.drawTarget = [] { return g_drawTarget; };
        upcalls.isScreenLogEnabled = [] { return logOn ? 1 : 0; };
        upcalls.drawScreenLogOverScreen = [] {
            ++logDraws;
            // The mark at (0, 0) lands on the back surface, so the frame's first pixel shows
            // whether the log was drawn before the present.
            TheDisplayState().backSurface->SetPixel(0, 0, kMark);
            return 0;
        };
        InstallDisplayUpcalls(upcalls);
        EXPECT_EQ(PresentBackScreenImpl(), 0);
        EXPECT_EQ(logDraws, c.draws);
        EXPECT_EQ(TheDisplayState().frameCount, 1u);
        // Only target -2 presents a frame. The front-screen case checks the draw count and frame
        // count alone.
        if (c.target == -2) {
            ASSERT_EQ(HeadlessDisplayPresentCount(), 1);
            EXPECT_EQ(FramePixel(HeadlessDisplayLastFrame(), 0, 0) == kMark, c.on);
        }
        ResetDisplayState();
    }
}

TEST_F(PresentRoads, NothingIsPresentedBeforeTheDisplayIsUp)
{
    // Before any display state is set up, presenting, the window copy and the vertical-blank wait
    // all give -1 and present nothing.
    EXPECT_EQ(PresentBackScreenImpl(), -1);
    EXPECT_EQ(FlipScreenToWindow(), -1);
    EXPECT_EQ(WaitVerticalBlanksPumped(1), -1);
    EXPECT_EQ(HeadlessDisplayPresentCount(), 0);
}

}  // namespace

}  // namespace present_back_screen_test
