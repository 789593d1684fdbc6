// The software draw pass.
#include "media/display/soft/soft_draw_pass.h"

#include <algorithm>

#include "media/display/core/graphics_core_link.h"
#include "media/display/core/surface_copy.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_surface.h"

namespace {

using platform::ddraw::LockedRect;
using platform::ddraw::Surface;

// True only for a non-null surface whose caps carry the video-memory bit. The lock step compares
// it against the target's placement to allow a direct copy, and a source in video memory is copied
// to the work surface before it is locked.
bool InVideoMemory(const Surface* surface)
{
    return surface != nullptr && (surface->Caps() & platform::ddraw::kCapsVideoMemory) != 0;
}

// The cached pixel format of the road's standard layout, the format the kernels draw in.
// Converting passes turn screen-format pixels into it before drawing and back after.
const PixelFormat* StandardFormat()
{
    return GetCachedPixelFormat(static_cast<std::uint32_t>(RoadStandardLayout()), 0, 0);
}

platform::ddraw::Rect ToSurfaceRect(const Rect& r)
{
    return platform::ddraw::Rect{r.left, r.top, r.right, r.bottom};
}

// Shifts all four edges by the same amount; for example (2, 3, 10, 8) moved by (100, 50) becomes
// (102, 53, 110, 58).
Rect Moved(const Rect& r, int dx, int dy)
{
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Sets `view` up as a plain image in `layout` whose pixel (0, 0) lies at `origin`: only the
// area the pass locked is backed, and the kernels are held inside it by the narrowed draw area.
void SetUpView(MEMIMG* view, std::uint8_t* origin, std::int32_t width, std::int32_t height, std::int64_t pitch,
               std::int32_t layout, std::uint32_t transparent)
{
    // Dropping every owned buffer leaves the view owning nothing; pixelsNotOwned then marks its
    // pixels as borrowed from a surface lock.
    view->ownedPixels.reset();
    view->ownedPremultiplied.reset();
    view->ownedRunLength.reset();
    view->magic = kMemImgMagic;
    view->width = width;
    view->height = height;
    view->pitch = static_cast<std::int32_t>(pitch);
    view->log2Pitch = -1;
    view->format = GetCachedPixelFormat(static_cast<std::uint32_t>(layout), 0, 0);
    view->transparentColour = transparent;
    view->layout = layout;
    view->paletteFlag = 0;
    view->paletteCount = 0;
    view->alphaFlag = 0;
    view->premultipliedValid = 0;
    view->wholeImageFlag = 0;
    view->pixelsNotOwned = 1;
    // Palette pointers go to the view's own storage, so nothing still points into an image the
    // view described before.
    view->palette = view->paletteStorage;
    view->paletteCopy = view->paletteCopyStorage;
    view->pixels = origin;
    view->premultipliedPlane = nullptr;
    view->runLengthPlane = nullptr;
}

// The address that makes (left, top) of the view land on the locked pointer.
std::uint8_t* ViewOrigin(const LockedRect& locked, const Rect& area, int bytesPerPixel)
{
    // Steps back from the locked pointer by the area's offset. With left 10, top 4, 4 bytes per
    // pixel and pitch 2560, back is 40 + 10240 = 10280, and pixel (10, 4) of the view lands on the
    // locked pointer. The origin itself lies before the locked memory, so only pixels inside the
    // area may be touched.
    const std::int64_t back = static_cast<std::int64_t>(area.left) * bytesPerPixel + area.top * locked.pitch;
    return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(locked.pixels) - static_cast<std::uintptr_t>(back));
}

// Converts (0, 0, width, height) of locked pixels in place between two formats.
void ConvertInPlace(const LockedRect& locked, int width, int height, const PixelFormat* to, const PixelFormat* from)
{
    // The same pointer and pitch serve as source and destination, so the locked rectangle is
    // rewritten in place from its first pixel; the converter's result is not checked.
    const Rect area{0, 0, width, height};
    ConvertImageFormat(locked.pixels, static_cast<std::int32_t>(locked.pitch), to, locked.pixels,
                       static_cast<std::int32_t>(locked.pitch), from, nullptr, 0, nullptr, 0, 0, &area, 0, 0, 0, 0, 0, 0,
                       0);
}

bool BlendingNeeded(const DrawState& state, const SurfaceData* sourceData)
{
    // Plain means blend mode 0, or mode 1 at full parameter 255. An alpha channel in the source
    // data or a blend graphic other than -1 still needs blending.
    const bool plainMode = state.blendMode == 0 || (state.blendMode == 1 && state.blendParam == 255);
    return !plainMode || (sourceData != nullptr && sourceData->flags.alphaChannel != 0) || state.blendGraphic != -1;
}

Surface* SurfaceOf(const SurfaceData* data)
{
    // Yields a surface only for DirectDraw-backed data; software images and null data give null.
    return data != nullptr && data->softwareImage == 0 ? static_cast<Surface*>(data->surface) : nullptr;
}

// Steps 9 to 11: the source image of the pass. 0, or -1 after a failed lock.
int PrepareSource(SoftDrawPass& pass, const PieceSource* source, const SurfaceData* data, const Rect& sourceRect)
{
    // Draws without a piece source leave the source image null and succeed.
    if (source == nullptr || data == nullptr) {
        pass.sourceImage = nullptr;
        return 0;
    }
    if (data->softwareImage != 0) {
        if (!MemImgHasPixels(&data->image)) {
            return -1;
        }
        // Only a piece covering the whole image at (0, 0) uses the image itself.
        if (source->x == 0 && source->y == 0 && source->width == data->width && source->height == data->height) {
            pass.sourceImage = &data->image;
        } else {
            // A piece smaller than its image is drawn through a view of its own area, even at
            // (0, 0): the whole image would draw what lies beyond the piece. The view keeps the
            // image's own transparent value and palette, as the software road's view does.
            DeriveMemImg(&pass.sourceView, &data->image, source->x, source->y, source->width, source->height);
            pass.sourceImage = &pass.sourceView;
        }
        return 0;
    }
    Surface* surface = SurfaceOf(data);
    if (surface == nullptr) {
        return -1;
    }
    // The caller's rectangle is relative to the piece; moving it by the piece's position gives
    // surface coordinates.
    const Rect area = Moved(sourceRect, source->x, source->y);
    // A surface in video memory, or any pass that converts formats, is locked through a copy on
    // the second work surface. The copy lands at (0, 0), so the lock rectangle keeps only the
    // area's size.
    pass.sourceCopied = InVideoMemory(surface) || pass.convert != 0 ? 1 : 0;
    LockedRect locked{};
    if (pass.sourceCopied != 0) {
        Surface* work = TheDisplayState().workSurface2;
        CopySurfaceRect(work, surface, 0, 0, area, kCopyByTiming);
        pass.sourceSurface = work;
        pass.sourceRect = Rect{0, 0, area.right - area.left, area.bottom - area.top};
    } else {
        pass.sourceSurface = surface;
        pass.sourceRect = area;
    }
    const platform::ddraw::Rect lockRect = ToSurfaceRect(pass.sourceRect);
    if (pass.sourceSurface == nullptr || pass.sourceSurface->Lock(&lockRect, &locked) != platform::ddraw::DD_OK) {
        return -1;
    }
    pass.sourceLocked = 1;
    // Only the work copy is converted; the original source surface keeps its screen format.
    if (pass.sourceCopied != 0 && pass.convert != 0) {
        ConvertInPlace(locked, pass.sourceRect.right, pass.sourceRect.bottom, StandardFormat(),
                       &TheDisplayState().screenFormat);
    }
    // The key is read as 0xRRGGBB and packed opaque into the standard format, so it compares
    // against pixels in the same format the kernels see.
    const std::uint32_t key = data->transparentColour;
    const std::uint32_t transparent =
        PackColourToPixel(StandardFormat(), static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                          static_cast<std::uint8_t>(key), 255);
    const int bytesPerPixel = TheDisplayState().screenFormat.bytesPerPixel;
    // The origin is built from the piece-relative rectangle rather than the lock rectangle. Pixel
    // (sourceRect.left, sourceRect.top) of a view sized like the piece thus falls on the locked
    // pointer.
    SetUpView(&pass.sourceView, ViewOrigin(locked, sourceRect, bytesPerPixel), source->width, source->height,
              locked.pitch, RoadStandardLayout(), transparent);
    pass.sourceImage = &pass.sourceView;
    return 0;
}

}  // namespace

// The one pass state, created on first call and shared by the lock, unlock, direct copy and
// draw-input steps.
SoftDrawPass& TheSoftDrawPass()
{
    static SoftDrawPass pass;
    return pass;
}

// Inverted rectangles first collapse to zero width or height, then every edge is clamped into the
// bound. For example, (-5, 10, 30, 200) clipped to (0, 0, 20, 100) gives (0, 10, 20, 100), and
// (50, 0, 40, 10) becomes (20, 0, 20, 10), which is empty.
void ClipRectangleTo(Rect* rect, const Rect& bound)
{
    if (rect->right < rect->left) rect->right = rect->left;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    rect->top = std::clamp(rect->top, bound.top, std::max(bound.top, bound.bottom));
    rect->bottom = std::clamp(rect->bottom, bound.top, std::max(bound.top, bound.bottom));
    rect->left = std::clamp(rect->left, bound.left, std::max(bound.left, bound.right));
    rect->right = std::clamp(rect->right, bound.left, std::max(bound.left, bound.right));
}

SoftDrawInputs SoftDrawInputsFromState(const DrawState& state)
{
    SoftDrawInputs inputs;
    inputs.blendMode = state.blendMode;
    inputs.blendParam = state.blendParam;
    inputs.brightColour = state.brightColour;
    inputs.drawArea = state.drawArea;
    inputs.packedByteLoops = 1;
    return inputs;
}

// Off the software road the locked view backs only the clipped rectangle, so the draw area is
// narrowed to it. This reads the pass state, so it belongs after LockSoftDrawTargets.
SoftDrawInputs PassDrawInputs(const DrawState& state)
{
    SoftDrawInputs inputs = SoftDrawInputsFromState(state);
    if (!SoftwareDrawRoad()) {
        inputs.drawArea = TheSoftDrawPass().clippedRect;
    }
    return inputs;
}

// Off the software road, readies a draw in one of three ways. A direct copy records its surfaces
// and rectangles and locks nothing. A software target is drawn in place. Otherwise the target
// surface, or a work copy of it, is locked and wrapped in a view. Any -1 leaves nothing locked.
int LockSoftDrawTargets(const PieceSource* source, int allowDirectCopy, const Rect* sourceRect, const Rect& destRect,
                        int colourOnly, std::uint32_t* colourA, std::uint32_t* colourB)
{
    if (SoftwareDrawRoad()) {
        return 0;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    const DrawState* statePointer = LinkedDrawState();
    if (statePointer == nullptr) {
        return -1;
    }
    const DrawState& state = *statePointer;
    DisplayState& display = TheDisplayState();
    const DrawTargetSelection& selection = TheDrawTargetSelection();
    // Clearing every flag first keeps an earlier pass's state from causing a second unlock or
    // copy-back.
    pass.sourceLocked = pass.sourceCopied = pass.targetLocked = pass.workCopy = pass.directCopy = 0;
    pass.sourceImage = nullptr;
    pass.targetImage = nullptr;

    // The mask screen is a software image here: while the mask applies it is the target.
    const bool mask = state.maskApplies != 0;
    MEMIMG* maskImage = mask && CoreLink().maskImage != nullptr ? CoreLink().maskImage() : nullptr;
    Surface* target = mask ? nullptr : selection.surface;
    const SurfaceData* sourceData = source != nullptr ? source->data : nullptr;
    if (source != nullptr && sourceData == nullptr) {
        return -1;
    }
    const bool blending = BlendingNeeded(state, sourceData);
    const bool plainBright = (state.brightColour & 0xFFFFFF) == 0xFFFFFF;
    // With the mask applied, the mask surface counts as in video memory only when no software mask
    // image exists.
    const bool targetInVideo = mask ? state.maskSurfaceInVideo != 0 && maskImage == nullptr
                                    : state.targetInVideoMemory != 0;
    // Draw coordinates map to surface coordinates through the window's client position plus the
    // target's offset inside its surface.
    const int originX = state.windowClientRect.left + selection.offsetX;
    const int originY = state.windowClientRect.top + selection.offsetY;

    Surface* sourceSurface = SurfaceOf(sourceData);
    // A direct copy needs a piece source with a rectangle, no blending, full brightness,
    // DirectDraw surfaces on both sides and both in the same kind of memory.
    if (allowDirectCopy == 1 && source != nullptr && sourceRect != nullptr && !blending && plainBright &&
        sourceSurface != nullptr && target != nullptr && InVideoMemory(sourceSurface) == targetInVideo) {
        pass.directCopy = 1;
        pass.sourceSurface = sourceSurface;
        pass.sourceRect = Moved(*sourceRect, source->x, source->y);
        pass.targetLockSurface = target;
        pass.targetLockRect = Moved(destRect, originX, originY);
        return 0;
    }

    const std::uint32_t kind = display.mode.formatKind;
    pass.convert = kind == kScreenRgb555 || kind == kScreenOtherFormat ? 1 : 0;
    pass.clippedRect = destRect;
    ClipRectangleTo(&pass.clippedRect, state.drawArea);
    // An area wholly outside the draw area fails before anything is locked.
    if (IsEmptyRect(pass.clippedRect)) {
        return -1;
    }
    const Rect& clipped = pass.clippedRect;
    MEMIMG* softwareTarget = mask ? maskImage : selection.targetImage;
    if (softwareTarget != nullptr && MemImgHasPixels(softwareTarget)) {
        MarkMemImgPixelsChanged(softwareTarget);
        pass.targetImage = softwareTarget;
    } else {
        if (target == nullptr) {
            return -1;
        }
        // A work copy is taken when blending onto video memory, or when converting unless the draw
        // is colour-only without blending; such a draw locks the target directly.
        pass.workCopy = (targetInVideo && blending) || (pass.convert != 0 && (blending || colourOnly == 0)) ? 1 : 0;
        pass.targetArea = Moved(clipped, originX, originY);
        pass.targetSurface = target;
        const int width = clipped.right - clipped.left;
        const int height = clipped.bottom - clipped.top;
        LockedRect locked{};
        if (pass.workCopy != 0) {
            Surface* work = display.workSurface1;
            CopySurfaceRect(work, target, 0, 0, pass.targetArea, kCopyByTiming);
            pass.targetLockSurface = work;
            pass.targetLockRect = Rect{0, 0, width, height};
        } else {
            pass.targetLockSurface = target;
            pass.targetLockRect = pass.targetArea;
        }
        const platform::ddraw::Rect lockRect = ToSurfaceRect(pass.targetLockRect);
        if (pass.targetLockSurface == nullptr ||
            pass.targetLockSurface->Lock(&lockRect, &locked) != platform::ddraw::DD_OK) {
            return -1;
        }
        pass.targetLocked = 1;
        if (pass.workCopy != 0 && pass.convert != 0) {
            ConvertInPlace(locked, width, height, StandardFormat(), &display.screenFormat);
            // The caller's colours are translated along with the work copy's pixels, so they match
            // what the kernels now read.
            if (colourA != nullptr) *colourA = ConvertPixelValue(StandardFormat(), &display.screenFormat, *colourA);
            if (colourB != nullptr) *colourB = ConvertPixelValue(StandardFormat(), &display.screenFormat, *colourB);
        }
        // The view spans up to the clip's right and bottom edges, so draw coordinates work
        // unchanged inside the clipped area.
        SetUpView(&pass.targetView, ViewOrigin(locked, clipped, display.screenFormat.bytesPerPixel), clipped.right,
                  clipped.bottom, locked.pitch, RoadStandardLayout(), 0);
        pass.targetImage = &pass.targetView;
    }
    static const Rect kNoRect{0, 0, 0, 0};
    // A draw without a source rectangle passes an empty one.
    if (PrepareSource(pass, source, sourceData, sourceRect != nullptr ? *sourceRect : kNoRect) != 0) {
        // The caller draws nothing: undo the target's lock.
        if (pass.targetLocked != 0) {
            pass.targetLockSurface->Unlock();
            pass.targetLocked = 0;
        }
        pass.targetImage = nullptr;
        return -1;
    }
    return 0;
}

int UnlockSoftDrawTargets()
{
    if (SoftwareDrawRoad()) {
        return 0;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    DisplayState& display = TheDisplayState();
    // Rebuilds the locked pointer by undoing ViewOrigin, then converts the work copy back to the
    // screen format before unlocking.
    if (pass.targetLocked != 0 && pass.workCopy != 0 && pass.convert != 0) {
        const LockedRect locked{pass.targetView.pixels + static_cast<std::int64_t>(pass.clippedRect.left) *
                                                             display.screenFormat.bytesPerPixel +
                                    static_cast<std::int64_t>(pass.clippedRect.top) * pass.targetView.pitch,
                                pass.targetView.pitch};
        ConvertInPlace(locked, pass.clippedRect.right - pass.clippedRect.left,
                       pass.clippedRect.bottom - pass.clippedRect.top, &display.screenFormat, StandardFormat());
    }
    if (pass.targetLocked != 0) {
        pass.targetLockSurface->Unlock();
    }
    if (pass.sourceLocked != 0) {
        pass.sourceSurface->Unlock();
    }
    // After the unlocks, the work copy's (0, 0, width, height) goes back to the target at the
    // area's top-left.
    if (pass.targetLocked != 0 && pass.workCopy != 0) {
        const Rect area{0, 0, pass.targetLockRect.right, pass.targetLockRect.bottom};
        CopySurfaceRect(pass.targetSurface, pass.targetLockSurface, pass.targetArea.left, pass.targetArea.top, area,
                        kCopyByTiming);
    }
    // The direct-copy flag is left alone here; RunDirectCopy clears it.
    pass.targetLocked = 0;
    pass.sourceLocked = 0;
    pass.sourceImage = nullptr;
    pass.targetImage = nullptr;
    return 0;
}

// Blits the recorded source rectangle to the lock rectangle's top-left, with the source colour key
// only when transparent is non-zero. The blit result is ignored, and it relies on a lock step that
// chose a direct copy.
int RunDirectCopy(int transparent)
{
    SoftDrawPass& pass = TheSoftDrawPass();
    const platform::ddraw::Rect from = ToSurfaceRect(pass.sourceRect);
    pass.targetLockSurface->BltFast(pass.targetLockRect.left, pass.targetLockRect.top, pass.sourceSurface, &from,
                                    transparent != 0 ? platform::ddraw::kBltFastSourceColourKey
                                                     : platform::ddraw::kBltFastNoColourKey);
    pass.directCopy = 0;
    return 0;
}

// The whole software image of the blend graphic's first piece, not a view of that piece. Null
// without a blend graphic, for a texture, for no pieces, or for data that is not a software image
// with pixels.
const MEMIMG* GetBlendGraphicMemImg()
{
    const DrawState* state = LinkedDrawState();
    if (state == nullptr || state->blendGraphic == -1) {
        return nullptr;
    }
    const GraphicRecord* graphic = LinkedGraphic(state->blendGraphic);
    if (graphic == nullptr || graphic->flags.texture != 0 || graphic->pieceCount < 1) {
        return nullptr;
    }
    const Surface2D* piece = LinkedSurface2D(graphic->pieces[0]);
    const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr || data->softwareImage == 0 || !MemImgHasPixels(&data->image)) {
        return nullptr;
    }
    return &data->image;
}
