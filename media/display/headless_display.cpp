// The headless display's state block.
#include "media/display/headless_display.h"

#include <algorithm>
#include <cstring>

#include "media/display/draw_paths_dd.h"
#include "media/display/draw_target_dd.h"
#include "media/display/front_screen_image.h"
#include "media/display/soft_draw_pass.h"
#include "media/display/soft_front_ends.h"
#include "media/display/software_display.h"
#include "media/display/software_triangles.h"
#include "media/display/surface_transfers.h"

namespace {

struct HeadlessDisplay {
    bool started = false;
    ScreenMode mode{0, 0, 0};
    int presents = 0;
    HeadlessFrame lastFrame;
};

HeadlessDisplay& Display()
{
    static HeadlessDisplay display;
    return display;
}

int AcceleratedDrawingForbidden()
{
    return 0;
}

void UseSoftwareDrawing() {}

int ScreenColourDepth()
{
    return 32;
}

void SetUseTempPrimarySurface(int /*use*/) {}

void SetRestoreHandler(void (* /*handler*/)()) {}

int Start(const ScreenMode& mode)
{
    if (mode.width <= 0 || mode.height <= 0 || (mode.colourDepth != 8 && mode.colourDepth != 16 && mode.colourDepth != 32)) {
        return -1;
    }
    HeadlessDisplay& display = Display();
    display.started = true;
    display.mode = mode;
    display.presents = 0;
    display.lastFrame = HeadlessFrame{};
    return 0;
}

void SetFlipWaitVSync(int /*wait*/) {}

int Present(const DisplayFrame& frame)
{
    HeadlessDisplay& display = Display();
    const int bytesPerPixel = display.mode.colourDepth / 8;
    if (!display.started || frame.pixels == nullptr || frame.width != display.mode.width ||
        frame.height != display.mode.height || frame.bytesPerPixel != bytesPerPixel ||
        frame.pitch < static_cast<std::int64_t>(frame.width) * bytesPerPixel) {
        return -1;
    }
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
    Display().started = false;
}

// The window keeps what it shows outside the rectangle: only the rectangle's rows and columns of
// the last frame change, and no present is counted.
void ShowFrameRect(const DisplayFrame& frame, const Rect& area)
{
    HeadlessFrame& last = Display().lastFrame;
    if (frame.pixels == nullptr || last.width != frame.width || last.height != frame.height ||
        last.bytesPerPixel != frame.bytesPerPixel) {
        return;
    }
    const std::int64_t left = std::clamp<std::int64_t>(area.left, 0, frame.width);
    const std::int64_t right = std::clamp<std::int64_t>(area.right, left, frame.width);
    const std::int64_t top = std::clamp<std::int64_t>(area.top, 0, frame.height);
    const std::int64_t bottom = std::clamp<std::int64_t>(area.bottom, top, frame.height);
    const std::int64_t rowBytes = std::int64_t{frame.width} * frame.bytesPerPixel;
    for (std::int64_t row = top; row < bottom; ++row) {
        std::memcpy(last.pixels.data() + row * rowBytes + left * frame.bytesPerPixel,
                    frame.pixels + row * frame.pitch + left * frame.bytesPerPixel,
                    static_cast<std::size_t>((right - left) * frame.bytesPerPixel));
    }
}

}  // namespace

const DisplayDriver& HeadlessDisplayDriver()
{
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
        table.showFrameRect = ShowFrameRect;
        table.isFrontImageStale = IsFrontImageStale;
        // The DirectDraw and software roads: the kernels straight on software images in
        // software rendering, inside the software draw pass on DirectDraw surfaces.
        table.setDrawTargetDD = SetDrawTargetDD;
        table.renderGraphicDD = RenderGraphicDD;
        table.renderGraphicAtIntDD = RenderGraphicAtIntDD;
        table.renderStretchedSoft = RenderStretchedSoft;
        table.renderRotatedSoft = RenderRotatedSoft;
        table.renderCornersSoftF = RenderCornersSoftArray;
        table.renderGraphicDeformedDD = RenderGraphicDeformedDD;
        table.renderLineSoft = RenderLineSoft;
        table.renderFilledBoxSoft = RenderFilledBoxSoft;
        table.renderFrameSoft = RenderFrameSoft;
        table.renderCircleSoft = RenderCircleSoft;
        table.clearDrawTargetDD = ClearDrawTargetDD;
        table.captureDrawTargetDD = CaptureDrawTargetDD;
        table.beginMaskedDrawForTarget = BeginMaskedDrawForTarget;
        table.endMaskedDrawForTarget = EndMaskedDrawForTarget;
        table.readWindowToFrontMemImg = [] { ReadWindowToFrontMemImg(); };
        table.updateFrontScreenRect = [](Rect area) { UpdateFrontScreenRect(area); };
        table.getBlendGraphicMemImg = GetBlendGraphicMemImg;
        table.deleteGraphicSurfaces = DeleteGraphicSurfaces;
        table.bltImageToGraphicSurfaces = BltImageToGraphicSurfaces;
        table.loadImageToGraphicSurfaces = LoadImageToGraphicSurfaces;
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
    Display() = HeadlessDisplay{};
}
