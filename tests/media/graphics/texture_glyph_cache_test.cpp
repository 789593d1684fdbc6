// The glyph cache kept in a texture graphic: when a font takes it, its geometry, slot reuse, the
// texels of each font type and format, the edge graphic, and its fall-back to the memory cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "media/graphics/glyph_cache.h"
#include "media/graphics/glyph_texture_cache.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/text_drawing.h"
#include "tests/media/graphics/texture_text_support.h"

namespace graphics_test {
namespace {

// Adds nothing to the shared fixture, so each test here starts on the software display with both
// texture formats offered, until it calls Direct3D(true).
class TextureGlyphCacheTest : public TextureTextTest {};

TEST_F(TextureGlyphCacheTest, FontsTakeTheTextureCacheWhileTheDisplayDrawsWithDirect3D)
{
    ASSERT_TRUE(started_);
    struct Case {
        bool direct3D;
        int textures;
        bool formats;
        int textureCache;
    };
    // A font takes the texture cache only when the display draws with Direct3D, texture graphics
    // are enabled and both glyph formats are offered; turning off any one of the three leaves it
    // on the memory cache.
    const Case cases[] = {
        {true, 1, true, 1},
        {false, 1, true, 0},
        {true, 0, true, 0},
        {true, 1, false, 0},
    };
    for (const Case& c : cases) {
        Direct3D(c.direct3D);
        SetTextureGraphicsImpl(c.textures);
        OfferTextureFormats(c.formats);
        const FontRecord* record = LookupFont(Make(16, 2, -1));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->textureCache, c.textureCache) << c.direct3D << c.textures << c.formats;
        // The two caches exclude each other: a texture-cached font has a live cache graphic and no
        // cache memory, and a memory-cached one has the reverse.
        EXPECT_EQ(LookupGraphic(record->cacheGraphic) != nullptr, c.textureCache == 1);
        EXPECT_EQ(record->cacheMemory != nullptr, c.textureCache == 0);
    }
}

TEST_F(TextureGlyphCacheTest, TheGeometryDoublesFromFiveHundredTwelveUntilTenGlyphsFit)
{
    struct Case {
        int cell, width, height, capacity, rows;
    };
    // Each case traces the doubling, which widens first and then heightens: a 300 cell gives 1 x 1
    // at 512 x 512, 3 x 1 at 1024 x 512, 3 x 3 at 1024 x 1024 and 6 x 3 = 18 at 2048 x 1024, the
    // first size holding ten; a 200 cell stops at 1024 x 512 with 5 x 2 = 10.
    const Case cases[] = {
        {16, 512, 512, 1024, 32},
        {8, 512, 512, 2024, 64},
        {200, 1024, 512, 10, 2},
        {300, 2048, 1024, 18, 3},
    };
    auto record = std::make_unique<FontRecord>();
    for (const Case& c : cases) {
        record->cellSize = c.cell;
        // One record serves every case, so each call must overwrite all four geometry fields and
        // carry nothing over from the previous cell size.
        ASSERT_TRUE(SetTextureCacheGeometry(record.get()));
        EXPECT_EQ(record->cacheWidth, c.width) << c.cell;
        EXPECT_EQ(record->cacheHeight, c.height) << c.cell;
        EXPECT_EQ(record->capacity, c.capacity) << c.cell;
        EXPECT_EQ(record->cacheRows, c.rows) << c.cell;
    }
    // A cell no texture can hold leaves the font to the memory cache.
    record->cellSize = 9000;
    EXPECT_FALSE(SetTextureCacheGeometry(record.get()));
}

TEST_F(TextureGlyphCacheTest, AnEdgedFontKeepsItsEdgesInTheRightHalf)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    const FontRecord* record = LookupFont(Make(16, 1, 2));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->textureCache, 1);
    const GraphicRecord* cache = LookupGraphic(record->cacheGraphic);
    const GraphicRecord* edge = LookupGraphic(record->edgeCacheGraphic);
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(edge, nullptr);
    // The cache graphic holds glyphs in its left half and edges in its right half, and the edge
    // graphic is derived from it at x = cacheWidth, so both share one texel plane.
    EXPECT_EQ(cache->width, record->cacheWidth * 2);
    EXPECT_EQ(edge->width, record->cacheWidth);
    EXPECT_EQ(edge->height, record->cacheHeight);
    EXPECT_EQ(device_.textures[record->edgeCacheGraphic].root, record->cacheGraphic);
    EXPECT_EQ(device_.textures[record->edgeCacheGraphic].x, record->cacheWidth);
    EXPECT_EQ(cache->flags.alphaChannel, 0);
    EXPECT_EQ(cache->flags.alphaTest, 1);
    // Creation ends by filling the plane white with zero alpha, so any texel that no upload writes
    // draws nothing.
    EXPECT_EQ(device_.calls.back(), "fill 255 255 255 0");
    // One glyph: its box (edges included) to its cell, and the same box of the edge half to the
    // cell in the right half.
    device_.uploads.clear();
    FontRecord* font = const_cast<FontRecord*>(record);
    GlyphCode code{'a', 0};
    const GlyphSlot* slot = RenderGlyphsToCache(font, 1, &code);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(device_.uploads.size(), 2u);
    int cellX = 0, cellY = 0;
    SlotCellPosition(*record, *slot, &cellX, &cellY);
    const int cell = record->cellSize;
    EXPECT_EQ(device_.uploads[0].x, cellX);
    EXPECT_EQ(device_.uploads[0].y, cellY);
    // The 6 x 10 glyph grows by an edge of 2 on every side, giving the 10 x 14 box that the slot
    // also records.
    EXPECT_EQ(device_.uploads[0].source.right, 6 + 4);
    EXPECT_EQ(device_.uploads[0].source.bottom, 10 + 4);
    EXPECT_EQ(device_.uploads[1].x, cellX + record->cacheWidth);
    // The rendered image holds the glyph at x 0 and its edge one cell to the right, so the second
    // upload reads from x = cell.
    EXPECT_EQ(device_.uploads[1].source.left, cell);
    EXPECT_EQ(slot->width, 10);
    EXPECT_EQ(slot->height, 14);
}

TEST_F(TextureGlyphCacheTest, TheGlyphAfterTheLastSlotTakesSlotZeroAndItsCell)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    FontRecord* record = LookupFont(Make(126, 0, -1));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->textureCache, 1);
    // Size 126 gives 128-pixel cells, and a 512 x 512 texture holds 4 x 4 = 16 of them.
    ASSERT_EQ(record->cellSize, 128);
    ASSERT_EQ(record->capacity, 16);
    std::string text;
    for (int i = 0; i < 17; ++i) {
        text += static_cast<char>(0x88);
        text += static_cast<char>(0x40 + i);
    }
    device_.uploads.clear();
    GlyphCode codes[17];
    int count = 0;
    CacheStringGlyphs(record, text.c_str(), -1, codes, &count);
    ASSERT_EQ(count, 17);
    ASSERT_EQ(device_.uploads.size(), 16u);  // one batch holds at most the capacity
    for (int i = 0; i < 16; ++i) {
        // Slots fill each column top to bottom before moving right: slot 5 sits at x 128, y 128.
        EXPECT_EQ(device_.uploads[i].x, i / 4 * 128) << i;
        EXPECT_EQ(device_.uploads[i].y, i % 4 * 128) << i;
    }
    // The second pass finds glyphs 1 to 15 still cached and uploads only the 17th, which takes
    // slot 0 at (0, 0); glyph 0 loses its cached mark, and this pass does not upload it again.
    CacheStringGlyphs(record, text.c_str(), -1, codes, &count);
    ASSERT_EQ(device_.uploads.size(), 17u);
    EXPECT_EQ(device_.uploads[16].x, 0);
    EXPECT_EQ(device_.uploads[16].y, 0);
    EXPECT_EQ(record->table[codes[16].code].slot->index, 0);
    EXPECT_EQ(record->table[codes[0].code].cached, 0u);
}

TEST(GlyphTexelTest, LevelsBecomeTexelsInBothFormats)
{
    const PixelFormat plain = Format1555(), smooth = Format4444();
    struct Case {
        const PixelFormat* format;
        int level;
        std::uint16_t texel;
    };
    // White colour bits are set at every level. In 1555 only the single alpha bit changes, from 0
    // at level 0 to 1 at level 16; in 4444 the alpha nibble is level minus one, so 9 gives 8
    // (0x8FFF), with level 0 clamped to 0.
    const Case cases[] = {
        {&plain, 0, 0x7FFF}, {&plain, 16, 0xFFFF}, {&smooth, 0, 0x0FFF}, {&smooth, 1, 0x0FFF},
        {&smooth, 2, 0x1FFF}, {&smooth, 9, 0x8FFF}, {&smooth, 16, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphTexel(*c.format, c.level), c.texel) << c.level;
    }
}

TEST_F(TextureGlyphCacheTest, EachTypeWritesItsGlyphAndEdgeTexels)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    // Texels relative to the glyph's first pixel, in the left (glyph) or right (edge) half. The
    // synthetic glyph 'a' is 6 x 10 with levels (x + y) mod 16 + 1.
    struct Case {
        int type, edge;
        bool edgeHalf;
        int x, y;
        std::uint16_t texel;
    };
    // Worked type 2 levels: (3, 4) gives (3 + 4) mod 16 + 1 = 8, whose nibble 7 yields 0x7FFF; (5,
    // 9) gives 15, yielding 0xEFFF; and x 6, outside the glyph, keeps the transparent fill 0x0FFF.
    const Case cases[] = {
        {0, -1, false, 0, 0, 0xFFFF},  {0, -1, false, 6, 0, 0x7FFF},  {2, -1, false, 0, 0, 0x0FFF},
        {2, -1, false, 3, 4, 0x7FFF},  {2, -1, false, 5, 9, 0xEFFF},  {2, -1, false, 6, 0, 0x0FFF},
        {1, 1, false, 0, 0, 0xFFFF},   {1, 1, true, -1, 0, 0xFFFF},   {1, 1, true, 0, 0, 0xFFFF},
        {1, 1, true, -1, -1, 0x7FFF},  {1, 1, false, -1, 0, 0x7FFF},  {3, 1, false, 1, 1, 0x2FFF},
        {3, 1, true, -1, 0, 0x0FFF},   {3, 1, true, 0, 0, 0x2FFF},    {3, 1, true, -1, -1, 0x0FFF},
    };
    for (const Case& c : cases) {
        const FontHandle font = Make(16, c.type, c.edge);
        FontRecord* record = LookupFont(font);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->textureCache, 1);
        GlyphCode code{'a', 0};
        const GlyphSlot* slot = RenderGlyphsToCache(record, 1, &code);
        ASSERT_NE(slot, nullptr);
        int cellX = 0, cellY = 0;
        SlotCellPosition(*record, *slot, &cellX, &cellY);
        // Edged glyphs start edgeSize pixels into their cell, so the case offsets, measured from
        // the glyph's first pixel, are shifted by that amount.
        const int o = (record->type & kFontEdge) != 0 ? record->edgeSize : 0;
        const int x = cellX + o + c.x + (c.edgeHalf ? record->cacheWidth : 0);
        EXPECT_EQ(PlaneTexel(record->cacheGraphic, x, cellY + o + c.y), c.texel)
            << c.type << " " << c.edgeHalf << " " << c.x << "," << c.y;
        DeleteFontHandleImpl(font);
    }
}

TEST_F(TextureGlyphCacheTest, AGlyphWiderThanItsCellStaysInsideIt)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    // Size 7: cells of 16 pixels, narrower than a 14-pixel glyph with its edge of 3.
    FontRecord* record = LookupFont(Make(7, 1, 3));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->textureCache, 1);
    // The glyph plus an edge of 3 on each side would need 20 pixels, so the slot and every upload
    // must be clipped to the cell rather than spill into a neighbour.
    ASSERT_LT(record->cellSize, 14 + 6);
    device_.uploads.clear();
    const GlyphCode code{0x4088, 0};
    const GlyphSlot* slot = RenderGlyphsToCache(record, 1, &code);
    ASSERT_NE(slot, nullptr);
    EXPECT_LE(slot->width, record->cellSize);
    EXPECT_LE(slot->height, record->cellSize);
    for (const Upload& upload : device_.uploads) {
        EXPECT_LE(upload.source.right - upload.source.left, record->cellSize);
        EXPECT_LE(upload.source.bottom - upload.source.top, record->cellSize);
    }
}

TEST_F(TextureGlyphCacheTest, ACacheGraphicThatCannotBeMadeLeavesTheMemoryCache)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    // The device's texture creation now returns -1, so the cache graphic cannot be built and the
    // font falls back to its memory cache while still measuring text.
    device_.failGraphics = true;
    const FontHandle font = Make(16, 2, -1);
    const FontRecord* record = LookupFont(font);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->textureCache, 0);
    EXPECT_EQ(record->cacheGraphic, -1);
    EXPECT_NE(record->cacheMemory, nullptr);
    EXPECT_EQ(GetTextWidthWithFontImpl("ab", -1, font, 0), 16);
}

TEST_F(TextureGlyphCacheTest, ALostCacheGraphicIsMadeAgainWithAnEmptyCache)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    const FontHandle font = Make(16, 0, -1);
    FontRecord* record = LookupFont(font);
    ASSERT_NE(record, nullptr);
    // Measuring alone caches the glyphs, so 'a' is marked before the graphic is deleted.
    GetTextWidthWithFontImpl("ab", -1, font, 0);
    ASSERT_EQ(record->table[static_cast<unsigned char>('a')].cached, 1u);
    const GraphicHandle old = record->cacheGraphic;
    DeleteGraphicImpl(old, 0);
    EXPECT_EQ(record->cacheGraphicLost, 1);
    // Remaking the lost graphic also clears every cached mark, because the glyphs it held are
    // gone.
    ASSERT_EQ(CreateFontCacheGraphic(record), 0);
    EXPECT_NE(LookupGraphic(record->cacheGraphic), nullptr);
    EXPECT_EQ(record->table[static_cast<unsigned char>('a')].cached, 0u);
    // Nothing to make while it stands: the glyphs stay.
    GetTextWidthWithFontImpl("ab", -1, font, 0);
    // With the graphic still standing the call returns 0 and changes nothing, so glyphs cached
    // since then stay marked.
    ASSERT_EQ(CreateFontCacheGraphic(record), 0);
    EXPECT_EQ(record->table[static_cast<unsigned char>('a')].cached, 1u);
    // Deleting the font deletes its cache graphics.
    const GraphicHandle graphic = record->cacheGraphic;
    ASSERT_EQ(DeleteFontHandleImpl(font), 0);
    EXPECT_EQ(LookupGraphic(graphic), nullptr);
}

}  // namespace
}  // namespace graphics_test
