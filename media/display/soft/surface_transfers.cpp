// Image transfers into 2D-surface pieces.
#include "media/display/soft/surface_transfers.h"

#include <algorithm>

#include "media/core/log.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/core/piece_overlap.h"
#include "media/display/soft/draw_road.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_surface.h"
#include "platform/text/sjis_text.h"

namespace {

// The palette entry equal to the transparent colour becomes the image's transparent index.
void ChooseTransparentIndex(SurfaceData& data, std::uint32_t key)
{
    // The palette entries are compared in a standard packing: RGB565 when the data's colour depth
    // is 16, XRGB8888 otherwise, using the data's alpha flag.
    const PixelFormat* standard =
        GetCachedPixelFormat(data.flags.colourBitDepth == 16 ? kFormatRgb565 : kFormatXrgb8888, data.flags.alphaChannel, 0);
    // Bytes 2, 1 and 0 of the key become the three colour channels, with alpha 255. For example,
    // key 0x123456 gives channel bytes 0x12, 0x34 and 0x56.
    const std::uint32_t packed = PackColourToPixel(standard, static_cast<std::uint8_t>(key >> 16),
                                                   static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 255);
    // Palette entries are 4 bytes each in an XRGB8888 image and 2 bytes otherwise. All 256 entries
    // are scanned either way.
    const bool wide = data.image.layout == kLayoutXrgb8888;
    // When no entry matches, the index stays 0.
    std::uint32_t index = 0;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t entry = wide ? LoadPixel32(data.image.palette + 4 * i) : LoadPixel16(data.image.palette + 2 * i);
        // Only the low 24 or low 16 bits are compared, so an entry's top byte cannot prevent a
        // match.
        if (wide ? (entry & 0xFFFFFF) == (packed & 0xFFFFFF) : (entry & 0xFFFF) == (packed & 0xFFFF)) {
            index = static_cast<std::uint32_t>(i);
            break;
        }
    }
    // The load built the transparent runs against the index it found; another index makes
    // other pixels transparent.
    if (data.image.transparentColour != index) {
        MarkMemImgPixelsChanged(&data.image);
    }
    data.image.transparentColour = index;
}

// The source rectangle held inside the image: a transfer never reads outside it.
bool InsideImage(const GraphImage& image, const Rect& source)
{
    // Right and bottom are exclusive, so an empty or inverted rectangle fails, and so does an
    // image with no pixels. For example, {0, 0, 32, 32} passes on a 32x32 image, while {0, 0, 33,
    // 32} fails.
    return source.left >= 0 && source.top >= 0 && source.left < source.right && source.top < source.bottom &&
           source.right <= image.width && source.bottom <= image.height && image.pixels != nullptr;
}

}  // namespace

int BltImageToSurface2D(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                        ObjectHandle surface2D)
{
    const DrawState* state = LinkedDrawState();
    if (!DrawDisplayUp() || state == nullptr) {
        return -1;
    }
    // While drawing is suppressed, the call succeeds without transferring anything.
    if (state->drawingSuppressed != 0) {
        return 0;
    }
    const Surface2D* piece = LinkedSurface2D(surface2D);
    SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    // A handle that names no piece, a piece whose surface data does not resolve, or a null image
    // gives -1 before anything is written.
    if (data == nullptr || image == nullptr) {
        return -1;
    }
    if (data->softwareImage != 0) {
        if (!MemImgHasPixels(&data->image)) {
            return -1;
        }
        // Software-image data is converted straight into its image at (x, y), with the source
        // passed as left, top, width and height.
        ConvertGraphImageToMemImg(image, alpha, &data->image, source.left, source.top, source.right - source.left,
                                  source.bottom - source.top, x, y, 1);
        // Only palette images get a transparent index, and it is chosen again after every transfer
        // from the draw state's current transparent colour.
        if (data->image.paletteFlag != 0) {
            ChooseTransparentIndex(*data, state->transparentColour);
        }
        return 0;
    }
    auto* surface = static_cast<platform::ddraw::Surface*>(data->surface);
    if (surface == nullptr || !InsideImage(*image, source)) {
        return -1;
    }
    const int width = source.right - source.left, height = source.bottom - source.top;
    // The locked area is the source's size placed at (x, y), so a single conversion fills it pixel
    // for pixel.
    const platform::ddraw::Rect area{x, y, x + width, y + height};
    platform::ddraw::LockedRect locked{};
    if (surface->Lock(&area, &locked) != platform::ddraw::DD_OK) {
        // The failure is logged, and the logging call's result is returned.
        return OutputLogText(SJIS_TEXT("２Ｄサーフェスのロックに失敗しました"));
    }
    const PixelFormat& screen = TheDisplayState().screenFormat;
    // Only the `source` rectangle of the image is converted, from the image's format into the
    // screen format. The alpha image is not passed on this path.
    ConvertImageFormat(locked.pixels, static_cast<std::int32_t>(locked.pitch), &screen, image->pixels, image->pitch,
                       &image->format, nullptr, 0, nullptr, 0, 0, &source, 0, 0, 0, 0, 0, 0, 0);
    surface->Unlock();
    // The surface's colour key follows its transparent colour again.
    const std::uint32_t key = data->transparentColour;
    // The key comes from the surface data's own transparent colour, packed in the screen format,
    // not from the draw state's colour used for palette images.
    surface->SetColourKey(PackColourToPixel(&screen, static_cast<std::uint8_t>(key >> 16),
                                            static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 255));
    return 0;
}

int BltImageToSurface2DHandle(const GraphImage* image, const GraphImage* alpha, int x, int y, ObjectHandle surface2D)
{
    const Surface2D* piece = LinkedSurface2D(surface2D);
    if (piece == nullptr) {
        return -1;
    }
    // The rectangle starts at the image's (x, y) and has the piece's size. It lands at the piece's
    // place in its surface data, so pieces that share one surface data each fill their own area.
    const Rect source{x, y, x + piece->width, y + piece->height};
    return BltImageToSurface2D(image, alpha, source, piece->x, piece->y, surface2D);
}

int BltImageToGraphicSurfaces(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                              GraphicRecord* graphic)
{
    if (!DrawDisplayUp() || graphic == nullptr) {
        return -1;
    }
    // The count is held to 0..kMaxGraphicPieces, so a bad count can neither read past the pieces
    // array nor make the loop run negative.
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    // A graphic of one 2D surface is one piece covering the whole graphic at (0, 0).
    for (int i = 0; i < count; ++i) {
        Surface2D* piece = LinkedSurface2D(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        PieceOverlap overlap;
        // Pieces that the placed rectangle misses are skipped. The overlap's part and offsets
        // place the cut rectangle inside the piece.
        if (!OverlapWithPiece(source, x, y, 0, 0, piece->width, piece->height, &overlap)) {
            continue;
        }
        if (BltImageToSurface2D(image, alpha, overlap.part, piece->x + overlap.offsetX, piece->y + overlap.offsetY,
                                graphic->pieces[i]) == -1) {
            // The first failing piece ends the loop, and pieces already written keep their new
            // pixels.
            return -1;
        }
    }
    return 0;
}

int LoadImageToGraphicSurfaces(const GraphImage* image, const GraphImage* alpha, int x, int y, GraphicRecord* graphic)
{
    if (!DrawDisplayUp() || graphic == nullptr) {
        return -1;
    }
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        // Each piece takes the image from (x, y) at its own size. A failure stops the loop, and
        // earlier pieces stay written.
        if (BltImageToSurface2DHandle(image, alpha, x, y, graphic->pieces[i]) == -1) {
            return -1;
        }
    }
    return 0;
}

int DeleteGraphicSurfaces(GraphicRecord* graphic)
{
    if (!DrawDisplayUp() || graphic == nullptr) {
        return -1;
    }
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        // The hook is checked for each piece. Without it nothing is deleted, yet the call still
        // returns 0.
        if (CoreLink().deleteSurface2D != nullptr) {
            CoreLink().deleteSurface2D(graphic->pieces[i]);
        }
    }
    return 0;
}
