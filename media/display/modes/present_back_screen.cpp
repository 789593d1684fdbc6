// The present roads.
#include "media/display/modes/present_back_screen.h"

#include "media/core/system_info.h"
#include "media/display/core/display_output.h"
#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/draw_road_table.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/core/window_picture.h"
#include "media/display/modes/vertical_blank.h"
#include "media/display/soft/software_display.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/window_queries.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/ddraw/ddraw_surface.h"

namespace {

using platform::ddraw::Surface;

// The draw-target value for drawing straight onto the front screen. The picture is already shown,
// so both present roads only count the frame and wait for a blank.
constexpr int kFrontScreen = -4;
// The limit on each PollBlank loop, so a raster status that never changes returns after about 100
// ms.
constexpr std::uint32_t kPollLimitMilliseconds = 100;

DisplayState& State()
{
    return TheDisplayState();
}

// The software back screen: the display state's, or the interim software display's while the
// display state has none.
MEMIMG* SoftwareBackImage()
{
    DisplayState& state = State();
    // The display state's image wins whenever it has pixels, so the interim software display's
    // image is used only before the display state has one.
    if (MemImgHasPixels(&state.backImage) != 0) {
        return &state.backImage;
    }
    return SoftwareScreenImage(-2);
}

bool DisplayIsUp()
{
    const DisplayState& state = State();
    // The display is up when any one of three holds: a DirectDraw object, drawing without
    // DirectDraw, or a started interim software display.
    return state.directDraw != nullptr || state.noDirectDraw != 0 || SoftwareDisplayState().started != 0;
}

bool SoftwareRendering()
{
    const DisplayState& state = State();
    // Also true when no DirectDraw object exists but the interim software display has started, so
    // presents made before DirectDraw starts take the bitmap road.
    return state.softwareRender != 0 || (state.directDraw == nullptr && SoftwareDisplayState().started != 0);
}

int DrawTarget()
{
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    // An upcall overrides the linked draw state. With neither, -2 is returned, which is not
    // kFrontScreen, so the frame is presented.
    if (upcalls.drawTarget != nullptr) {
        return upcalls.drawTarget();
    }
    const DrawState* drawState = LinkedDrawState();
    return drawState != nullptr ? drawState->drawTarget : -2;
}

bool DrawingSuppressed()
{
    const DrawState* drawState = LinkedDrawState();
    return drawState != nullptr && drawState->drawingSuppressed != 0;
}

void EndScene3D()
{
    const DrawRoad& road = ActiveDrawRoad();
    if (road.endCurrentScene3D != nullptr) {
        road.endCurrentScene3D();
    }
}

bool HasMenu()
{
    return GetWindowMenuHandle() != nullptr;
}

std::uint32_t FlipFlags()
{
    using namespace platform::ddraw;
    // kFlipWait is in both sets; kFlipNoVSync is added only when the state asks not to wait for
    // the vertical blank.
    return State().flipWaitVSync != 0 ? kFlipWait : kFlipWait | kFlipNoVSync;
}

platform::ddraw::Rect SourceRect()
{
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    // The screen resolution from the origin: 640 x 480 gives {0, 0, 640, 480}. It is the source of
    // the window copy and of the full-screen fast copies.
    return {0, 0, width, height};
}

// The on-screen log over the frame, while it is on.
void DrawScreenLogWhenOn()
{
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    if (upcalls.isScreenLogEnabled != nullptr && upcalls.isScreenLogEnabled() != 0 &&
        upcalls.drawScreenLogOverScreen != nullptr) {
        upcalls.drawScreenLogOverScreen();
    }
}

// The software back screen to the window: one to one when the window is the screen's size,
// stretched by pixel replication when it is magnified.
void PresentSoftwareScreen(MEMIMG* back)
{
    DisplayState& state = State();
    // Taken before any blank wait, so softwarePresentTime includes the time spent waiting for the
    // blank.
    const std::uint32_t started = platform::NowMilliseconds();
    if (state.flipWaitVSync != 0) {
        WaitVerticalBlank();
    }
    const int bytes = back->format->bytesPerPixel;
    platform::gdi::BitmapInfo info;
    // The bitmap is as wide as the image's pitch, so its padded rows fall where the image's do.
    info.width = static_cast<std::int32_t>(back->pitch / bytes);
    // A negative height makes the bitmap top-down, so the image's first row lands at the top of
    // the window.
    info.height = -back->height;
    info.bitCount = static_cast<std::uint16_t>(bytes * 8);
    info.compression = platform::gdi::BI_BITFIELDS;
    info.masks[0] = back->format->maskR;
    info.masks[1] = back->format->maskG;
    info.masks[2] = back->format->maskB;
    int width = 0;
    int height = 0;
    WindowPictureSize(&width, &height);
    // The whole-bitmap show is tried only at one-to-one size. When it declines, or the sizes
    // differ, the window DC road below draws the image.
    if (!(width == back->width && height == back->height && ShowWholeBitmap(info, back->pixels, width, height))) {
        platform::gdi::DevicePixels dc;
        if (OpenWindowDc(&dc, &info)) {
            if (width == back->width && height == back->height) {
                platform::gdi::SetDIBitsToDevice(dc, 0, 0, static_cast<std::uint32_t>(width),
                                                 static_cast<std::uint32_t>(height), 0, 0, 0,
                                                 static_cast<std::uint32_t>(height), back->pixels, &info,
                                                 platform::gdi::DIB_RGB_COLORS);
            } else {
                // The source is back->width wide, not the pitch width, so padding columns are
                // never stretched onto the screen. A 640 x 480 image in a 1280 x 960 window covers
                // 2 x 2 pixels per source pixel.
                platform::gdi::StretchDIBits(dc, 0, 0, width, height, 0, 0, back->width, back->height, back->pixels,
                                             &info, platform::gdi::DIB_RGB_COLORS, platform::gdi::SRCCOPY);
            }
            CloseWindowDc();
            ShowPendingFrame();
        }
    }
    // Elapsed milliseconds; the unsigned subtraction stays right across a wrap of the clock.
    state.softwarePresentTime = static_cast<int>(platform::NowMilliseconds() - started);
    state.frontStale = 1;
}

// The copy of `from` of `source` onto `to` of `destination` done by the output on the GPU,
// when the device drew the source last, so its pixels never come back to memory for the
// present. False: the caller makes the surfaces' own copy.
bool CopyOnGpu(Surface* destination, const platform::ddraw::Rect& to, Surface* source,
               const platform::ddraw::Rect& from)
{
    const DisplayOutput& output = ActiveDisplayOutput();
    // Short-circuits: the hook is called only when both surfaces and the hook exist. Every caller
    // checks its surfaces for null first, so false there means the hook declined or is absent, and
    // the caller falls back to its own Blt or BltFast.
    return destination != nullptr && source != nullptr && output.copySurfaceOnGpu != nullptr &&
           output.copySurfaceOnGpu(*destination, to, *source, from);
}

// The flip, with the surfaces' GPU twins swapped instead of read back when the device drew.
void FlipPrimary(Surface* primary)
{
    const DisplayOutput& output = ActiveDisplayOutput();
    // The output's flip hook goes first; the surface's own Flip with FlipFlags runs when the hook
    // is absent or returns false.
    if (output.flipOnGpu == nullptr || !output.flipOnGpu(*primary)) {
        primary->Flip(FlipFlags());
    }
}

platform::ddraw::Rect WholeOf(const Surface* surface)
{
    // The explicit whole-surface rectangle that the GPU copy needs where the surface Blt passes
    // null for the same area.
    return {0, 0, surface->Width(), surface->Height()};
}

void PresentSurfaces()
{
    DisplayState& state = State();
    Surface* primary = state.primarySurface;
    Surface* back = state.backSurface;
    // The 3D scene is closed before any copy or flip, so the back surface holds the finished
    // frame.
    EndScene3D();
    platform::ddraw::Rect source = SourceRect();
    // Plain full screen (no GDI display mode, no menu) copies only the screen-size rectangle with
    // BltFast; otherwise whole surfaces are copied with Blt, which may stretch.
    const bool plainFullScreen = state.gdiDisplayMode == 0 && !HasMenu();
    using namespace platform::ddraw;
    if (IsWindowedMode() != 0) {
        if (state.flipWaitVSync != 0) {
            WaitVerticalBlank();
        }
        const double scale = GetWindowScaleRate();
        ::Rect client{};
        GetClientRectOnScreen(&client);
        // Scaled from the client origin: a 640 x 480 screen at scale 1.5 with the client at (100,
        // 50) gives {100, 50, 1060, 770}.
        const platform::ddraw::Rect destination{client.left, client.top,
                                                client.left + static_cast<int>(source.right * scale),
                                                client.top + static_cast<int>(source.bottom * scale)};
        if (primary != nullptr && back != nullptr && !CopyOnGpu(primary, destination, back, source)) {
            primary->Blt(&destination, back, &source, kBltWait, 0);
        }
    } else if (SystemInfoValues().osCode == kOsCodeVista) {
        if (primary != nullptr) {
            FlipPrimary(primary);
        }
        if (primary != nullptr && back != nullptr) {
            if (plainFullScreen) {
                if (!CopyOnGpu(back, source, primary, source)) {
                    back->BltFast(0, 0, primary, &source, kBltFastWait);
                }
            } else {
                if (!CopyOnGpu(back, WholeOf(back), primary, WholeOf(primary))) {
                    back->Blt(nullptr, primary, nullptr, kBltWait, 0);
                }
                if (state.directDraw != nullptr) {
                    // Outside plain full screen the display goes back to the GDI surface after the
                    // copy, so GDI drawing such as the menu stays visible.
                    state.directDraw->FlipToGDISurface();
                }
            }
        }
    } else {
        // The other full-screen systems do not flip: after the optional blank wait, the back
        // surface is copied onto the primary and keeps its contents.
        if (state.flipWaitVSync != 0) {
            WaitVerticalBlank();
        }
        if (primary != nullptr && back != nullptr) {
            if (plainFullScreen) {
                if (!CopyOnGpu(primary, source, back, source)) {
                    primary->BltFast(0, 0, back, &source, kBltFastWait);
                }
            } else if (!CopyOnGpu(primary, WholeOf(primary), back, WholeOf(back))) {
                primary->Blt(nullptr, back, nullptr, kBltWait, 0);
            }
        }
    }
    // Reached on every road, also with a null primary.
    ShowPrimarySurface(primary);
}

// Polls the raster until it is (or is not) in a blank, pumping after each poll; false when a
// pump pass ended the wait.
bool PollBlank(platform::ddraw::DirectDraw* directDraw, bool whileInBlank)
{
    // Each call gets its own 100 ms window.
    const std::uint32_t start = platform::NowMilliseconds();
    while (platform::NowMilliseconds() - start < kPollLimitMilliseconds) {
        int inBlank = 0;
        // Returns true when the status cannot be read or the raster has left the state being
        // waited out. With whileInBlank true, it returns as soon as inBlank reads 0.
        if (directDraw->GetVerticalBlankStatus(&inBlank) != platform::ddraw::DD_OK || (inBlank != 0) != whileInBlank) {
            return true;
        }
        // A nonzero pump result ends the wait early with false.
        if (ProcessMessageImpl() != 0) {
            return false;
        }
        platform::SleepMilliseconds(0);  // lets a test clock move on as well
    }
    return true;
}

}  // namespace

int WaitVerticalBlanksPumped(int n)
{
    platform::ddraw::DirectDraw* directDraw = State().directDraw;
    if (directDraw == nullptr) {
        return -1;
    }
    // Suppressed drawing returns 0 at once, with no wait and no pump.
    if (DrawingSuppressed()) {
        return 0;
    }
    WaitWhileInactive();
    // n == 0 pumps once and, only if that pass returns 0, waits until the next blank begins.
    if (n == 0) {
        if (ProcessMessageImpl() == 0) {
            PollBlank(directDraw, false);
        }
        return 0;
    }
    // Each blank waits out any blank in progress, then waits until the next one begins. n = 2 runs
    // four loops, up to 400 ms. The PollBlank results are not checked, so a pump that ends one
    // loop just moves on to the next.
    for (int i = 0; i < n; ++i) {
        PollBlank(directDraw, true);
        PollBlank(directDraw, false);
    }
    // Only the last pump decides the answer, and only a negative result gives -1.
    return ProcessMessageImpl() < 0 ? -1 : 0;
}

int FlipScreenToWindow()
{
    DisplayState& state = State();
    if (!DisplayIsUp()) {
        return -1;
    }
    // The log is drawn before the present so it shows in this frame, the front-screen road
    // included.
    DrawScreenLogWhenOn();
    if (DrawTarget() == kFrontScreen) {
        ++state.frameCount;
        return WaitVerticalBlanksPumped(1);
    }
    if (SoftwareRendering()) {
        MEMIMG* back = SoftwareBackImage();
        // An image without a format is not presented, but the frame is still counted.
        if (back != nullptr && back->format != nullptr) {
            PresentSoftwareScreen(back);
        }
    } else {
        PresentSurfaces();
    }
    ++state.frameCount;
    return 0;
}

int PresentBackScreenImpl()
{
    DisplayState& state = State();
    if (!DisplayIsUp()) {
        return -1;
    }
    WaitWhileInactive();
    // Any one of these sends the present to the copy road; only plain full-screen DirectDraw
    // drawing with no menu flips below.
    if (SoftwareRendering() || state.gdiDisplayMode != 0 || state.noDirectDraw != 0 || IsWindowedMode() != 0 ||
        HasMenu()) {
        return FlipScreenToWindow();
    }
    DrawScreenLogWhenOn();
    // Here the front-screen target skips the flip only while waiting for the vertical blank is on;
    // otherwise it goes on to the flip.
    if (DrawTarget() == kFrontScreen && state.flipWaitVSync != 0) {
        ++state.frameCount;
        return WaitVerticalBlanksPumped(1);
    }
    EndScene3D();
    if (state.primarySurface != nullptr) {
        FlipPrimary(state.primarySurface);
        ShowPrimarySurface(state.primarySurface);
    }
    if (state.flipWaitVSync != 0) {
        platform::SleepMilliseconds(1);
    }
    ++state.frameCount;
    return 0;
}

int RestoreLostScreenSurfaces()
{
    DisplayState& state = State();
    if (state.directDraw == nullptr) {
        return -1;
    }
    if (DrawingSuppressed()) {
        return 0;
    }
    // All six surfaces are checked in this order, and null ones are skipped. The result of Restore
    // is not checked, so the answer is 0 even when a restore fails.
    for (Surface* surface : {state.primarySurface, state.tempPrimarySurface, state.backSurface, state.zBufferSurface,
                             state.workSurface1, state.workSurface2}) {
        if (surface != nullptr && surface->IsLost() == platform::ddraw::DDERR_SURFACELOST) {
            surface->Restore();
        }
    }
    return 0;
}
