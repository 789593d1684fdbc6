// Measuring and drawing text: lengths, spacing, edges, vertical sizes, the pixel composition
// into 32-, 16- and 8-bit images, the band's right edge and the software road onto the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "media/display/software_display.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/text_drawing.h"
#include "tests/media/graphics/font_test_support.h"

namespace graphics_test {
namespace {

class TextTest : public FontTest {
protected:
    FontHandle Make(int type, int edge)
    {
        return CreateFontToHandleImpl(nullptr, 16, -1, type, -1, edge, 0, -1, -1);
    }
};

TEST_F(TextTest, MeasuringFollowsLengthsDoubleBytesSpacingAndEdges)
{
    ASSERT_TRUE(started_);
    const FontHandle plain = Make(0, -1);
    const FontHandle spaced = Make(2, -1);
    SetFontSpacing(3, spaced);
    const FontHandle edged = Make(1, 2);
    struct Case {
        FontHandle font;
        const char* text;
        int length;
        int want;
    };
    for (const Case c : {Case{plain, "", -1, 0}, Case{plain, nullptr, -1, 0}, Case{plain, "abc", 2, 16},
                         Case{plain, "abc", -1, 24}, Case{plain, "abc", 99, 24}, Case{plain, "\x88\x9f" "a", -1, 24},
                         Case{plain, "\x88\x9f" "a", 2, 16}, Case{plain, "\x88\x9f" "a", 1, 8},
                         Case{spaced, "abc", -1, 33}, Case{edged, "abc", -1, 36}, Case{plain, "a b", -1, 24}}) {
        EXPECT_EQ(GetTextWidthWithFontImpl(c.text, c.length, c.font, 0), c.want) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(GetTextWidthWithFontImpl("abc", -1, -1, 0), -1);
}

TEST_F(TextTest, SizesComeInTheTextsDirection)
{
    ASSERT_TRUE(started_);
    const FontHandle font = Make(0, -1);
    int size[2] = {};
    ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, "ab", 0, nullptr, nullptr, 0, font, 0, -1, 0, size);
    EXPECT_EQ(size[0], 16);
    EXPECT_EQ(size[1], 16);
    ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, "abc", 0, nullptr, nullptr, 0, font, 0, -1, 1, size);
    EXPECT_EQ(size[0], 16);
    EXPECT_EQ(size[1], 24);
}

TEST_F(TextTest, LongStringsMeasureWhole)
{
    ASSERT_TRUE(started_);
    const FontHandle font = Make(0, -1);
    const std::string text(1500, 'a');
    EXPECT_EQ(GetTextWidthWithFontImpl(text.c_str(), -1, font, 0), 1500 * 8);
}

struct ComposeCase {
    int type, edge;
    int layout, alpha;
    int cacheValue;
    int keep;
    std::uint32_t want;
};

class ComposeTest : public FontTest, public ::testing::WithParamInterface<ComposeCase> {};

// Draws the one glyph 'a' with the first cell pixel set to the case's cache value and reads the
// destination pixel it lands on.
TEST_P(ComposeTest, OneCachePixelBecomesTheTablesPixel)
{
    ASSERT_TRUE(started_);
    const ComposeCase& c = GetParam();
    const FontHandle font = CreateFontToHandleImpl(nullptr, 16, -1, c.type, -1, c.edge, 0, -1, -1);
    FontRecord* record = LookupFont(font);
    ASSERT_NE(record, nullptr);
    GlyphCode code{};
    CacheStringGlyphs(record, "a", -1, &code, nullptr);
    const GlyphSlot* slot = record->table[static_cast<unsigned char>('a')].slot;
    std::uint8_t* cell = CellRow(*record, *slot, 0);
    if (c.type == 0) {
        cell[0] = static_cast<std::uint8_t>((cell[0] & 0x7F) | (c.cacheValue << 7));
    } else {
        cell[0] = static_cast<std::uint8_t>(c.cacheValue);
    }
    MEMIMG image;
    ASSERT_EQ(SetupMemImg(&image, 32, 32, -1, 0, c.layout, c.layout == kLayoutSingle8 ? 0 : 0, c.alpha, 0), 0);
    FillMemImgRect(&image, nullptr, 0x12345678u);
    const Rect clip{0, 0, 32, 32};
    const ColorValue white = Backend().getNearestColorValue(255, 255, 255);
    const ColorValue black = Backend().getNearestColorValue(0, 0, 0);
    ProcessCachedText(kTextDraw, 0, 0, 0, 1.0, 1.0, "a", white, &image, &clip, c.keep, font, black, -1, 0, nullptr);
    const std::uint8_t* pixel = MemImgPixelAddress(image, slot->originX, slot->top);
    std::uint32_t value = 0;
    std::memcpy(&value, pixel, static_cast<std::size_t>(image.format->bytesPerPixel));
    EXPECT_EQ(value, c.want) << std::hex << value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeTest,
    ::testing::Values(
        // 32-bit targets: text white, edge black.
        ComposeCase{0, -1, kLayoutXrgb8888, 0, 1, 0, 0x00FFFFFFu}, ComposeCase{0, -1, kLayoutXrgb8888, 0, 0, 0, 0u},
        ComposeCase{0, -1, kLayoutXrgb8888, 0, 0, 1, 0x12345678u}, ComposeCase{1, 1, kLayoutXrgb8888, 0, 1, 0, 0x00FFFFFFu},
        ComposeCase{1, 1, kLayoutXrgb8888, 0, 2, 0, 0u}, ComposeCase{2, -1, kLayoutXrgb8888, 1, 5, 0, 0x50FFFFFFu},
        ComposeCase{3, 1, kLayoutXrgb8888, 1, 0x0F, 0, 0xFFFFFFFFu}, ComposeCase{3, 1, kLayoutXrgb8888, 1, 0x30, 0, 0x30000000u},
        // g = 8, e = 15: alpha 233, each component 255 x (8 x 4096 / 233) / 256.
        ComposeCase{3, 1, kLayoutXrgb8888, 1, 0xF8, 0, 0xE98B8B8Bu},
        // 16-bit targets: two-byte pixels for plain types, colour word plus alpha for smooth ones.
        ComposeCase{0, -1, kLayoutRgb565, 0, 1, 0, 0xFFFFu}, ComposeCase{1, 1, kLayoutRgb565, 0, 2, 0, 0u},
        ComposeCase{2, -1, kLayoutRgb565, 1, 5, 0, 0x0050FFFFu}, ComposeCase{3, 1, kLayoutRgb565, 1, 0x0F, 0, 0x00FFFFFFu},
        ComposeCase{3, 1, kLayoutRgb565, 1, 0xF8, 0, 0x00E98450u},
        // 8-bit targets take the low byte of the colour values.
        ComposeCase{1, 1, kLayoutSingle8, 0, 1, 0, 0xFFu}, ComposeCase{1, 1, kLayoutSingle8, 0, 2, 0, 0x00u},
        ComposeCase{0, -1, kLayoutSingle8, 0, 0, 1, 0x78u}));

TEST_F(TextTest, TheBandsRightEdgeEndsTheDrawBeforeItStarts)
{
    ASSERT_TRUE(started_);
    const FontHandle font = Make(0, -1);
    EXPECT_EQ(RenderTextWithFontImpl(640, 0, "abc", 0xFFFFFF, font, 0, 0), 0);
    EXPECT_EQ(RenderTextWithFontImpl(700, 0, "abc", 0xFFFFFF, font, 0, 0), 0);
    EXPECT_EQ(RenderTextWithFontImpl(0, 0, "", 0xFFFFFF, font, 0, 0), 0);
    EXPECT_EQ(RenderTextWithFontImpl(0, 0, "abc", 0xFFFFFF, -1, 0, 0), -1);
}

TEST_F(TextTest, TheSoftwareRoadDrawsOntoTheScreen)
{
    ASSERT_TRUE(started_);
    const MEMIMG* screen = SoftwareDisplayState().targetImage;
    ASSERT_NE(screen, nullptr);
    for (const int type : {0, 1, 2, 3}) {
        const FontHandle font = Make(type, -1);
        FillMemImgRect(const_cast<MEMIMG*>(screen), nullptr, 0);
        const ColorValue white = Backend().getNearestColorValue(255, 255, 255);
        const FontRecord* record = LookupFont(font);
        const int edgeWidth = (record->type & kFontEdge) != 0 ? 4 * record->edgeSize : 0;
        EXPECT_EQ(RenderTextWithFontImpl(100, 50, "ab", white, font, 0, 0), 16 + edgeWidth) << type;
        const GlyphSlot* slot = record->table[static_cast<unsigned char>('a')].slot;
        const int edge = (record->type & kFontEdge) != 0 ? record->edgeSize : 0;
        // A pixel well inside the glyph is lit, one left of the text is not.
        std::uint32_t inside = 0, outside = 0;
        const int bytes = screen->format->bytesPerPixel;
        std::memcpy(&inside, MemImgPixelAddress(*screen, 100 + slot->originX + edge + 5, 50 + slot->top + edge + 9),
                    static_cast<std::size_t>(bytes));
        std::memcpy(&outside, MemImgPixelAddress(*screen, 99, 50 + slot->top), static_cast<std::size_t>(bytes));
        EXPECT_NE(inside & 0xFFFFFF, 0u) << type;
        EXPECT_EQ(outside, 0u) << type;
    }
}

TEST_F(TextTest, DefaultFontFunctionsUseTheDefaultFont)
{
    ASSERT_TRUE(started_);
    EXPECT_EQ(GetTextWidthDefaultFontImpl("abcd", -1, 0), 32);
    EXPECT_EQ(RenderTextDefaultFontImpl(0, 0, "abcd", 0xFFFFFF, 0), 32);
    SetDefaultFontTypeImpl(1);
    EXPECT_EQ(GetTextWidthDefaultFontImpl("abcd", -1, 0), 40);
}

}  // namespace
}  // namespace graphics_test
