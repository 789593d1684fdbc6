// Measuring and drawing text: lengths, spacing, edges, vertical sizes, the pixel composition
// into 32-, 16- and 8-bit images, the band's right edge and the software road onto the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "media/display/soft/soft_draw_pass.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/text_drawing.h"
#include "media/render/blit_kernel.h"
#include "tests/media/graphics/font_test_support.h"
#include "tests/media/render/blit_test_support.h"

namespace graphics_test {
namespace {

class TextTest : public FontTest {
protected:
    // Make builds a 16-pixel font of the given type and edge, leaving the other settings at -1 or
    // 0.
    FontHandle Make(int type, int edge)
    {
        return CreateFontToHandleImpl(nullptr, 16, -1, type, -1, edge, 0, -1, -1);
    }
};

TEST_F(TextTest, MeasuringFollowsLengthsDoubleBytesSpacingAndEdges)
{
    ASSERT_TRUE(started_);
    // Spacing 3 and edge 2 are applied to separate fonts, so each case shows one effect.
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
    // Single-byte characters measure 8 px and the double-byte pair 16. A length cuts the text
    // ("abc" at 2 is 16), a length past the end stops at the end (99 gives 24), and cutting the
    // pair after one byte gives 8. Spacing adds 3 per character, so 3 × 11 = 33. Edge 2 adds 2 × 2
    // per character, so 24 + 12 = 36.
    for (const Case c : {Case{plain, "", -1, 0}, Case{plain, nullptr, -1, 0}, Case{plain, "abc", 2, 16},
                         Case{plain, "abc", -1, 24}, Case{plain, "abc", 99, 24}, Case{plain, "\x88\x9f" "a", -1, 24},
                         Case{plain, "\x88\x9f" "a", 2, 16}, Case{plain, "\x88\x9f" "a", 1, 8},
                         Case{spaced, "abc", -1, 33}, Case{edged, "abc", -1, 36}, Case{plain, "a b", -1, 24}}) {
        EXPECT_EQ(GetTextWidthWithFontImpl(c.text, c.length, c.font, 0), c.want) << (c.text ? c.text : "null");
    }
    // An invalid font handle gives -1 rather than a width.
    EXPECT_EQ(GetTextWidthWithFontImpl("abc", -1, -1, 0), -1);
}

TEST_F(TextTest, SizesComeInTheTextsDirection)
{
    ASSERT_TRUE(started_);
    const FontHandle font = Make(0, -1);
    int size[2] = {};
    // Horizontally, "ab" is 2 × 8 = 16 wide and 16 tall.
    ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, "ab", 0, nullptr, nullptr, 0, font, 0, -1, 0, size);
    EXPECT_EQ(size[0], 16);
    EXPECT_EQ(size[1], 16);
    // Vertically, the run goes into size[1] (3 × 8 = 24) and the 16-pixel line height into
    // size[0].
    ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, "abc", 0, nullptr, nullptr, 0, font, 0, -1, 1, size);
    EXPECT_EQ(size[0], 16);
    EXPECT_EQ(size[1], 24);
}

TEST_F(TextTest, LongStringsMeasureWhole)
{
    ASSERT_TRUE(started_);
    const FontHandle font = Make(0, -1);
    const std::string text(1500, 'a');
    // 1500 × 8 = 12000, showing the string is measured to its end and not cut short.
    EXPECT_EQ(GetTextWidthWithFontImpl(text.c_str(), -1, font, 0), 1500 * 8);
}

// cacheValue is written into the glyph's first cell, and want is the destination pixel expected
// after drawing. keep is passed straight to ProcessCachedText.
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
    // The glyph is cached first so that its slot, and with it the cell to alter, exists.
    CacheStringGlyphs(record, "a", -1, &code, nullptr);
    const GlyphSlot* slot = record->table[static_cast<unsigned char>('a')].slot;
    std::uint8_t* cell = CellRow(*record, *slot, 0);
    // A type 0 cell holds one bit per pixel, the first pixel in bit 7, so only that bit is
    // replaced. Other types hold one byte per pixel.
    if (c.type == 0) {
        cell[0] = static_cast<std::uint8_t>((cell[0] & 0x7F) | (c.cacheValue << 7));
    } else {
        cell[0] = static_cast<std::uint8_t>(c.cacheValue);
    }
    MEMIMG image;
    ASSERT_EQ(SetupMemImg(&image, 32, 32, -1, 0, c.layout, c.layout == kLayoutSingle8 ? 0 : 0, c.alpha, 0), 0);
    // The fill shows through wherever the draw leaves a pixel. A case expecting 0x12345678, or its
    // low byte 0x78 in 8 bits, reads back this fill.
    FillMemImgRect(&image, nullptr, 0x12345678u);
    const Rect clip{0, 0, 32, 32};
    const ColorValue white = Backend().getNearestColorValue(255, 255, 255);
    const ColorValue black = Backend().getNearestColorValue(0, 0, 0);
    ProcessCachedText(kTextDraw, 0, 0, 0, 1.0, 1.0, "a", white, &image, &clip, c.keep, font, black, -1, 0, nullptr);
    // The first cell pixel lands at the slot's origin x and top within an image drawn at 0,0.
    const std::uint8_t* pixel = MemImgPixelAddress(image, slot->originX, slot->top);
    std::uint32_t value = 0;
    // value starts at zero, so a 1- or 2-byte pixel fills only its low bytes.
    std::memcpy(&value, pixel, static_cast<std::size_t>(image.format->bytesPerPixel));
    EXPECT_EQ(value, c.want) << std::hex << value;
}

// Types 0 and 1 map cache values 1 and 2 to the text and edge colours, and 0 writes black or, with
// keep, leaves the fill. For type 3 the low nibble is the glyph level and the high nibble the edge
// level: 0x0F gives opaque white and 0x30 gives black at alpha 0x30. Type 2's value 5 gives alpha
// 0x50.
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
    // Starting at x 640 or 700, at or past the right edge of the 640-wide screen, draws nothing
    // and returns 0 instead of failing.
    EXPECT_EQ(RenderTextWithFontImpl(640, 0, "abc", 0xFFFFFF, font, 0, 0), 0);
    EXPECT_EQ(RenderTextWithFontImpl(700, 0, "abc", 0xFFFFFF, font, 0, 0), 0);
    EXPECT_EQ(RenderTextWithFontImpl(0, 0, "", 0xFFFFFF, font, 0, 0), 0);
    // Only the invalid font fails.
    EXPECT_EQ(RenderTextWithFontImpl(0, 0, "abc", 0xFFFFFF, -1, 0, 0), -1);
}

TEST_F(TextTest, TheSoftwareRoadDrawsOntoTheScreen)
{
    ASSERT_TRUE(started_);
    const MEMIMG* screen = SoftwareDisplayState().targetImage;
    ASSERT_NE(screen, nullptr);
    // For each type, the screen is cleared to black first, so an unlit pixel reads 0.
    for (const int type : {0, 1, 2, 3}) {
        const FontHandle font = Make(type, -1);
        FillMemImgRect(const_cast<MEMIMG*>(screen), nullptr, 0);
        const ColorValue white = Backend().getNearestColorValue(255, 255, 255);
        const FontRecord* record = LookupFont(font);
        const int edgeWidth = (record->type & kFontEdge) != 0 ? 4 * record->edgeSize : 0;
        // The return is the drawn width: 2 × 8 = 16, plus 2 × edge per character when the type has
        // an edge.
        EXPECT_EQ(RenderTextWithFontImpl(100, 50, "ab", white, font, 0, 0), 16 + edgeWidth) << type;
        const GlyphSlot* slot = record->table[static_cast<unsigned char>('a')].slot;
        const int edge = (record->type & kFontEdge) != 0 ? record->edgeSize : 0;
        // A pixel well inside the glyph is lit, one left of the text is not.
        std::uint32_t inside = 0, outside = 0;
        const int bytes = screen->format->bytesPerPixel;
        // The probe is 5 px right of and 9 px below the glyph's top-left, after the edge offset.
        // Column 99, one left of the start, must stay black.
        std::memcpy(&inside, MemImgPixelAddress(*screen, 100 + slot->originX + edge + 5, 50 + slot->top + edge + 9),
                    static_cast<std::size_t>(bytes));
        std::memcpy(&outside, MemImgPixelAddress(*screen, 99, 50 + slot->top), static_cast<std::size_t>(bytes));
        EXPECT_NE(inside & 0xFFFFFF, 0u) << type;
        EXPECT_EQ(outside, 0u) << type;
    }
}

// Text of a smooth font drawn onto a 32-bit software target goes straight onto it glyph by
// glyph; it must give the pixels of composing the text into an alpha image and drawing that:
// both types, an edge, overlapping glyphs (which take the composed road), draw areas, the
// screen's edges and a long string, over random pixels.
TEST_F(TextTest, TextOnASoftwareTargetGivesTheComposedImagesPixels)
{
    ASSERT_TRUE(started_);
    MEMIMG* screen = SoftwareDisplayState().targetImage;
    ASSERT_NE(screen, nullptr);
    // A fixed seed makes the random pixels and colours the same on every run.
    std::mt19937 rng(122);
    std::string longText;
    // The long text is 40 entries, with every third one the double-byte pair: 14 pairs and 26
    // 'a's.
    for (int i = 0; i < 40; ++i) longText += i % 3 == 0 ? "\x88\x9f" : "a";
    struct Font {
        int type, edge, spacing;
    };
    struct Place {
        int x, y;
        Rect area;
    };
    const Rect whole{0, 0, 640, 480};
    for (const Font f : {Font{2, -1, 0}, Font{3, -1, 0}, Font{3, 2, 1}, Font{2, -1, -9}, Font{3, 3, -12}})
    for (const char* text : {"a", "ab", "\x88\x9f" "a b", "", longText.c_str()})
    for (const Place p : {Place{100, 50, whole}, Place{-3, -5, whole}, Place{630, 470, whole},
                          Place{100, 50, Rect{104, 52, 120, 60}}, Place{-2000000000, 50, whole}}) {
        const FontHandle font = CreateFontToHandleImpl(nullptr, 16, -1, f.type, -1, f.edge, 0, -1, -1);
        ASSERT_NE(font, -1);
        SetFontSpacing(f.spacing, font);
        // Random bytes fill the whole screen, so any pixel the direct draw writes wrongly shows
        // up.
        for (std::int64_t i = 0; i < std::int64_t{screen->pitch} * screen->height; ++i)
            screen->pixels[i] = static_cast<std::uint8_t>(rng());
        SetClipArea(p.area.left, p.area.top, p.area.right, p.area.bottom);
        const ColorValue colour = Backend().getNearestColorValue(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF);
        const ColorValue edge = Backend().getNearestColorValue(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF);

        MEMIMG expected;
        // The expected result starts as a copy of the same random screen.
        blit_test::CloneTarget(*screen, &expected);
        int size[2] = {0, 0};
        const int extent = ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, text, colour, nullptr, nullptr, 0, font,
                                             edge, -1, 0, size);
        // Only text that measures wider than zero is composed. For empty text, expected remains
        // the untouched screen.
        if (extent > 0) {
            MEMIMG composed;
            // The composed alpha image is capped at the screen size and starts fully clear.
            ASSERT_EQ(SetupMemImg(&composed, std::min(size[0], 640), std::min(size[1], 480), -1, 0, kLayoutXrgb8888, 0, 1, 0), 0);
            FillMemImgRect(&composed, nullptr, 0);
            const Rect all{0, 0, composed.width, composed.height};
            ProcessCachedText(kTextDraw, 0, 0, 0, 1.0, 1.0, text, colour, &composed, &all, 1, font, edge, -1, 0, nullptr);
            // The composed image is blitted with the current draw state, including the draw area
            // set above, as the reference.
            BlitSoftImage(&expected, &composed, p.x, p.y, 1, nullptr, SoftDrawInputsFromState(TheDrawState()));
        }
        // The direct draw must return the measured extent and leave exactly the pixels of the
        // reference.
        EXPECT_EQ(RenderTextWithFontImpl(p.x, p.y, text, colour, font, edge, 0), extent);
        ASSERT_EQ(blit_test::FirstDifference(*screen, expected), "")
            << "type " << f.type << " edge " << f.edge << " spacing " << f.spacing << " text '" << text << "' at "
            << p.x << "," << p.y;
        // Each font is deleted after its case, so the 125 combinations do not pile up handles.
        DeleteFontHandleImpl(font);
    }
    // The draw area is put back to the whole screen.
    SetClipArea(0, 0, 640, 480);
}

TEST_F(TextTest, DefaultFontFunctionsUseTheDefaultFont)
{
    ASSERT_TRUE(started_);
    // The default font measures 8 px per character, so four characters give 32, and drawing
    // returns the same width.
    EXPECT_EQ(GetTextWidthDefaultFontImpl("abcd", -1, 0), 32);
    EXPECT_EQ(RenderTextDefaultFontImpl(0, 0, "abcd", 0xFFFFFF, 0), 32);
    SetDefaultFontTypeImpl(1);
    // After type 1 is set, each character measures 2 px more: 4 × 10 = 40.
    EXPECT_EQ(GetTextWidthDefaultFontImpl("abcd", -1, 0), 40);
}

}  // namespace
}  // namespace graphics_test
