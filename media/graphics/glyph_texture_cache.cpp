// The glyph cache in a texture graphic: geometry, formats, the cache graphics and the texels.
#include "media/graphics/glyph_texture_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/core/tracked_memory.h"
#include "media/display/core/display_state.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"

namespace {

// Each cache texture starts 512 texels square and grows only by doubling one side, so both sides
// stay powers of two.
constexpr int kStartSide = 512;
// Doubling stops once this many cells fit, or when the next doubling would pass kLargestSide.
constexpr int kLeastGlyphs = 10;
// No texture side is doubled past this; a cell that leaves no room in it has no texture cache.
constexpr int kLargestSide = 8192;
// Coverage runs from 0 to 16. A set bitmap pixel is 16, a gray level above 16 is clamped to it,
// and GlyphTexel turns 16 into full alpha.
constexpr int kFullLevel = 16;

// A null format from the lookup counts as not offered; otherwise the depth must be 16 and the
// alpha mask must match exactly.
bool IsFormat(const PixelFormat* format, std::uint32_t alphaMask)
{
    return format != nullptr && format->depth == 16 && format->maskA == alphaMask;
}

// Every glyph texel has all colour bits set, so it is white and only its alpha carries the glyph.
std::uint32_t ColourMasks(const PixelFormat& format)
{
    return format.maskR | format.maskG | format.maskB;
}

// The levels of one glyph (left half) and its edge (right half) before they become texels.
class LevelPlane {
public:
    // An edged plane is two cells wide, with glyph levels in the left half and edge levels in the
    // right. Every level starts at 0, which is empty.
    LevelPlane(int halfWidth, int height, bool edged)
        : half_(halfWidth), width_(edged ? halfWidth * 2 : halfWidth), height_(height)
    {
        levels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    }
    // Bounds are checked against one half only, so neither a glyph pixel nor an edge pixel can
    // spill into the other half.
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < half_ && y < height_; }
    std::uint8_t& Glyph(int x, int y) { return levels_[static_cast<std::size_t>(y) * width_ + x]; }
    std::uint8_t& Edge(int x, int y) { return levels_[static_cast<std::size_t>(y) * width_ + half_ + x]; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int At(int x, int y) const { return levels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    int half_, width_, height_;
    std::vector<std::uint8_t> levels_;
};

// Bitmap rows pack eight pixels per byte with the leftmost in the top bit: x = 10 reads bit 5 of
// byte 1 and yields 16 or 0.
int GlyphLevel(const platform::GlyphImage& glyph, int format, int x, int y)
{
    const std::uint8_t* row = glyph.bits.data() + static_cast<std::size_t>(y) * glyph.pitch;
    if (format == platform::kGlyphBitmap) {
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? kFullLevel : 0;
    }
    return std::min<int>(row[x], kFullLevel);
}

// Spreads a glyph pixel of level g at (cx, cy) over the edge half: a plain edge takes full
// texels, an anti-aliased one joins coverages.
void SpreadEdge(LevelPlane& plane, int edge, int cx, int cy, int g, bool antialiased)
{
    for (int dy = -edge; dy <= edge; ++dy) {
        for (int dx = -edge; dx <= edge; ++dx) {
            if (!EdgeCovers(edge, dx, dy) || !plane.Inside(cx + dx, cy + dy)) {
                continue;
            }
            std::uint8_t& n = plane.Edge(cx + dx, cy + dy);
            // The anti-aliased join is 1 - (1 - n)(1 - g) in sixteenths. For n = 0, g = 8 it gives
            // (256 - 128) / 16 = 8; for n = 8, g = 8 it gives (256 - 64) / 16 = 12. Overlapping
            // edges only grow toward 16.
            n = antialiased ? static_cast<std::uint8_t>((256 - (kFullLevel - n) * (kFullLevel - g)) / kFullLevel)
                            : static_cast<std::uint8_t>(kFullLevel);
        }
    }
}

}  // namespace

bool TextureCacheFormatsOffered()
{
    // The anti-aliased format needs the 4-bit alpha mask 0xF000 and the plain one the 1-bit mask
    // 0x8000; both must be present.
    return IsFormat(TextureCacheFormat(kFontAntialias), 0xF000) && IsFormat(TextureCacheFormat(0), 0x8000);
}

const PixelFormat* TextureCacheFormat(int fontType)
{
    return (fontType & kFontAntialias) != 0 ? GetTextureFormatByFlags(1, 0, 0, 0) : GetTextureFormatByFlags(0, 1, 0, 0);
}

bool SetTextureCacheGeometry(FontRecord* record)
{
    const int cell = record->cellSize;
    if (cell <= 0) {
        return false;
    }
    int width = kStartSide, height = kStartSide;
    // Integer division counts whole cells only: a cell of 200 fits 2 x 2 = 4 cells in 512 x 512.
    int capacity = (width / cell) * (height / cell);
    while (capacity < kLeastGlyphs) {
        // The smaller side is doubled, width first on a tie. For a cell of 200, width goes to
        // 1024, which gives 5 x 2 = 10 and ends the loop.
        int& side = width <= height ? width : height;
        // A cell of 600 reaches 18 cells at 4096 x 2048. A cell larger than 8192 never fits, so
        // the loop stops with capacity 0 and the geometry is refused.
        if (side * 2 > kLargestSide) {
            break;
        }
        side *= 2;
        capacity = (height / cell) * (width / cell);
    }
    if (capacity < 1) {
        return false;
    }
    record->capacity = std::min(capacity, kMaxGlyphCapacity);
    record->cacheWidth = width;
    record->cacheHeight = height;
    // Cells fill one column top to bottom before the next column starts, and SlotCellPosition
    // divides by this row count.
    record->cacheRows = height / cell;
    return true;
}

int AllocateGlyphBuffer(FontRecord* record)
{
    const bool edged = (record->type & kFontEdge) != 0;
    const PixelFormat* format = TextureCacheFormat(record->type);
    if (format == nullptr || format->depth != 16) {
        return -1;
    }
    record->textureFormat = *format;
    // Edged glyphs are composed side by side in two cell-wide halves with 2 * edgeSize extra rows.
    // The pitch is two bytes per 16-bit texel.
    record->glyphBufferWidth = record->cellSize * (edged ? 2 : 1);
    record->glyphBufferHeight = record->cellSize + (edged ? record->edgeSize * 2 : 0);
    record->glyphBufferPitch = record->glyphBufferWidth * 2;
    // Any earlier buffer is released before the new one replaces it, so a call after a size change
    // does not keep the old buffer.
    FreeTracked(record->glyphBuffer);
    record->glyphBuffer = static_cast<std::uint8_t*>(AllocTrackedZeroed(
        static_cast<std::size_t>(record->glyphBufferPitch) * record->glyphBufferHeight, __FILE__, __LINE__));
    return record->glyphBuffer != nullptr ? 0 : -1;
}

int CreateTextureCacheGraphics(FontRecord* record)
{
    DeleteTextureCacheGraphics(record);
    const bool edged = (record->type & kFontEdge) != 0;
    const int alpha = (record->type & kFontAntialias) != 0 ? 1 : 0;
    DrawState& state = TheDrawState();
    // These four draw-state fields steer how AddGraphicRecord sets the new graphic's flags. They
    // are saved here and restored below whether or not creation succeeds.
    const std::int32_t savedAlpha = state.defaultAlpha, savedAlphaTest = state.alphaTestDefault;
    const std::int32_t savedDepth = state.requestedColourDepth, savedTextures = state.textureGraphics;
    state.defaultAlpha = alpha;
    // Alpha test is turned on only for the 1-bit-alpha format of a plain font.
    state.alphaTestDefault = alpha != 0 ? 0 : 1;
    state.requestedColourDepth = 16;
    if (!GraphicsPathUp()) {
        SetNoDirect3DOption(0);
    }
    // AddGraphicRecord makes a texture graphic only while texture graphics are on, so this must be
    // set before CreateGraphic.
    state.textureGraphics = 1;
    const GraphicHandle graphic = CreateGraphic(record->cacheWidth * (edged ? 2 : 1), record->cacheHeight, 1, alpha, 0);
    GraphicHandle edge = -1;
    if (graphic != -1 && edged) {
        // The edge graphic is the right half of the double-width cache graphic, starting at x =
        // cacheWidth.
        edge = DeriveGraphicImpl(record->cacheWidth, 0, record->cacheWidth, record->cacheHeight, graphic);
    }
    state.defaultAlpha = savedAlpha;
    state.alphaTestDefault = savedAlphaTest;
    state.requestedColourDepth = savedDepth;
    SetTextureGraphicsImpl(savedTextures);
    // A failed derive also deletes the main graphic. The record keeps -1 in both handles from the
    // delete at the top, so nothing is left half made.
    if (graphic == -1 || (edged && edge == -1)) {
        if (graphic != -1) {
            DeleteGraphicImpl(graphic, 0);
        }
        return -1;
    }
    record->cacheGraphic = graphic;
    record->edgeCacheGraphic = edge;
    // The registered flag is cleared now, and DeleteGraphicImpl sets it to 1 when the cache
    // graphic is deleted.
    SetGraphicLostFlagPointer(graphic, &record->cacheGraphicLost);
    // White with alpha 0 is the same texel GlyphTexel(format, 0) gives the empty parts of the
    // buffer.
    FillGraphic(graphic, 255, 255, 255, 0);
    return 0;
}

void DeleteTextureCacheGraphics(FontRecord* record)
{
    if (record->cacheGraphic >= 0) {
        // The cache's own deletion is no loss to report back to it.
        SetGraphicLostFlagPointer(record->cacheGraphic, nullptr);
        DeleteGraphicImpl(record->cacheGraphic, 0);
        // The edge graphic is only looked at together with a valid cache graphic, since it is only
        // ever derived from one.
        if (record->edgeCacheGraphic >= 0) {
            DeleteGraphicImpl(record->edgeCacheGraphic, 0);
        }
    }
    record->cacheGraphic = -1;
    record->edgeCacheGraphic = -1;
}

std::uint16_t GlyphTexel(const PixelFormat& format, int level)
{
    std::uint32_t texel = ColourMasks(format);
    if (level > 0) {
        // The shift puts level 16 one bit above the alpha field, so subtracting 1 fills the field.
        // With a 4-bit field at bit 12, level 16 gives 0x10000 - 1, alpha 15; level 8 gives 0x8000
        // - 1, alpha 7.
        const int shift = format.locationA + format.widthA - 4;
        const std::uint32_t scaled = shift >= 0 ? static_cast<std::uint32_t>(level) << shift
                                                : static_cast<std::uint32_t>(level) >> -shift;
        texel |= scaled - 1;
    }
    // The mask drops the bit carried above the alpha field and keeps every colour bit set; level 0
    // keeps alpha 0.
    return static_cast<std::uint16_t>(texel & (ColourMasks(format) | format.maskA));
}

void SlotCellPosition(const FontRecord& record, const GlyphSlot& slot, int* x, int* y)
{
    // Slots run down a column first: with 2 rows and a cell of 200, slot 3 is column 1, row 1,
    // pixel (200, 200). The max keeps the division valid when no rows are set.
    const int rows = std::max(record.cacheRows, 1);
    *x = slot.index / rows * record.cellSize;
    *y = slot.index % rows * record.cellSize;
}

void WriteGlyphTexels(FontRecord& record, const GlyphSlot& slot, const platform::GlyphImage& glyph)
{
    // Without a composition buffer or a cache graphic, nothing is written and the slot keeps
    // whatever it held.
    if (record.glyphBuffer == nullptr || record.cacheGraphic < 0) {
        return;
    }
    const bool edged = (record.type & kFontEdge) != 0;
    const bool antialiased = (record.type & kFontAntialias) != 0;
    const int format = antialiased ? platform::kGlyphGray : platform::kGlyphBitmap;
    const int cell = record.cellSize;
    // An edged glyph is shifted by the edge size so its edge on the top and left still lands
    // inside the cell.
    const int offset = edged ? record.edgeSize : 0;
    // Each half is one cell: what a glyph or its edge would put past it is cut off.
    LevelPlane plane(cell, std::min(cell, record.glyphBufferHeight), edged);
    for (int y = 0; y < glyph.blackBoxY; ++y) {
        for (int x = 0; x < glyph.blackBoxX; ++x) {
            const int g = GlyphLevel(glyph, format, x, y);
            // Empty pixels neither set a glyph level nor spread an edge.
            if (g <= 0) {
                continue;
            }
            const int cx = x + offset, cy = y + offset;
            if (plane.Inside(cx, cy)) {
                plane.Glyph(cx, cy) = static_cast<std::uint8_t>(g);
            }
            if (edged) {
                SpreadEdge(plane, record.edgeSize, cx, cy, g, antialiased);
            }
        }
    }
    // The whole buffer becomes texels: empty ones are white of alpha 0, as the cache was filled.
    const std::uint16_t empty = GlyphTexel(record.textureFormat, 0);
    // Every texel of the buffer is rewritten, so nothing from the previous glyph survives in it.
    // Rows below the plane's one cell stay empty.
    for (int y = 0; y < record.glyphBufferHeight; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(record.glyphBuffer + static_cast<std::size_t>(y) * record.glyphBufferPitch);
        for (int x = 0; x < record.glyphBufferWidth; ++x) {
            const bool inPlane = x < plane.Width() && y < plane.Height();
            row[x] = inPlane ? GlyphTexel(record.textureFormat, plane.At(x, y)) : empty;
        }
    }
    GraphImage image{};
    image.format = record.textureFormat;
    image.width = record.glyphBufferWidth;
    image.height = record.glyphBufferHeight;
    image.pitch = record.glyphBufferPitch;
    image.pixels = record.glyphBuffer;
    int cellX = 0, cellY = 0;
    SlotCellPosition(record, slot, &cellX, &cellY);
    if (!edged) {
        // A plain glyph copies the full cell of texels, empty ones included.
        BltImageToGraphic(&image, nullptr, Rect{0, 0, cell, cell}, cellX, cellY, "", 0, record.cacheGraphic);
        return;
    }
    // An edged glyph copies only its black box plus the edge on both sides, clipped to one cell: a
    // 10 x 12 box with edge 2 copies 14 x 16.
    const int width = std::min<int>(glyph.blackBoxX + offset * 2, cell);
    const int height = std::min<int>(glyph.blackBoxY + offset * 2, cell);
    if (width <= 0 || height <= 0) {
        return;
    }
    BltImageToGraphic(&image, nullptr, Rect{0, 0, width, height}, cellX, cellY, "", 0, record.cacheGraphic);
    // The edge half of the buffer goes to the same cell cacheWidth to the right, the region the
    // edge graphic was derived from.
    BltImageToGraphic(&image, nullptr, Rect{cell, 0, cell + width, height}, cellX + record.cacheWidth, cellY, "", 0,
                      record.cacheGraphic);
}
