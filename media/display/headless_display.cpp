// The headless display's state block.
#include "media/display/headless_display.h"

#include <cstring>

#include "media/display/movie_frame_transfer.h"
#include "media/display/software_backend.h"
#include "media/display/software_display.h"
#include "media/display/software_triangles.h"

namespace {

// The one headless display's state: the mode from the last accepted Start, a count of accepted
// presents, and a packed copy of the last frame presented.
struct HeadlessDisplay {
    bool started = false;
    ScreenMode mode{0, 0, 0};
    int presents = 0;
    HeadlessFrame lastFrame;
};

// A function-local static built on first use, so the driver entries and the test accessors share
// one state.
HeadlessDisplay& Display()
{
    static HeadlessDisplay display;
    return display;
}

int AcceleratedDrawingForbidden()
{
    return 0;
}

// With no surfaces, vertical blank or restore events, this entry and the other empty ones accept
// their argument and do nothing.
void UseSoftwareDrawing() {}

// The reported depth is fixed at 32, whatever mode Start was given.
int ScreenColourDepth()
{
    return 32;
}

void SetUseTempPrimarySurface(int /*use*/) {}

void SetRestoreHandler(void (* /*handler*/)()) {}

int Start(const ScreenMode& mode)
{
    // Only positive sizes with a depth of 8, 16 or 32 are accepted. Anything else returns -1 and
    // leaves the earlier state as it was.
    if (mode.width <= 0 || mode.height <= 0 || (mode.colourDepth != 8 && mode.colourDepth != 16 && mode.colourDepth != 32)) {
        return -1;
    }
    HeadlessDisplay& display = Display();
    display.started = true;
    display.mode = mode;
    // A restart zeroes the present count and drops the frame kept from before.
    display.presents = 0;
    display.lastFrame = HeadlessFrame{};
    return 0;
}

void SetFlipWaitVSync(int /*wait*/) {}

int Present(const DisplayFrame& frame)
{
    HeadlessDisplay& display = Display();
    // Bytes per pixel follows from the mode. For example, depth 16 gives 2, so a 640-wide frame
    // needs a pitch of at least 1280.
    const int bytesPerPixel = display.mode.colourDepth / 8;
    // A frame is refused unless the display is started and the frame matches the started mode's
    // width, height and pixel size exactly. A refused frame copies nothing and leaves the count
    // unchanged.
    if (!display.started || frame.pixels == nullptr || frame.width != display.mode.width ||
        frame.height != display.mode.height || frame.bytesPerPixel != bytesPerPixel ||
        frame.pitch < static_cast<std::int64_t>(frame.width) * bytesPerPixel) {
        return -1;
    }
    // Rows are copied one at a time because the source pitch may be wider than a row. The kept
    // copy has no padding: 640 x 480 at 4 bytes gives 1,228,800 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(bytesPerPixel);
    HeadlessFrame& last = display.lastFrame;
    last.pixels.resize(rowBytes * static_cast<std::size_t>(frame.height));
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(last.pixels.data() + rowBytes * static_cast<std::size_t>(row),
                    frame.pixels + frame.pitch * row, rowBytes);
    }
    last.width = frame.width;
    last.height = frame.height;
    last.bytesPerPixel = bytesPerPixel;
    ++display.presents;
    return 0;
}

void End()
{
    // Only the flag is cleared, so the mode, the count and the last frame stay readable after End.
    Display().started = false;
}

}  // namespace

const DisplayDriver& HeadlessDisplayDriver()
{
    // The table is built once, on the first call. Entries not set here stay null from the
    // value-initialised table.
    static const DisplayDriver driver = [] {
        DisplayDriver table{};
        table.name = "headless";
        table.acceleratedDrawingForbidden = AcceleratedDrawingForbidden;
        table.useSoftwareDrawing = UseSoftwareDrawing;
        table.screenColourDepth = ScreenColourDepth;
        table.setUseTempPrimarySurface = SetUseTempPrimarySurface;
        table.setRestoreHandler = SetRestoreHandler;
        table.start = Start;
        table.setFlipWaitVSync = SetFlipWaitVSync;
        table.present = Present;
        table.end = End;
        // The software back end: every body a software image, every draw on the software road.
        table.isSoftwareRenderMode = SoftwareIsSoftwareRenderMode;
        table.isNoDirectDraw = SoftwareIsNoDirectDraw;
        table.hasDirectDrawObject = SoftwareHasDirectDrawObject;
        table.isDirect3DActive = SoftwareIsDirect3DActive;
        table.isWindowMode = SoftwareIsWindowMode;
        table.getScreenSize = SoftwareGetScreenSize;
        table.getScreenDepth = SoftwareGetScreenDepth;
        table.getNearestColorValue = SoftwareGetNearestColorValue;
        table.getColourComponents = SoftwareGetColourComponents;
        table.setDrawTargetDD = SetDrawTargetSoft;
        table.renderGraphicDD = RenderGraphicSoft;
        table.renderGraphicAtIntDD = RenderGraphicAtIntSoft;
        table.renderStretchedSoft = RenderStretchedSoftImage;
        table.renderCornersSoftF = RenderCornersSoftArray;
        table.renderGraphicDeformedDD = RenderGraphicDeformedSoft;
        table.renderCircleSoft = RenderCircleSoft;
        table.clearDrawTargetDD = ClearDrawTargetSoft;
        table.captureDrawTargetDD = CaptureDrawTargetSoft;
        table.beginMaskedDrawForTarget = BeginMaskedDrawForTargetSoft;
        table.endMaskedDrawForTarget = EndMaskedDrawForTargetSoft;
        table.getBlendGraphicMemImg = GetBlendGraphicMemImg;
        table.deleteGraphicSurfaces = DeleteGraphicSurfacesSoft;
        table.bltImageToGraphicSurfaces = BltImageToGraphicSurfacesSoft;
        table.loadImageToGraphicSurfaces = LoadImageToGraphicSurfacesSoft;
        table.movieFrameToSurface = MovieFrameToSurface;
        return table;
    }();
    return driver;
}

const HeadlessFrame& HeadlessDisplayLastFrame()
{
    return Display().lastFrame;
}

int HeadlessDisplayPresentCount()
{
    return Display().presents;
}

bool HeadlessDisplayStarted()
{
    return Display().started;
}

void ResetHeadlessDisplay()
{
    // Returns every field to its default, started included, so each test can begin from the
    // initial state.
    Display() = HeadlessDisplay{};
}
