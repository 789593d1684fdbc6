// The software road over software images.
#include "media/display/software_backend.h"

#include <algorithm>
#include <cmath>

#include "media/display/graphics_core_link.h"
#include "media/display/software_display.h"
#include "media/image/pixel_format.h"
#include "media/render/blit_kernel.h"
#include "media/render/blit_kernel_scaled.h"

namespace {

bool DisplayPathUp()
{
    const SoftwareDisplay& display = SoftwareDisplayState();
    // The display counts as up only when it has started and runs without DirectDraw.
    return display.started != 0 && display.noDirectDraw != 0;
}

bool SoftwareRoad()
{
    const SoftwareDisplay& display = SoftwareDisplayState();
    // The software road needs software rendering and a screen depth other than 8 bits.
    return display.softwareRender != 0 && display.screenDepth != 8;
}

// The guard every draw starts with: drawing suppressed or no display.
bool DrawRefused()
{
    const DrawState* state = LinkedDrawState();
    // A missing draw state counts as refused.
    return state == nullptr || state->drawingSuppressed != 0 || !DisplayPathUp();
}

Surface2D* Piece(ObjectHandle handle)
{
    return LinkedSurface2D(handle);
}

SurfaceData* DataOf(const Surface2D* piece)
{
    return piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
}

// Calls draw with the image a piece shows: its surface data's image, or a view of the piece's
// area of it (made only then: a software image record is large to set up).
template <typename Draw>
bool WithPieceImage(const Surface2D& piece, const SurfaceData& data, Draw draw)
{
    // Returns false without calling draw when the data is not a software image or has no pixels.
    // Callers turn that into -1.
    if (data.softwareImage == 0 || !MemImgHasPixels(&data.image)) {
        return false;
    }
    // A piece as large as its surface data draws from the image itself. For example, a 64x64 piece
    // of 64x64 data uses data.image directly, while a 32x32 piece gets a view at (piece.x,
    // piece.y).
    if (piece.width == data.width && piece.height == data.height) {
        draw(&data.image);
        return true;
    }
    // The view lives only for the duration of this call to draw.
    MEMIMG view;
    DeriveMemImg(&view, &data.image, piece.x, piece.y, piece.width, piece.height);
    draw(&view);
    return true;
}

MEMIMG* DrawTargetImage()
{
    const DrawState* state = LinkedDrawState();
    // When a mask applies and the mask hook exists, draws go to the mask image instead of the
    // display's target.
    if (state->maskApplies != 0 && CoreLink().maskImage != nullptr) {
        return CoreLink().maskImage();
    }
    return SoftwareDisplayState().targetImage;
}

GraphImage DescribeImage(const MEMIMG& image)
{
    GraphImage described{};
    // The format is the cached one for the image's layout, alpha flag and palette flag. The pixel
    // pointer is the image's own.
    described.format = *GetCachedPixelFormat(static_cast<std::uint32_t>(image.layout), image.alphaFlag, image.paletteFlag);
    described.width = image.width;
    described.height = image.height;
    described.pitch = image.pitch;
    described.pixels = image.pixels;
    return described;
}

}  // namespace

SoftDrawInputs SoftDrawInputsFromState(const DrawState& state)
{
    SoftDrawInputs inputs;
    inputs.blendMode = state.blendMode;
    inputs.blendParam = state.blendParam;
    inputs.brightColour = state.brightColour;
    inputs.drawArea = state.drawArea;
    // This is always 1 on this path.
    inputs.packedByteLoops = 1;
    return inputs;
}

int SetDrawTargetSoft(DrawTargetValue newTarget, DrawTargetValue /*oldTarget*/)
{
    SoftwareDisplay& display = SoftwareDisplayState();
    // The target is cleared first, so when -1 is returned the display has no target image.
    display.targetImage = nullptr;
    // For -4 and -2, the target is the software screen image for that value, with no second image.
    if (newTarget == -4 || newTarget == -2) {
        display.targetImage = SoftwareScreenImage(newTarget);
        display.secondImage = nullptr;
    } else {
        GraphicRecord* graphic = LinkedGraphic(newTarget);
        // Only a non-texture graphic with at least one piece can be a target. Its first piece's
        // surface data supplies the image, and that data's z image becomes the second image when
        // it has pixels.
        if (graphic == nullptr || graphic->flags.texture != 0 || graphic->pieceCount < 1) {
            return -1;
        }
        SurfaceData* data = DataOf(Piece(graphic->pieces[0]));
        if (data == nullptr || data->softwareImage == 0) {
            return -1;
        }
        display.targetImage = &data->image;
        display.secondImage = MemImgHasPixels(&data->zImage) ? &data->zImage : nullptr;
    }
    if (LinkedDrawState() != nullptr) {
        // Every successful target change resets this flag to 0.
        LinkedDrawState()->targetInVideoMemory = 0;
    }
    return 0;
}

int RenderGraphicSoft(double x, double y, GraphicRecord* graphic, int transparent, int integer)
{
    if (graphic == nullptr || graphic->pieceCount < 1) {
        return -1;
    }
    // Float positions are truncated toward zero; integer ones arrive exact.
    const int ix = integer == 1 ? static_cast<int>(x) : static_cast<int>(std::trunc(x));
    const int iy = integer == 1 ? static_cast<int>(y) : static_cast<int>(std::trunc(y));
    // Only the graphic's first piece is drawn.
    return RenderGraphicAtIntSoft(ix, iy, graphic->pieces[0], transparent);
}

int RenderGraphicAtIntSoft(int x, int y, ObjectHandle surface2D, int transparent)
{
    // The path of every sprite: the state is read once and the blend plane looked for only
    // when a blend graphic is set.
    const GraphicsCoreLink& link = CoreLink();
    const DrawState* state = link.state;
    const SoftwareDisplay& display = SoftwareDisplayState();
    // These are the same checks as DrawRefused and SoftwareRoad, read from one display reference.
    if (state == nullptr || state->drawingSuppressed != 0 || display.started == 0 || display.noDirectDraw == 0) {
        return -1;
    }
    Surface2D* piece = Piece(surface2D);
    SurfaceData* data = DataOf(piece);
    // A handle that resolves no piece leaves data null, which gives -1 here.
    if (data == nullptr || display.softwareRender == 0 || display.screenDepth == 8) {
        return -1;
    }
    MEMIMG* target = state->maskApplies != 0 && link.maskImage != nullptr ? link.maskImage() : display.targetImage;
    if (target == nullptr) {
        return -1;
    }
    // A blendGraphic of -1 means there is no blend plane, so the lookup is skipped.
    const MEMIMG* plane = state->blendGraphic == -1 ? nullptr : GetBlendGraphicMemImg();
    const SoftDrawInputs inputs = SoftDrawInputsFromState(*state);
    const bool drawn = WithPieceImage(*piece, *data, [&](const MEMIMG* source) {
        BlitSoftImage(target, source, x, y, transparent, plane, inputs);
    });
    return drawn ? 0 : -1;
}

int RenderStretchedSoftImage(double x1, double y1, double x2, double y2, GraphicRecord* graphic, int transparent,
                             int integer, ObjectHandle surface2D)
{
    if (DrawRefused()) {
        return -1;
    }
    // With a graphic, its first piece is used (or -1 when it has none) and surface2D is ignored.
    // Without a graphic, surface2D names the piece.
    Surface2D* piece = Piece(graphic != nullptr ? (graphic->pieceCount > 0 ? graphic->pieces[0] : -1) : surface2D);
    SurfaceData* data = DataOf(piece);
    if (data == nullptr || !SoftwareRoad()) {
        return -1;
    }
    MEMIMG* target = DrawTargetImage();
    if (target == nullptr) {
        return -1;
    }
    auto corner = [integer](double v) { return integer == 1 ? static_cast<std::int32_t>(v) : static_cast<std::int32_t>(std::trunc(v)); };
    // Unordered on purpose: corners given right to left or bottom to top mirror the image.
    const Rect destination{corner(x1), corner(y1), corner(x2), corner(y2)};
    const bool drawn = WithPieceImage(*piece, *data, [&](const MEMIMG* source) {
        // The blend plane is looked up on every call; it is null when no blend graphic is set.
        BlitSoftImageScaled(target, source, &destination, transparent, GetBlendGraphicMemImg(),
                            SoftDrawInputsFromState(*LinkedDrawState()));
    });
    return drawn ? 0 : -1;
}

int ClearDrawTargetSoft()
{
    if (DrawRefused() || !SoftwareRoad()) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    MEMIMG* target = SoftwareDisplayState().targetImage;
    if (target == nullptr) {
        return -1;
    }
    // Black is packed in the target's own format with alpha 255.
    const std::uint32_t black = PackColourToPixel(target->format, 0, 0, 0, 255);
    // Screen targets are cleared whole.
    if (state.drawTarget == -4 || state.drawTarget == -2) {
        FillMemImgRect(target, nullptr, black);
    } else {
        // A graphic is cleared inside the draw area, as every flat fill is clipped.
        FillMemImgRect(target, &state.drawArea, black);
    }
    if (SoftwareDisplayState().secondImage != nullptr) {
        // The second image is filled with 65535 over its whole area, whatever the draw area is.
        FillMemImgRect(SoftwareDisplayState().secondImage, nullptr, 65535);
    }
    return 0;
}

int CaptureDrawTargetSoft(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int /*flag*/)
{
    if (!DisplayPathUp() || graphic == nullptr || !SoftwareRoad()) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    // The differences use 64-bit arithmetic so x2 - x1 cannot overflow. For example, x1 = 10 and
    // x2 = 42 give width 32, which must equal the graphic's width.
    const std::int64_t width = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t height = static_cast<std::int64_t>(y2) - y1;
    // The rectangle must lie inside the target and match the graphic's size exactly, because the
    // copy does not scale.
    if (width <= 0 || height <= 0 || width != graphic->width || height != graphic->height || x1 < 0 || y1 < 0 ||
        x2 > state.targetWidth || y2 > state.targetHeight || graphic->pieceCount < 1) {
        return -1;
    }
    Surface2D* piece = Piece(graphic->pieces[0]);
    SurfaceData* data = DataOf(piece);
    MEMIMG* target = SoftwareDisplayState().targetImage;
    if (data == nullptr || data->softwareImage == 0 || target == nullptr) {
        return -1;
    }
    const Rect source{x1, y1, x2, y2};
    // Into the graphic's own rectangle of its surface data, which a derived graphic shares.
    ConvertMemImgToMemImg(&data->image, target, &source, piece->x, piece->y);
    return 0;
}

int BeginMaskedDrawForTargetSoft(Rect area)
{
    MEMIMG* target = SoftwareDisplayState().targetImage;
    if (target != nullptr && CoreLink().beginMaskedDraw != nullptr) {
        const GraphImage described = DescribeImage(*target);
        // The target is described as a GraphImage for the hook. The function returns 0 whether or
        // not the hook exists.
        CoreLink().beginMaskedDraw(area, &described);
    }
    return 0;
}

int EndMaskedDrawForTargetSoft(Rect area)
{
    MEMIMG* target = SoftwareDisplayState().targetImage;
    if (target != nullptr && CoreLink().endMaskedDraw != nullptr) {
        GraphImage described = DescribeImage(*target);
        CoreLink().endMaskedDraw(area, &described);
    }
    return 0;
}

const MEMIMG* GetBlendGraphicMemImg()
{
    // Returns null when there is no state or no graphics table.
    if (LinkedDrawState() == nullptr || CoreLink().graphics == nullptr) {
        return nullptr;
    }
    const DrawState& state = *LinkedDrawState();
    if (state.blendGraphic == -1) {
        return nullptr;
    }
    const GraphicRecord* graphic = LinkedGraphic(state.blendGraphic);
    // A blend plane follows the same rules as a draw target: no textures, and at least one
    // software-image piece.
    if (graphic == nullptr || graphic->flags.texture != 0 || graphic->pieceCount < 1) {
        return nullptr;
    }
    const SurfaceData* data = DataOf(Piece(graphic->pieces[0]));
    if (data == nullptr || data->softwareImage == 0 || !MemImgHasPixels(&data->image)) {
        return nullptr;
    }
    return &data->image;
}

int DeleteGraphicSurfacesSoft(GraphicRecord* graphic)
{
    if (!DisplayPathUp() || graphic == nullptr) {
        return -1;
    }
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        if (CoreLink().deleteSurface2D != nullptr) {
            CoreLink().deleteSurface2D(graphic->pieces[i]);
        }
    }
    return 0;
}

int BltImageToSurface2D(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                        ObjectHandle surface2D)
{
    // This transfer handles software images only. Any other surface data gives -1.
    if (!DisplayPathUp()) {
        return -1;
    }
    if (LinkedDrawState()->drawingSuppressed != 0) {
        return 0;
    }
    SurfaceData* data = DataOf(Piece(surface2D));
    if (data == nullptr || data->softwareImage == 0 || image == nullptr || !MemImgHasPixels(&data->image)) {
        return -1;
    }
    ConvertGraphImageToMemImg(image, alpha, &data->image, source.left, source.top, source.right - source.left,
                              source.bottom - source.top, x, y, 1);
    if (data->image.paletteFlag != 0) {
        const PixelFormat* standard = GetCachedPixelFormat(data->flags.colourBitDepth == 16 ? kFormatRgb565 : kFormatXrgb8888,
                                                           data->flags.alphaChannel, 0);
        const std::uint32_t key = LinkedDrawState()->transparentColour;
        const std::uint32_t packed = PackColourToPixel(standard, static_cast<std::uint8_t>(key >> 16),
                                                       static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 255);
        const bool wide = data->image.layout == kLayoutXrgb8888;
        std::uint32_t index = 0;
        // The first palette entry equal to the packed transparent colour becomes the index, or 0
        // when none matches.
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t entry = wide ? LoadPixel32(data->image.palette + 4 * i) : LoadPixel16(data->image.palette + 2 * i);
            if (wide ? (entry & 0xFFFFFF) == (packed & 0xFFFFFF) : (entry & 0xFFFF) == (packed & 0xFFFF)) {
                index = static_cast<std::uint32_t>(i);
                break;
            }
        }
        data->image.transparentColour = index;
    }
    return 0;
}

int BltImageToGraphicSurfacesSoft(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                                  GraphicRecord* graphic)
{
    if (!DisplayPathUp() || graphic == nullptr) {
        return -1;
    }
    // Sizes use 64-bit arithmetic so right minus left cannot overflow.
    const std::int64_t sourceWidth = static_cast<std::int64_t>(source.right) - source.left;
    const std::int64_t sourceHeight = static_cast<std::int64_t>(source.bottom) - source.top;
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    // A graphic of one 2D surface is one piece covering the whole graphic at (0, 0).
    for (int i = 0; i < count; ++i) {
        Surface2D* piece = Piece(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        // Each piece is taken at (0, 0) of the graphic with its own width and height.
        const std::int64_t px = 0, py = 0, pw = piece->width, ph = piece->height;
        if (x >= px + pw || y >= py + ph || x + sourceWidth <= px || y + sourceHeight <= py) {
            continue;
        }
        std::int64_t left = source.left, top = source.top, offsetX = x - px, offsetY = y - py;
        // When the placement starts before the piece, the source start moves in by the overhang.
        // For example, x = -5 gives left += 5 and offsetX = 0.
        if (x < px) {
            left += px - x;
            offsetX = 0;
        }
        if (y < py) {
            top += py - y;
            offsetY = 0;
        }
        // Continuing x = -5 with source {0, 0, 100, h} and a piece 64 wide: left is 5, and width
        // is min(95, 64) = 64.
        const std::int64_t width = std::min(source.right - left, pw - offsetX);
        const std::int64_t height = std::min(source.bottom - top, ph - offsetY);
        if (width <= 0 || height <= 0) {
            continue;
        }
        const Rect part{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
        // The offsets are added to the piece's place in its surface data.
        if (BltImageToSurface2D(image, alpha, part, static_cast<int>(piece->x + offsetX),
                                static_cast<int>(piece->y + offsetY), graphic->pieces[i]) == -1) {
            return -1;
        }
    }
    return 0;
}

int LoadImageToGraphicSurfacesSoft(const GraphImage* image, const GraphImage* alpha, int x, int y,
                                   GraphicRecord* graphic)
{
    if (!DisplayPathUp() || graphic == nullptr) {
        return -1;
    }
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        Surface2D* piece = Piece(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        // The image from (x, y) at the piece's size goes to the piece's place. A failure stops the
        // loop with earlier pieces written.
        const Rect source{x, y, x + piece->width, y + piece->height};
        if (BltImageToSurface2D(image, alpha, source, piece->x, piece->y, graphic->pieces[i]) == -1) {
            return -1;
        }
    }
    return 0;
}
