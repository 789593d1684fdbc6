// The DirectDraw and software draw target, its clear, capture and mask steps.
#include "media/display/soft/draw_target_dd.h"

#include "media/display/core/display_upcalls.h"
#include "media/display/core/front_screen_timer.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/core/screen_colours.h"
#include "media/display/core/surface_copy.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/front_screen_image.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/display/soft/software_display.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"
#include "media/render/shape_kernels.h"
#include "media/window/main_window.h"
#include "media/window/window_queries.h"
#include "platform/ddraw/ddraw_surface.h"

namespace {

using platform::ddraw::LockedRect;
using platform::ddraw::Surface;

// The window's background colour: black, and nothing in the program changes it.
constexpr std::uint8_t kBackgroundRed = 0;
constexpr std::uint8_t kBackgroundGreen = 0;
constexpr std::uint8_t kBackgroundBlue = 0;
// Fill value of every depth clear below, on software depth images and in depth-fill blits.
constexpr std::uint32_t kFarthestDepth = 65535;

// The current target, which the set, clear, capture, depth and mask calls share; filled by
// SetDrawTargetDD and emptied by ResetDrawTargetSelection.
DrawTargetSelection g_selection;

// A clipper belongs on the primary in a window, in the GDI display mode or under a menu.
bool WindowShowsClipper()
{
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    const bool menu = upcalls.windowHasMenu != nullptr && upcalls.windowHasMenu() != 0;
    return IsWindowedMode() != 0 || TheDisplayState().gdiDisplayMode != 0 || menu;
}

// The whole primary's client rectangle copied into the temporary primary, or back.
void CopyBetweenPrimaries(bool toScreen)
{
    DisplayState& display = TheDisplayState();
    // Without both primaries there is nothing to copy.
    if (display.primarySurface == nullptr || display.tempPrimarySurface == nullptr) {
        return;
    }
    Rect front{0, 0, 0, 0};
    // The on-screen rectangle carries the window's client offset only while no temporary primary
    // is in use; the temporary side is always the whole screen size from (0, 0).
    GetFrontScreenRect(&front);
    const platform::ddraw::Rect onScreen{front.left, front.top, front.right, front.bottom};
    const platform::ddraw::Rect whole{0, 0, RoadScreenWidth(), RoadScreenHeight()};
    if (toScreen) {
        display.primarySurface->Blt(&onScreen, display.tempPrimarySurface, &whole, platform::ddraw::kBltWait, 0);
    } else {
        display.tempPrimarySurface->Blt(&whole, display.primarySurface, &onScreen, platform::ddraw::kBltWait, 0);
    }
}

// Handed to SetFrontScreenCopy as the front-screen copy; pushes the temporary primary to the
// screen and reports 0.
int CopyTempPrimaryOut()
{
    CopyBetweenPrimaries(true);
    return 0;
}

Surface* PieceSurface(const SurfaceData* data)
{
    // A software-image body has no DirectDraw surface, so it gives null just as missing data does.
    return data != nullptr && data->softwareImage == 0 ? static_cast<Surface*>(data->surface) : nullptr;
}

std::uint32_t BackgroundIn(const PixelFormat* format)
{
    // Alpha 255, so formats with an alpha channel clear to opaque black.
    return PackColourToPixel(format, kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 255);
}

// The descriptor of a software image that the mask steps take.
GraphImage Describe(const MEMIMG& image)
{
    // Field by field: the format is the cached one for the image's layout and flags, and the
    // pixels are the image's own pointer, so steps writing through it change the image.
    GraphImage described{};
    described.format =
        *GetCachedPixelFormat(static_cast<std::uint32_t>(image.layout), image.alphaFlag, image.paletteFlag);
    described.width = image.width;
    described.height = image.height;
    described.pitch = image.pitch;
    described.pixels = image.pixels;
    return described;
}

// Sets the bits no channel mask covers in (0, 0, width, height) of locked pixels.
void FillUnusedBits(std::uint8_t* pixels, std::int64_t pitch, int width, int height, const PixelFormat& format)
{
    // A format with every bit in some channel mask needs no pass.
    if (format.noMaskBits == 0) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + y * pitch;
        for (int x = 0; x < width; ++x) {
            // Only 2- and 4-byte pixels are touched; other sizes pass through unchanged.
            if (format.bytesPerPixel == 2) {
                StorePixel16(row + 2 * x, static_cast<std::uint16_t>(LoadPixel16(row + 2 * x) | format.noMaskBits));
            } else if (format.bytesPerPixel == 4) {
                StorePixel32(row + 4 * x, LoadPixel32(row + 4 * x) | format.noMaskBits);
            }
        }
    }
}

}  // namespace

DrawTargetSelection& TheDrawTargetSelection()
{
    return g_selection;
}

void ResetDrawTargetSelection()
{
    // Also drops the display's record of the target surface, which SetDrawTargetDD keeps equal to
    // the selection's.
    g_selection = DrawTargetSelection{};
    TheDisplayState().drawTargetSurface = nullptr;
}

int GetFrontScreenRect(Rect* out)
{
    // A screen-sized rectangle, moved to the window's client position when no temporary primary is
    // used: client at (100, 50), 640 x 480 gives (100, 50, 740, 530). With a temporary primary it
    // stays at (0, 0).
    Rect front{0, 0, RoadScreenWidth(), RoadScreenHeight()};
    if (TheDisplayState().useTempPrimary == 0) {
        Rect client{0, 0, 0, 0};
        GetClientRectOnScreen(&client);
        front = Rect{front.left + client.left, front.top + client.top, front.right + client.left,
                     front.bottom + client.top};
    }
    *out = front;
    return 0;
}

int SetDrawTargetDD(DrawTargetValue newTarget, DrawTargetValue previousTarget)
{
    DisplayState& display = TheDisplayState();
    DrawTargetSelection& selection = g_selection;
    // Cleared first, so the failing graphic path below ends with no target image.
    selection.targetImage = nullptr;
    // Leaving the front screen while drawing to the temporary primary: the timer stops before the
    // last copy out, so the screen ends with every draw made there.
    if (previousTarget == -4 && display.useTempPrimary != 0) {
        KillFrontScreenTimer();
        CopyBetweenPrimaries(true);
    }
    const bool directDraw = display.noDirectDraw == 0 && display.directDraw != nullptr;
    if (newTarget == -4) {
        display.drawingRefused = 0;
        // Front-screen draws land in the temporary primary when one is in use.
        selection.surface = display.useTempPrimary != 0 ? display.tempPrimarySurface : display.primarySurface;
        selection.targetImage = RoadScreenImage(-4);
        selection.secondImage = nullptr;
        selection.offsetX = selection.offsetY = 0;
        if (directDraw && display.primarySurface != nullptr) {
            // The clipper comes off in window-like states; a temporary primary then puts it back
            // and is loaded from the screen before the timer starts copying it out again.
            if (WindowShowsClipper()) {
                display.primarySurface->SetClipper(nullptr);
            }
            if (display.useTempPrimary != 0) {
                display.primarySurface->SetClipper(display.clipper);
                CopyBetweenPrimaries(false);
                SetFrontScreenCopy(CopyTempPrimaryOut);
                ArmFrontScreenTimer();
            }
        }
    } else if (newTarget == -2) {
        display.drawingRefused = 0;
        selection.surface = display.backSurface;
        selection.targetImage = RoadScreenImage(-2);
        // The back screen draws with the display's software z-buffer when it has pixels.
        selection.secondImage = MemImgHasPixels(&display.zBufferImage) ? &display.zBufferImage : nullptr;
        selection.offsetX = selection.offsetY = 0;
        if (directDraw && display.primarySurface != nullptr && WindowShowsClipper()) {
            display.primarySurface->SetClipper(display.clipper);
        }
    } else {
        // Any other value names a graphic whose first piece must resolve to surface data.
        const GraphicRecord* graphic = LinkedGraphic(newTarget);
        const Surface2D* piece =
            graphic != nullptr && graphic->pieceCount > 0 ? LinkedSurface2D(graphic->pieces[0]) : nullptr;
        SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
        if (data == nullptr) {
            // The target image stays null; the other fields keep the previous target's values.
            SoftwareDisplayState().targetImage = nullptr;
            return -1;
        }
        display.drawingRefused = 0;
        if (data->softwareImage != 0) {
            selection.surface = nullptr;
            selection.targetImage = &data->image;
            selection.offsetX = selection.offsetY = 0;
        } else {
            // A DirectDraw piece may share a surface; its offset is where the capture below finds
            // it on that surface.
            selection.surface = static_cast<Surface*>(data->surface);
            selection.targetImage = nullptr;
            selection.offsetX = piece->x;
            selection.offsetY = piece->y;
        }
        selection.secondImage = MemImgHasPixels(&data->zImage) ? &data->zImage : nullptr;
        if (directDraw && display.primarySurface != nullptr && WindowShowsClipper()) {
            display.primarySurface->SetClipper(display.clipper);
        }
    }
    display.drawTargetSurface = selection.surface;
    // The interim software display's own record of the target, which its draws still read.
    SoftwareDisplayState().targetImage = selection.targetImage;
    SoftwareDisplayState().secondImage = selection.secondImage;
    // 1 only for a DirectDraw surface whose caps include video memory; software targets give 0.
    if (DrawState* state = LinkedDrawState(); state != nullptr) {
        state->targetInVideoMemory =
            selection.surface != nullptr && (selection.surface->Caps() & platform::ddraw::kCapsVideoMemory) != 0 ? 1
                                                                                                                : 0;
    }
    return 0;
}

MEMIMG* DepthImageForDraw()
{
    // The back screen's z-buffer clear is deferred: a clear only sets the pending flag, and the
    // first depth-testing draw after it fills with 65535 and drops the flag, so the frame's later
    // draws keep their depth.
    MEMIMG* depth = g_selection.secondImage;
    DisplayState& display = TheDisplayState();
    if (depth == &display.zBufferImage && display.zBufferClearPending != 0) {
        display.zBufferClearPending = 0;
        FillMemImgRect(depth, nullptr, kFarthestDepth);
    }
    return depth;
}

MEMIMG* SoftDrawTargetImage()
{
    // Every draw of the software road asks here for the image it writes, so this is where a
    // target's planes built at its load stop being trusted.
    const DrawState* state = LinkedDrawState();
    // With a mask in force the draw writes the image the link hands back instead of the target's.
    MEMIMG* target = state != nullptr && state->maskApplies != 0 && CoreLink().maskImage != nullptr
                         ? CoreLink().maskImage()
                         : g_selection.targetImage;
    if (target != nullptr) {
        MarkMemImgPixelsChanged(target);
    }
    return target;
}

int ClearDrawTargetDD()
{
    DisplayState& display = TheDisplayState();
    const DrawState* state = LinkedDrawState();
    // Refused drawing, no display or no draw state: -1.
    if (display.drawingRefused != 0 || !DrawDisplayUp() || state == nullptr) {
        return -1;
    }
    FinishDirect3DBeforeDraw(true);
    if (SoftwareDrawRoad()) {
        MEMIMG* target = g_selection.targetImage;
        if (target == nullptr || !MemImgHasPixels(target)) {
            return -1;
        }
        // The target is cleared to black in its own format.
        FillMemImgRect(target, nullptr, BackgroundIn(target->format));
        if (g_selection.secondImage == &display.zBufferImage) {
            // Cleared every frame, read only by the rare draw that tests depth.
            display.zBufferClearPending = 1;
        } else if (g_selection.secondImage != nullptr) {
            FillMemImgRect(g_selection.secondImage, nullptr, kFarthestDepth);
        }
        return 0;
    }
    // The DirectDraw clears take the screen's nearest colour to black instead.
    const std::uint32_t fill = GetNearestColorValueImpl(kBackgroundRed, kBackgroundGreen, kBackgroundBlue);
    const DrawTargetValue target = state->drawTarget;
    if (target != -4 && target != -2) {
        const GraphicRecord* graphic = LinkedGraphic(target);
        if (graphic == nullptr) {
            return -1;
        }
        if (graphic->flags.texture != 0) {
            return 0;  // the Direct3D half clears it
        }
        const Surface2D* piece = graphic->pieceCount > 0 ? LinkedSurface2D(graphic->pieces[0]) : nullptr;
        SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
        if (data == nullptr) {
            return -1;
        }
        // For a DirectDraw body the whole of the surface data's area is cleared, depth first when
        // it has a depth surface.
        const platform::ddraw::Rect whole{0, 0, data->width, data->height};
        if (Surface* surface = PieceSurface(data); surface != nullptr) {
            if (auto* z = static_cast<Surface*>(data->zSurface); z != nullptr) {
                z->Blt(&whole, nullptr, nullptr, platform::ddraw::kBltDepthFill | platform::ddraw::kBltWait,
                       kFarthestDepth);
            }
            surface->Blt(&whole, nullptr, nullptr, platform::ddraw::kBltColourFill | platform::ddraw::kBltWait, fill);
            return 0;
        }
        // A software body clears its depth image and its image, each only when it has pixels.
        if (MemImgHasPixels(&data->zImage)) {
            FillMemImgRect(&data->zImage, nullptr, kFarthestDepth);
        }
        if (MemImgHasPixels(&data->image)) {
            const Rect area{0, 0, data->width, data->height};
            // Marked as changed before the fill so planes built from the old pixels are not
            // trusted.
            MarkMemImgPixelsChanged(&data->image);
            FillSoftRect(&data->image, &area, BackgroundIn(data->image.format), SoftDrawInputsFromState(*state));
        }
        return 0;
    }
    Rect area{0, 0, RoadScreenWidth(), RoadScreenHeight()};
    // The front screen in a window is cleared where the window is: client at (20, 30), 800 x 600
    // gives (20, 30, 820, 630).
    if (target == -4 && IsWindowedMode() != 0) {
        GetFrontScreenRect(&area);
        area.right = area.left + RoadScreenWidth();
        area.bottom = area.top + RoadScreenHeight();
    }
    if (g_selection.surface != nullptr) {
        const platform::ddraw::Rect fillRect{area.left, area.top, area.right, area.bottom};
        // The colour fill is queued without waiting; the depth fill below waits.
        g_selection.surface->Blt(&fillRect, nullptr, nullptr, platform::ddraw::kBltColourFill, fill);
    }
    // The depth surface is cleared for both screen targets.
    if (display.zBufferSurface != nullptr) {
        const platform::ddraw::Rect whole{0, 0, RoadScreenWidth(), RoadScreenHeight()};
        display.zBufferSurface->Blt(&whole, nullptr, nullptr, platform::ddraw::kBltDepthFill | platform::ddraw::kBltWait,
                                    kFarthestDepth);
    }
    return 0;
}

int CaptureDrawTargetDD(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int /*flag*/)
{
    const DrawState* state = LinkedDrawState();
    if (!DrawDisplayUp() || graphic == nullptr || state == nullptr) {
        return -1;
    }
    // Width and height in 64 bits so x2 - x1 cannot overflow; x1 10, x2 74 gives 64, which must
    // equal the graphic's width, and the rectangle must lie in the target.
    const std::int64_t width = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t height = static_cast<std::int64_t>(y2) - y1;
    if (width <= 0 || height <= 0 || width != graphic->width || height != graphic->height || x1 < 0 || y1 < 0 ||
        x2 > state->targetWidth || y2 > state->targetHeight || graphic->pieceCount < 1) {
        return -1;
    }
    const Surface2D* piece = LinkedSurface2D(graphic->pieces[0]);
    SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr) {
        return -1;
    }
    const Rect source{x1, y1, x2, y2};
    MEMIMG* targetImage = g_selection.targetImage;
    const bool targetImageReady = targetImage != nullptr && MemImgHasPixels(targetImage);
    // Into the graphic's own rectangle of its surface data, which a derived graphic shares.
    const int intoX = piece->x, intoY = piece->y;
    if (SoftwareDrawRoad()) {
        // On the software road the front image is read back from the window first, so the capture
        // holds what is shown.
        if (state->drawTarget == -4) {
            ReadWindowToFrontMemImg();
        }
        if (!targetImageReady || data->softwareImage == 0 || !MemImgHasPixels(&data->image)) {
            return -1;
        }
        // Copies the target image's source rectangle into the piece's place in its data image,
        // converting pixel formats.
        ConvertMemImgToMemImg(&data->image, targetImage, &source, intoX, intoY);
        return 0;
    }
    FinishDirect3DBeforeDraw(true);
    // The source on the target surface: the window's position for the front screen, the
    // target's own place within a shared surface for a graphic.
    int moveX = g_selection.offsetX, moveY = g_selection.offsetY;
    if (state->drawTarget == -4) {
        Rect front{0, 0, 0, 0};
        GetFrontScreenRect(&front);
        moveX = front.left;
        moveY = front.top;
    }
    const DisplayState& display = TheDisplayState();
    const PixelFormat& screen = display.screenFormat;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    Surface* graphicSurface = PieceSurface(data);
    Surface* targetSurface = g_selection.surface;
    const platform::ddraw::Rect destination{intoX, intoY, intoX + w, intoY + h};
    // Four cases in order by where each side lives: surface to surface, image to image, surface to
    // image through a work surface, image to surface; any other pairing gives -1.
    if (targetSurface != nullptr && graphicSurface != nullptr) {
        const platform::ddraw::Rect from{x1 + moveX, y1 + moveY, x2 + moveX, y2 + moveY};
        if (graphicSurface->Blt(&destination, targetSurface, &from, platform::ddraw::kBltWait, 0) !=
            platform::ddraw::DD_OK) {
            return -1;
        }
        // A screen format with bits outside its channel masks gets them set in the copied area.
        if (screen.noMaskBits != 0) {
            LockedRect locked{};
            if (graphicSurface->Lock(&destination, &locked) != platform::ddraw::DD_OK) {
                return -1;
            }
            FillUnusedBits(locked.pixels, locked.pitch, w, h, screen);
            graphicSurface->Unlock();
        }
        return 0;
    }
    if (targetImageReady && data->softwareImage != 0 && MemImgHasPixels(&data->image)) {
        ConvertMemImgToMemImg(&data->image, targetImage, &source, intoX, intoY);
        return 0;
    }
    if (targetSurface != nullptr && data->softwareImage != 0 && MemImgHasPixels(&data->image)) {
        // The target area is first copied to (0, 0) of the display's first work surface, then read
        // back from it under a lock.
        Surface* work = display.workSurface1;
        const Rect from{x1 + moveX, y1 + moveY, x2 + moveX, y2 + moveY};
        CopySurfaceRect(work, targetSurface, 0, 0, from, kCopyByTiming);
        const platform::ddraw::Rect area{0, 0, w, h};
        LockedRect locked{};
        if (work == nullptr || work->Lock(&area, &locked) != platform::ddraw::DD_OK) {
            return -1;
        }
        MEMIMG& image = data->image;
        const Rect whole{0, 0, w, h};
        // An area that would not fit inside the image is skipped, and the capture still reports 0.
        if (intoX + w <= image.width && intoY + h <= image.height) {
            MarkMemImgPixelsChanged(&image);
            ConvertImageFormat(MemImgPixelAddress(image, 0, 0), image.pitch, image.format, locked.pixels,
                               static_cast<std::int32_t>(locked.pitch), &screen, nullptr, 0, nullptr, intoX, intoY,
                               &whole, 0, 0, 0, 0, 0, 0, 0);
            FillUnusedBits(MemImgPixelAddress(image, intoX, intoY), image.pitch, w, h, *image.format);
        }
        work->Unlock();
        return 0;
    }
    // The target is a software image and the graphic a DirectDraw surface: the graphic's rectangle
    // is locked and written from the image.
    if (targetSurface == nullptr && targetImageReady && graphicSurface != nullptr) {
        LockedRect locked{};
        if (graphicSurface->Lock(&destination, &locked) != platform::ddraw::DD_OK) {
            return -1;
        }
        // Written only when the source rectangle lies inside the target image; 0 either way.
        if (x2 <= targetImage->width && y2 <= targetImage->height) {
            ConvertImageFormat(locked.pixels, static_cast<std::int32_t>(locked.pitch), &screen,
                               MemImgPixelAddress(*targetImage, 0, 0), targetImage->pitch, targetImage->format, nullptr,
                               0, nullptr, 0, 0, &source, 0, 0, 0, 0, 0, 0, 0);
            FillUnusedBits(locked.pixels, locked.pitch, w, h, screen);
        }
        graphicSurface->Unlock();
        return 0;
    }
    return -1;
}

// Hands the graphics core the target's pixels to mask, or null when the target has no software
// image; without a begin entry nothing happens. Always 0.
int BeginMaskedDrawForTarget(Rect area)
{
    const MEMIMG* target = g_selection.targetImage;
    if (CoreLink().beginMaskedDraw != nullptr) {
        if (target != nullptr && MemImgHasPixels(target)) {
            const GraphImage described = Describe(*target);
            CoreLink().beginMaskedDraw(area, &described);
        } else {
            CoreLink().beginMaskedDraw(area, nullptr);
        }
    }
    return 0;
}

// The end counterpart of BeginMaskedDrawForTarget over the same selection; always 0.
int EndMaskedDrawForTarget(Rect area)
{
    MEMIMG* target = g_selection.targetImage;
    if (CoreLink().endMaskedDraw != nullptr) {
        if (target != nullptr && MemImgHasPixels(target)) {
            // The masked draw's result is written back into the target's pixels.
            MarkMemImgPixelsChanged(target);
            const GraphImage described = Describe(*target);
            CoreLink().endMaskedDraw(area, &described);
        } else {
            CoreLink().endMaskedDraw(area, nullptr);
        }
    }
    return 0;
}
