// The glyph cache: slot reuse, batches, spaces, empty glyphs, edge shapes and the cell
// encodings of each font type.
#include <gtest/gtest.h>

#include <string>

#include "media/graphics/glyph_cache.h"
#include "tests/media/graphics/font_test_support.h"

namespace graphics_test {
namespace {

// Make returns the record of a new font of the given size, type and edge; the other constructor
// arguments stay at their defaults.
class GlyphCacheTest : public FontTest {
protected:
    FontRecord* Make(int size, int type, int edge)
    {
        return LookupFont(CreateFontToHandleImpl(nullptr, size, -1, type, -1, edge, 0, -1, -1));
    }
    static int CachedCount(const FontRecord& record)
    {
        // An entry counts while its `cached` flag is set, meaning it currently holds a slot.
        int cached = 0;
        for (const GlyphCacheEntry& entry : record.table) {
            cached += entry.cached != 0 ? 1 : 0;
        }
        return cached;
    }
    // `count` distinct double-byte characters.
    static std::string Distinct(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Leads start at 0x88 with 150 trails each, running 0x40..0xD5. For example, i = 151
            // gives 0x89 0x41; 300 characters use leads 0x88 and 0x89.
            text += static_cast<char>(0x88 + i / 150);
            text += static_cast<char>(0x40 + i % 150);
        }
        return text;
    }
};

TEST_F(GlyphCacheTest, TheTwentyFirstGlyphOfATwentySlotCacheTakesSlotZero)
{
    ASSERT_TRUE(started_);
    FontRecord* record = Make(126, 0, -1);
    ASSERT_NE(record, nullptr);
    // At size 126 the cache has only 20 slots, so the 21st distinct character must evict one.
    ASSERT_EQ(record->capacity, 20);
    const std::string text = Distinct(21);
    GlyphCode codes[21];
    int count = 0;
    // The 40-byte limit covers exactly the first 20 double-byte characters. They fill slots 0..19,
    // and the next slot then wraps to 0.
    CacheStringGlyphs(record, text.c_str(), 40, codes, &count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(record->nextSlot, 0);
    // Only the 21st character is new here. It takes slot 0, the entry of the first character loses
    // its slot, and the second character keeps slot 1.
    CacheStringGlyphs(record, text.c_str(), -1, codes, &count);
    EXPECT_EQ(count, 21);
    EXPECT_EQ(record->table[codes[20].code].slot->index, 0);
    EXPECT_EQ(record->table[codes[0].code].cached, 0u);
    EXPECT_EQ(record->table[codes[1].code].slot->index, 1);
    EXPECT_EQ(CachedCount(*record), 20);
}

TEST_F(GlyphCacheTest, ABatchTakesAtMostTwoHundredFiftySixOrTheCapacity)
{
    ASSERT_TRUE(started_);
    struct Case {
        int size;
        int wantCached;
    };
    // At size 16 a batch caches 256 glyphs, the batch limit; at size 126 it caches 20, the
    // capacity. In both cases all 300 codes are returned.
    for (const Case c : {Case{16, 256}, Case{126, 20}}) {
        FontRecord* record = Make(c.size, 0, -1);
        ASSERT_NE(record, nullptr);
        const std::string text = Distinct(300);
        std::vector<GlyphCode> codes(300);
        int count = 0;
        CacheStringGlyphs(record, text.c_str(), -1, codes.data(), &count);
        EXPECT_EQ(count, 300);
        EXPECT_EQ(CachedCount(*record), c.wantCached) << c.size;
    }
}

TEST_F(GlyphCacheTest, SpacesAndEmptyGlyphsKeepOnlyTheirAdvance)
{
    ASSERT_TRUE(started_);
    struct Case {
        int type, edge;
        const char* text;
        int wantAdvance, wantSide;
    };
    // With an edge e, the advance grows by 2e and the empty box becomes 2e square. For example,
    // type 1 with edge 2 gives 8 + 4 = 12 and side 4, while type 3 with edge 1 gives 16 + 2 = 18
    // and side 2. Code 0x01 has no pixels in the synthetic face.
    for (const Case c : {Case{0, -1, " ", 8, 0}, Case{2, -1, "\x81\x40", 16, 0}, Case{1, 2, " ", 12, 4},
                         Case{3, 1, "\x81\x40", 18, 2}, Case{2, -1, "\x01", 8, 0}}) {
        FontRecord* record = Make(16, c.type, c.edge);
        ASSERT_NE(record, nullptr);
        GlyphCode code{};
        CacheStringGlyphs(record, c.text, -1, &code, nullptr);
        const GlyphSlot* slot = record->table[code.code].slot;
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->advance, c.wantAdvance) << c.text;
        EXPECT_EQ(slot->width, c.wantSide);
        EXPECT_EQ(slot->height, c.wantSide);
    }
}

TEST_F(GlyphCacheTest, ALeadByteAtTheEndIsACharacterAlone)
{
    ASSERT_TRUE(started_);
    FontRecord* record = Make(16, 0, -1);
    GlyphCode codes[3];
    int count = 0;
    // A lead byte at the end of the string becomes a one-byte code 0x88.
    CacheStringGlyphs(record, "a\x88", -1, codes, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(codes[1].code, 0x88);
    // The limit of one byte cuts the pair off, so the lead again stands alone.
    CacheStringGlyphs(record, "\x88\x9f" "b", 1, codes, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(codes[0].code, 0x88);
    CacheStringGlyphs(record, "\x88\x9f" "b", -1, codes, &count);
    EXPECT_EQ(count, 2);
    // A pair packs its trail byte high and its lead low: 0x88 0x9F gives 0x9F88, then 'b' is the
    // second code.
    EXPECT_EQ(codes[0].code, 0x9F88);
}

TEST(GlyphCacheLeadTest, LeadBytesFollowTheCharsetKind)
{
    struct Case {
        unsigned char byte;
        int kind;
        int want;
    };
    // Kind 1 takes 0x81..0x9F and 0xE0..0xFC as leads, as the ten cases check at the boundaries.
    // Kind 0 accepts 0x9F, and kind 2 accepts 0xA0 but not 0x7F.
    for (const Case c : {Case{0x81, 1, 1}, Case{0x9F, 0, 1}, Case{0xA0, 1, 0}, Case{0xDF, 1, 0}, Case{0xE0, 1, 1},
                         Case{0xFC, 1, 1}, Case{0xFD, 1, 0}, Case{0x80, 1, 0}, Case{0xA0, 2, 1}, Case{0x7F, 2, 0}}) {
        const char byte = static_cast<char>(c.byte);
        EXPECT_EQ(IsDoubleByteLead(&byte, c.kind), c.want) << int(c.byte) << " " << c.kind;
    }
}

TEST(GlyphCacheEdgeTest, EdgeShapesCoverTheirDiscs)
{
    struct Case {
        int edge;
        int wantCovered;
        bool wantCentre;
    };
    for (const Case c : {Case{1, 4, false}, Case{2, 21, true}, Case{3, 29, true}, Case{4, 69, true},
                         Case{5, 121, true}}) {
        int covered = 0;
        // The grid is (2e + 3) squared, one ring beyond the edge. For example, edge 2 checks 49
        // offsets and expects 21 covered, while edge 1 covers 4 offsets but not the centre.
        for (int dy = -c.edge - 1; dy <= c.edge + 1; ++dy) {
            for (int dx = -c.edge - 1; dx <= c.edge + 1; ++dx) {
                covered += EdgeCovers(c.edge, dx, dy) ? 1 : 0;
            }
        }
        EXPECT_EQ(covered, c.wantCovered) << c.edge;
        EXPECT_EQ(EdgeCovers(c.edge, 0, 0), c.wantCentre) << c.edge;
    }
}

TEST_F(GlyphCacheTest, CellEncodingsOfEachType)
{
    ASSERT_TRUE(started_);
    struct Case {
        int type, edge;
        int x, y;
        int want;
    };
    // Glyph 'a': a 6 x 10 box, grey level (x + y) mod 16 + 1; edged glyphs sit at (e, e).
    for (const Case c : {Case{2, -1, 0, 0, 0}, Case{2, -1, 5, 9, 14}, Case{2, -1, 6, 0, 0},
                         Case{1, 1, 0, 0, 0}, Case{1, 1, 1, 0, 2}, Case{1, 1, 1, 1, 1}, Case{1, 1, 7, 1, 2},
                         Case{1, 1, 7, 0, 0},
                         Case{3, 1, 1, 0, 0x00}, Case{3, 1, 1, 1, 0x10}, Case{3, 1, 2, 1, 0x21},
                         Case{3, 2, 0, 0, 0x00}, Case{3, 2, 0, 1, 0x00}, Case{3, 2, 0, 2, 0x10},
                         Case{3, 2, 2, 2, 0x30}}) {
        FontRecord* record = Make(16, c.type, c.edge);
        ASSERT_NE(record, nullptr);
        GlyphCode code{};
        CacheStringGlyphs(record, "a", -1, &code, nullptr);
        const GlyphSlot* slot = record->table[static_cast<unsigned char>('a')].slot;
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(CellRow(*record, *slot, c.y)[c.x], c.want) << c.type << " " << c.edge << " " << c.x << "," << c.y;
    }
    FontRecord* plain = Make(16, 0, -1);
    GlyphCode code{};
    CacheStringGlyphs(plain, "a", -1, &code, nullptr);
    // Type 0 keeps one bit per pixel, most significant bit first. Row 10 lies past the 10-row box,
    // so it is blank.
    EXPECT_EQ(CellRow(*plain, *plain->table[static_cast<unsigned char>('a')].slot, 0)[0], 0xFC);  // six bits, first pixel high
    EXPECT_EQ(CellRow(*plain, *plain->table[static_cast<unsigned char>('a')].slot, 10)[0], 0x00);
}

TEST_F(GlyphCacheTest, AGlyphLargerThanItsCellStaysInsideIt)
{
    ASSERT_TRUE(started_);
    // Edge 9 around a 14 x 14 glyph needs 32 pixels; the cell of a 2-pixel font with that edge
    // is 24 wide: writes and the stored size are cut to the cell, and the last slot's cell
    // ends the cache memory.
    FontRecord* record = Make(2, 3, 9);
    ASSERT_NE(record, nullptr);
    // Edge 9 on a 14-pixel glyph needs 14 + 18 = 32 pixels, so the cell must be smaller for this
    // test to mean anything.
    ASSERT_LT(record->cellSize, 32);
    std::string text;
    for (int i = 0; i < record->capacity; ++i) {
        text += static_cast<char>(0x88 + i / 150);
        text += static_cast<char>(0x40 + i % 150);
    }
    std::vector<GlyphCode> codes(static_cast<std::size_t>(record->capacity));
    CacheStringGlyphs(record, text.c_str(), -1, codes.data(), nullptr);
    // Every slot is rendered, including the last one, whose cell ends the cache memory.
    RenderGlyphsToCache(record, record->capacity, codes.data());
    const GlyphSlot* last = &record->slots[record->capacity - 1];
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->width, record->cellSize);
    EXPECT_EQ(last->height, record->cellSize);
}

}  // namespace
}  // namespace graphics_test
