// The choice among the screen read-back strategies and the two that need no device contexts.
#include "media/display/d3d/screen_read_back_3d.h"

#include <algorithm>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/core/surface_copy.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/read_back_source_3d.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/display/d3d/texture_surfaces.h"
#include "media/image/pixel_converter.h"
#include "platform/text/sjis_text.h"

namespace dd = platform::ddraw;

namespace {

// Tried in this order: staging through the work surface first, since it asks least of the
// driver; then the straight copy; then the device-context roads.
const ScreenReadBackStrategy kStrategies[] = {
    G_D3D_GetDrawScreenGraphFunction5, G_D3D_GetDrawScreenGraphFunction1, G_D3D_GetDrawScreenGraphFunction3,
    G_D3D_GetDrawScreenGraphFunction2, G_D3D_GetDrawScreenGraphFunction4, nullptr,
};

}  // namespace

// The returned pointer is the first entry; callers walk it until the null entry.
const ScreenReadBackStrategy* ScreenReadBackStrategies()
{
    return kStrategies;
}

int CaptureDrawTargetD3D(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || graphic == nullptr) {
        return -1;
    }
    // Returns 0 without copying anything while drawing is suspended.
    if (state.drawingSuspended != 0) {
        return 0;
    }
    // Pending vertices are flushed and the scene is ended first, so draws still batched reach the
    // target before it is read.
    FlushVertexBatch(state.currentDevice);
    EndDeviceScene3D(state.currentDevice);
    const Surface3DData* first = graphic->pieceCount > 0 ? LookupSurface3DData(graphic->pieces[0]) : nullptr;
    const SurfaceData* data = first != nullptr ? LinkedSurfaceData(first->surfaceData) : nullptr;
    if (data == nullptr) {
        return -1;
    }
    // The first piece's surface data decides the kind: alpha channel or alpha test selects the
    // alpha slot, anything else the plain slot.
    const bool alpha = data->flags.alphaChannel != 0 || data->flags.alphaTest != 0;
    // A reference into the state, so the writes below change the remembered index for this kind.
    std::int32_t& kept = alpha ? state.readBackAlpha : state.readBackPlain;
    // Only indices of real strategies pass, which excludes the null terminator. The kept strategy
    // counts as working on any result of 0 or more, while the search below needs exactly 0.
    if (kept >= 0 && kept < static_cast<std::int32_t>(std::size(kStrategies)) - 1) {
        if (const int result = kStrategies[kept](x1, y1, x2, y2, graphic, clientFlag); result >= 0) {
            return result;
        }
    }
    // The search starts from the first entry again and can retry the kept one; the first strategy
    // to return 0 becomes the kept one.
    for (std::int32_t k = 0; kStrategies[k] != nullptr; ++k) {
        if (kStrategies[k](x1, y1, x2, y2, graphic, clientFlag) == 0) {
            kept = k;
            return 0;
        }
    }
    // Every strategy failed, so neither a stale index nor a failing one is tried first next time.
    kept = -1;
    return -1;
}

int G_D3D_GetDrawScreenGraphFunction1(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag)
{
    // primaryOnly is true: the desktop is read only while draws go straight to the window's
    // primary surface.
    const ReadBackSource source = ReadBackSourceFor(clientFlag, true);
    if (graphic == nullptr || !ReadBackRectangleFits(source, x1, y1, x2, y2, *graphic)) {
        return -1;
    }
    return ForEachReadBackPiece(
        *graphic, x1, y1, source,
        [&](const ReadBackPiece& part) {
            // The source rectangle has the piece's clipped size, starting at its position on the
            // source surface.
            const dd::Rect from{part.sourceX, part.sourceY, part.sourceX + part.width, part.sourceY + part.height};
            // The copy lands at the piece's place in the texture and uses no colour key, so every
            // pixel is copied.
            const dd::Result result =
                part.texture->BltFast(part.textureX, part.textureY, source.surface, &from, dd::kBltFastNoColourKey);
            if (result != dd::DD_OK) {
                AddLogFormat("Error G_D3D_GetDrawScreenGraphFunction1  BltFast ReturnValue:%d", result);
                return -1;
            }
            // The texture's contents changed, so the surface data's colour key is set again.
            ReapplyReadBackColourKey(part.surfaceData);
            return 0;
        },
        true);
}

int G_D3D_GetDrawScreenGraphFunction5(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag)
{
    const ReadBackSource source = ReadBackSourceFor(clientFlag, false);
    // A desktop source is refused, so this strategy only stages from the draw target's surface.
    if (graphic == nullptr || source.desktop || !ReadBackRectangleFits(source, x1, y1, x2, y2, *graphic)) {
        return -1;
    }
    dd::Surface* work = GetWorkSurface();
    if (work == nullptr || source.surface == nullptr) {
        return -1;
    }
    // Staged and locked is what the pieces read: the graphic as far as the source reaches,
    // within the source surface and the work surface. Reading only (x1, y1)-(x2, y2) would
    // leave the rest of a larger graphic converted from stale work pixels.
    const std::int64_t left = static_cast<std::int64_t>(source.originX) + x1;
    const std::int64_t top = static_cast<std::int64_t>(source.originY) + y1;
    // Example: origin (8, 30), x1 10, source width 640, graphic width 300, surface width 800, work
    // width 512 gives left 18 and width min(300, 630, 782, 512) = 300.
    const std::int64_t width = std::min<std::int64_t>({graphic->width, static_cast<std::int64_t>(source.width) - x1,
                                                       source.surface->Width() - left, work->Width()});
    const std::int64_t height = std::min<std::int64_t>({graphic->height,
                                                        static_cast<std::int64_t>(source.height) - y1,
                                                        source.surface->Height() - top, work->Height()});
    // No overlap at all: 0 with nothing copied.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const Rect staged{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
                      static_cast<int>(top + height)};
    // The staged block lands at work (0, 0), so work pixel (px, py) holds the source pixel for
    // graphic position (px, py) counted from (x1, y1).
    if (CopySurfaceRect(work, source.surface, 0, 0, staged, kCopyByTiming) != 0) {
        return -1;
    }
    // Only the staged width and height are locked, starting at the work surface's origin.
    const dd::Rect lockArea{0, 0, static_cast<int>(width), static_cast<int>(height)};
    dd::LockedRect workPixels{};
    if (const dd::Result result = work->Lock(&lockArea, &workPixels); result != dd::DD_OK) {
        AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction5 　作業用テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d").c_str(), result);
        return -1;
    }
    const PixelFormat workFormat = SurfacePixelFormat(*work);
    const int outcome = ForEachReadBackPiece(
        *graphic, x1, y1, source,
        [&](const ReadBackPiece& part) {
            // Clipped again to the staged block. Example: staged width 300, piece x 256, width 256
            // gives w = 44.
            const int w = std::min<int>(part.width, static_cast<int>(width) - part.x);
            const int h = std::min<int>(part.height, static_cast<int>(height) - part.y);
            if (w <= 0 || h <= 0) {
                return 0;
            }
            // The texture is locked over the piece's full size, not just the clipped part.
            const dd::Rect area{part.textureX, part.textureY, part.textureX + part.piece->width,
                                part.textureY + part.piece->height};
            dd::LockedRect texturePixels{};
            if (const dd::Result result = part.texture->Lock(&area, &texturePixels); result != dd::DD_OK) {
                AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction5 　転送先テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d").c_str(), result);
                return -1;
            }
            const PixelFormat textureFormat = SurfacePixelFormat(*part.texture);
            // The work rectangle is in graphic coordinates, which match work coordinates because
            // of the staging at (0, 0).
            const Rect from{part.x, part.y, part.x + w, part.y + h};
            // The piece's texture-key-to-alpha setting and transparent colour go to the converter
            // along with both formats and pitches.
            ConvertImageFormat(texturePixels.pixels, static_cast<std::int32_t>(texturePixels.pitch), &textureFormat,
                               workPixels.pixels, static_cast<std::int32_t>(workPixels.pitch), &workFormat, nullptr,
                               0, nullptr, 0, 0, &from, 0, TextureKeyToAlpha(*part.data),
                               part.data->transparentColour, 0, 0, 0, 0);
            // The texture is unlocked before its colour key is set again.
            part.texture->Unlock();
            ReapplyReadBackColourKey(part.surfaceData);
            return 0;
        },
        false);
    // The work surface is unlocked after the walk, also when a piece's lock failed and the walk
    // returned -1.
    work->Unlock();
    return outcome;
}
