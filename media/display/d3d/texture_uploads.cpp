// Image uploads into texture pieces, fills and restores.
#include "media/display/d3d/texture_uploads.h"

#include <algorithm>
#include <cstring>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/core/piece_overlap.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/direct3d_state.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/display/d3d/texture_surfaces.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/text/sjis_text.h"

namespace dd = platform::ddraw;

namespace {

bool Direct3DUp()
{
    return TheDirect3DState().direct3D != nullptr;
}

// A draw-state switch of 0 means fill, so 1 is returned.
int AlphaFillOption()
{
    return DrawStateFor3D().alphaFillSwitch == 0 ? 1 : 0;
}

// The piece's surface data with a texture surface, null when either is missing.
SurfaceData* PieceData(const Surface3DData* piece)
{
    // The piece's surface data is found through the graphics core's link and is then kept only if
    // it holds a texture surface.
    SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    return TextureSurfaceOf(data) != nullptr ? data : nullptr;
}

// One rectangle copy, cut so that the source stays inside both images and the destination
// inside the texture. False when nothing is left.
struct Transfer {
    // These are 64-bit so that sums and differences of 32-bit coordinates cannot overflow.
    std::int64_t sourceX, sourceY, destX, destY, width, height;
};
bool CutTransfer(Transfer& t, const GraphImage& image, const GraphImage* alpha, const dd::Surface& texture)
{
    // The source limit is the smaller of the image and the alpha image, so neither is read past
    // its edge.
    std::int64_t limitW = image.width, limitH = image.height;
    if (alpha != nullptr) {
        limitW = std::min<std::int64_t>(limitW, alpha->width);
        limitH = std::min<std::int64_t>(limitH, alpha->height);
    }
    auto cut = [](std::int64_t& source, std::int64_t& dest, std::int64_t& length, std::int64_t sourceEnd,
                  std::int64_t destEnd) {
        // Both starts move forward by whichever is more negative. Example: source -3, dest 5,
        // length 10 gives skip 3, so source 0, dest 8, length 7. With a texture 12 wide the length
        // becomes min(7, limit, 4) = 4.
        const std::int64_t skip = std::max<std::int64_t>({0, -source, -dest});
        source += skip;
        dest += skip;
        length -= skip;
        length = std::min({length, sourceEnd - source, destEnd - dest});
        return length > 0;
    };
    // X is cut before Y; an empty X range stops the check at once.
    return cut(t.sourceX, t.destX, t.width, limitW, texture.Width()) &&
           cut(t.sourceY, t.destY, t.height, limitH, texture.Height());
}

// An alpha-format texture written from an image without alpha and without filling keeps its
// alpha bits clear.
void ClearAlphaBits(std::uint8_t* pixels, std::int64_t pitch, const PixelFormat& format, std::int64_t width,
                    std::int64_t height)
{
    for (std::int64_t row = 0; row < height; ++row) {
        std::uint8_t* p = pixels + pitch * row;
        // Only 4-byte pixels are masked as 32-bit values; every other size is handled as 2 bytes.
        // memcpy reads pixels that may not be aligned.
        for (std::int64_t x = 0; x < width; ++x, p += format.bytesPerPixel) {
            if (format.bytesPerPixel == 4) {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                v &= ~format.maskA;
                std::memcpy(p, &v, 4);
            } else {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                v = static_cast<std::uint16_t>(v & ~format.maskA);
                std::memcpy(p, &v, 2);
            }
        }
    }
}

}  // namespace

int UploadToSurface3DData(const GraphImage* image, const GraphImage* alpha, const Rect& source, int tx, int ty,
                          ObjectHandle pieceHandle, int alphaFill)
{
    Direct3DState& state = TheDirect3DState();
    if (!Direct3DUp()) {
        return -1;
    }
    // Vertices queued so far are drawn before this texture's pixels change.
    if (CurrentDevice3D() != nullptr) {
        FlushVertexBatch(state.currentDevice);
    }
    SurfaceData* data = PieceData(LookupSurface3DData(pieceHandle));
    if (data == nullptr || image == nullptr || image->pixels == nullptr ||
        (alpha != nullptr && alpha->pixels == nullptr)) {
        return -1;
    }
    dd::Surface& texture = *TextureSurfaceOf(data);
    // The width and height are taken as right minus left and bottom minus top in 64 bits.
    Transfer t{source.left, source.top, tx, ty, std::int64_t{source.right} - source.left,
               std::int64_t{source.bottom} - source.top};
    if (!CutTransfer(t, *image, alpha, texture)) {
        // Nothing left after the cut counts as success, not failure.
        return 0;
    }
    const PixelFormat format = TextureSurfacePixelFormat(texture);
    const dd::Rect area{static_cast<int>(t.destX), static_cast<int>(t.destY), static_cast<int>(t.destX + t.width),
                        static_cast<int>(t.destY + t.height)};

    // The texture itself, or a temporary one the device loads from.
    dd::Surface* temporary = nullptr;
    dd::LockedRect locked;
    std::int64_t atX = 0, atY = 0;
    // Locking `area` makes locked.pixels point at the area's top-left, so atX and atY stay 0. When
    // the lock fails, a whole-size system-memory copy is locked instead and written at the
    // destination offset.
    if (texture.Lock(&area, &locked) != dd::DD_OK) {
        dd::DirectDraw* directDraw = GetDirectDrawObject();
        dd::SurfaceDesc desc;
        desc.caps = dd::kCapsSystemMemory | dd::kCapsTexture;
        desc.width = texture.Width();
        desc.height = texture.Height();
        desc.hasFormat = true;
        desc.format = texture.Format();
        if (directDraw == nullptr || directDraw->CreateSurface(desc, &temporary) != dd::DD_OK) {
            AddLogFormat("%s", SJIS_TEXT("テンポラリテクスチャサーフェスの作成に失敗しました").c_str());
            return -1;
        }
        if (temporary->Lock(nullptr, &locked) != dd::DD_OK) {
            // The temporary is released before returning, so a failed lock does not keep it.
            directDraw->ReleaseSurface(temporary);
            AddLogFormat("%s", SJIS_TEXT("テンポラリテクスチャサーフェスの作成に失敗しました").c_str());
            return -1;
        }
        atX = t.destX;
        atY = t.destY;
    }

    const int keyToAlpha = TextureKeyToAlpha(*data);
    const Rect from{static_cast<std::int32_t>(t.sourceX), static_cast<std::int32_t>(t.sourceY),
                    static_cast<std::int32_t>(t.sourceX + t.width), static_cast<std::int32_t>(t.sourceY + t.height)};
    // The converter writes the `from` rectangle at (atX, atY) of the locked memory. With
    // keyToAlpha it turns the transparent colour into alpha 0.
    ConvertImageFormat(locked.pixels, static_cast<std::int32_t>(locked.pitch), &format, image->pixels, image->pitch,
                       &image->format, alpha != nullptr ? alpha->pixels : nullptr, alpha != nullptr ? alpha->pitch : 0,
                       alpha != nullptr ? &alpha->format : nullptr, static_cast<std::int32_t>(atX),
                       static_cast<std::int32_t>(atY), &from, 0, keyToAlpha, data->transparentColour, 0, 0, 0, 0);
    const bool alphaSource = alpha != nullptr || image->format.maskA != 0;
    // Alpha bits are cleared only in an alpha format, when neither image has alpha, no fill was
    // asked for and the key does not set alpha.
    if (format.maskA != 0 && !alphaSource && alphaFill == 0 && keyToAlpha == 0) {
        ClearAlphaBits(locked.pixels + locked.pitch * atY + atX * format.bytesPerPixel, locked.pitch, format, t.width,
                       t.height);
    }

    if (temporary == nullptr) {
        texture.Unlock();
    } else {
        temporary->Unlock();
        // A lost texture is restored before the device loads into it.
        if (texture.IsLost() != dd::DD_OK) {
            texture.Restore();
        }
        const Device3DState* device = CurrentDevice3D();
        // Load copies `area` of the temporary to the same position in the texture.
        const bool loaded = device != nullptr && device->device != nullptr &&
                            device->device->Load(&texture, area.left, area.top, temporary, &area) ==
                                platform::gl3d::D3D_OK;
        // The temporary is released whether the load worked or not. DirectDraw was non-null when
        // it was made.
        GetDirectDrawObject()->ReleaseSurface(temporary);
        if (!loaded) {
            AddLogFormat(
                "%s",
                SJIS_TEXT("作業用テクスチャサーフェスから描画用テクスチャサーフェスへの画像転送に失敗しました").c_str());
            return -1;
        }
    }
    // The colour key is applied again after each upload; its result is ignored.
    ApplyTextureColourKey(data);
    return 0;
}

int UnlockSurface3DData(ObjectHandle pieceHandle)
{
    SurfaceData* data = PieceData(LookupSurface3DData(pieceHandle));
    if (data == nullptr) {
        return -1;
    }
    return TextureSurfaceOf(data)->Unlock() == dd::DD_OK ? 0 : -1;
}

int LoadImageToGraphicTextures(const GraphImage* image, const GraphImage* alpha, int x, int y, GraphicRecord* graphic)
{
    if (graphic == nullptr) {
        return -1;
    }
    const int fill = AlphaFillOption();
    // The piece count is clamped to 0..kMaxGraphicPieces, so a negative count uploads nothing.
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        // Only the far edges are checked. For example x = INT32_MAX - 10 with a piece 64 wide at 0
        // gives -1 before any Rect is built.
        const std::int64_t left = std::int64_t{x} + piece->x, top = std::int64_t{y} + piece->y;
        if (left + piece->width > INT32_MAX || top + piece->height > INT32_MAX) {
            return -1;
        }
        const Rect source{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                          static_cast<std::int32_t>(left + piece->width), static_cast<std::int32_t>(top + piece->height)};
        // The loop stops at the first failed piece; pieces already done keep their new pixels.
        if (UploadToSurface3DData(image, alpha, source, piece->textureX, piece->textureY, graphic->pieces[i], fill) ==
            -1) {
            return -1;
        }
    }
    return 0;
}

int BltImageToGraphicTextures(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                              GraphicRecord* graphic)
{
    if (graphic == nullptr) {
        return -1;
    }
    const int fill = AlphaFillOption();
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        PieceOverlap overlap;
        // Pieces the rectangle misses are skipped. For a piece it hits, the overlap gives the part
        // of the source and its offset inside the piece.
        if (!OverlapWithPiece(source, x, y, piece->x, piece->y, piece->width, piece->height, &overlap)) {
            continue;
        }
        if (UploadToSurface3DData(image, alpha, overlap.part, piece->textureX + overlap.offsetX,
                                  piece->textureY + overlap.offsetY, graphic->pieces[i], fill) == -1) {
            return -1;
        }
    }
    return 0;
}

int MovieFrameToTextures(const MovieFrameView& view, GraphicRecord* graphic)
{
    const GraphImage* frame = graphic != nullptr && view.frame != nullptr ? MovieFramePixels(view) : nullptr;
    if (frame == nullptr) {
        return 0;
    }
    GraphImage colour = *frame;
    GraphImage lower{};
    const GraphImage* alpha = nullptr;
    if (view.alphaBelow != 0) {
        // With alpha below, a 256-row frame gives 128 colour rows, and the alpha rows start
        // pitch*128 bytes in. An odd height loses its last row.
        colour.height = frame->height / 2;
        lower = colour;
        if (lower.pixels != nullptr) {
            lower.pixels += static_cast<std::int64_t>(frame->pitch) * colour.height;
        }
        alpha = &lower;
    }
    const int fill = AlphaFillOption();
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        if (piece == nullptr) {
            // Missing pieces and failed uploads are passed over, so this always returns 0.
            continue;
        }
        // Movie uploads use the piece's source position, not its x and y.
        const Rect source{piece->sourceX, piece->sourceY, piece->sourceX + piece->width,
                          piece->sourceY + piece->height};
        UploadToSurface3DData(&colour, alpha, source, piece->textureX, piece->textureY, graphic->pieces[i], fill);
    }
    return 0;
}

int FillGraphicTextures(GraphicRecord* graphic, int red, int green, int blue, int alpha)
{
    if (!Direct3DUp() || graphic == nullptr) {
        return -1;
    }
    // While 3D drawing is suspended nothing is filled, yet 0 is returned.
    if (TheDirect3DState().drawingSuspended != 0) {
        return 0;
    }
    FlushCurrentVertexBatch();
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        // A piece without a texture makes the fill return -1, which is ignored here.
        FillTextureSurface(PieceData(piece), red, green, blue, alpha);
    }
    return 0;
}

int RestoreLostGraphicTextures(GraphicRecord* graphic)
{
    if (!Direct3DUp() || graphic == nullptr) {
        return -1;
    }
    int result = 0;
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        // Every lost piece is restored, even after one was found. The -1 tells the caller that
        // pixels must be loaded again.
        if (RestoreLostTextureSurface(PieceData(piece)) == 1) {
            result = -1;
        }
    }
    return result;
}

int RestoreAllLostTextures()
{
    if (!Direct3DUp()) {
        return -1;
    }
    SlotTable<Surface3DData>& table = Surface3DTable();
    // Every used slot of the piece table is walked, whatever graphic owns it, and each result is
    // ignored.
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        if (const Surface3DData* piece = table.At(slot)) {
            RestoreLostTextureSurface(PieceData(piece));
        }
    }
    return 0;
}
