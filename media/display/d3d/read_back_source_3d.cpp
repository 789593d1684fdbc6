// The common part of the screen read-back strategies.
#include "media/display/d3d/read_back_source_3d.h"

#include <algorithm>

#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/window/main_window.h"
#include "platform/gdi/system_metrics.h"

// Takes the desktop as the source only when clientFlag is 0, the display is windowed and the draw
// target is -4; with primaryOnly, IsDrawTargetPrimaryInWindow must also return 1. Any other case
// reads the draw target's own extent.
ReadBackSource ReadBackSourceFor(int clientFlag, bool primaryOnly)
{
    const DrawState& draw = DrawStateFor3D();
    ReadBackSource source;
    source.surface = GetDrawTargetSurface();
    const int windowMode = IsWindowedMode();
    source.desktop = clientFlag == 0 && windowMode != 0 && draw.drawTarget == -4 &&
                     (!primaryOnly || IsDrawTargetPrimaryInWindow(windowMode) == 1);
    // The desktop keeps origin (0, 0), so piece positions map straight onto screen coordinates,
    // and its extent is the screen size from the system metrics.
    if (source.desktop) {
        source.width = platform::gdi::GetSystemMetrics(platform::gdi::SM_CXSCREEN);
        source.height = platform::gdi::GetSystemMetrics(platform::gdi::SM_CYSCREEN);
        return source;
    }
    source.width = draw.targetWidth;
    source.height = draw.targetHeight;
    // The window client rectangle's top-left is added to every source position, so graphic
    // position (0, 0) reads from the client area's corner.
    source.originX = draw.windowClientRect.left;
    source.originY = draw.windowClientRect.top;
    return source;
}

// Only the start is checked against the source extent, and x1 equal to the width passes;
// ForEachReadBackPiece clips the end. The sizes are subtracted in 64 bits, so x2 - x1 cannot
// overflow. Example: x1 10, x2 110 needs a graphic at least 100 wide, so a width of 99 fails.
bool ReadBackRectangleFits(const ReadBackSource& source, int x1, int y1, int x2, int y2, const GraphicRecord& graphic)
{
    return 0 <= x1 && x1 < x2 && 0 <= y1 && y1 < y2 && x1 <= source.width && y1 <= source.height &&
           static_cast<std::int64_t>(graphic.width) >= static_cast<std::int64_t>(x2) - x1 &&
           static_cast<std::int64_t>(graphic.height) >= static_cast<std::int64_t>(y2) - y1;
}

int ForEachReadBackPiece(const GraphicRecord& graphic, int x1, int y1, const ReadBackSource& source,
                         const std::function<int(const ReadBackPiece&)>& each, bool stopAtInvalid)
{
    // At most kMaxGraphicPieces entries are visited, whatever pieceCount says.
    for (int i = 0; i < graphic.pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic.pieces[i]);
        SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
        // A piece counts as invalid when its table entry, its linked surface data or that data's
        // surface is missing; stopAtInvalid decides between ending with -1 and skipping it.
        if (data == nullptr || data->surface == nullptr) {
            if (stopAtInvalid) {
                return -1;
            }
            continue;
        }
        const std::int64_t px = piece->x, py = piece->y;
        // A piece that starts past the source's right or bottom edge gets nothing to read.
        if (x1 + px > source.width || y1 + py > source.height) {
            continue;
        }
        // Clipped to what the source still holds. Example: source width 640, x1 600, piece x 0,
        // width 256 gives min(256, 40) = 40.
        const std::int64_t width = std::min<std::int64_t>(piece->width, source.width - px - x1);
        const std::int64_t height = std::min<std::int64_t>(piece->height, source.height - py - y1);
        if (width <= 0 || height <= 0) {
            continue;
        }
        ReadBackPiece part{};
        part.piece = piece;
        part.surfaceData = piece->surfaceData;
        part.data = data;
        part.texture = static_cast<platform::ddraw::Surface*>(data->surface);
        part.x = piece->x;
        part.y = piece->y;
        part.textureX = piece->textureX;
        part.textureY = piece->textureY;
        part.width = static_cast<int>(width);
        part.height = static_cast<int>(height);
        part.sourceX = static_cast<int>(source.originX + x1 + px);
        part.sourceY = static_cast<int>(source.originY + y1 + py);
        // The first nonzero result from the callback ends the walk and is returned as is; 0 means
        // every reached piece was handled.
        if (const int result = each(part); result != 0) {
            return result;
        }
    }
    return 0;
}

void ReapplyReadBackColourKey(ObjectHandle surfaceData)
{
    // Does nothing unless the installed surface-data operations provide applyColourKey.
    if (ActiveSurfaceDataOps().applyColourKey != nullptr) {
        ActiveSurfaceDataOps().applyColourKey(surfaceData);
    }
}

// Bit count and the four masks come from the surface's own format.
PixelFormat SurfacePixelFormat(const platform::ddraw::Surface& surface)
{
    const platform::ddraw::SurfaceFormat& format = surface.Format();
    PixelFormat result{};
    BuildPixelFormatFromMasks(&result, static_cast<int>(format.bitCount), format.redMask, format.greenMask,
                              format.blueMask, format.alphaMask);
    return result;
}
