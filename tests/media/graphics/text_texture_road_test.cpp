// Text on the Direct3D road: lines drawn from the texture cache match the software road, each
// glyph draws its edge then its glyph under its own colours with the blend graphic cleared,
// scaling, the routing by cache kind, and the subtract-mode band wrapping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/text_drawing.h"
#include "media/graphics/text_texture_road.h"
#include "platform/text/sjis_text.h"
#include "tests/media/graphics/texture_text_support.h"

namespace graphics_test {
namespace {

class TextTextureRoadTest : public TextureTextTest {
protected:
    static std::vector<std::uint32_t> Screen()
    {
        const MEMIMG* screen = SoftwareDisplayState().targetImage;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen->width) * screen->height);
        for (int y = 0; y < screen->height; ++y) {
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * screen->width, MemImgPixelAddress(*screen, 0, y),
                        static_cast<std::size_t>(screen->width) * 4);
        }
        return pixels;
    }
    // The smallest rectangle around every lit pixel of the screen.
    static Rect LitBox()
    {
        const std::vector<std::uint32_t> pixels = Screen();
        const int width = SoftwareDisplayState().targetImage->width;
        Rect box{9999, 9999, -1, -1};
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if ((pixels[i] & 0xFFFFFF) != 0) {
                const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
                box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
            }
        }
        return box;
    }
    static void ClearScreen() { FillMemImgRect(SoftwareDisplayState().targetImage, nullptr, 0x000000); }
    static int Difference(std::uint32_t a, std::uint32_t b)
    {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        }
        return most;
    }
};

TEST_F(TextTextureRoadTest, ALineFromTheTextureCacheMatchesTheSoftwareRoad)
{
    ASSERT_TRUE(started_);
    ASSERT_EQ(SoftwareDisplayState().targetImage->format->bytesPerPixel, 4);
    const std::string line = SJIS_TEXT("あいう abc 漢字");
    const ColorValue text = Backend().getNearestColorValue(255, 224, 64);
    const ColorValue edge = Backend().getNearestColorValue(32, 64, 160);
    // Plain glyphs and edges match pixel for pixel everywhere. Anti-aliased ones are compared in
    // the glyph bodies (full coverage, where the texture road put the text colour itself): the
    // memory cache keeps full coverage of a plain anti-aliased font as alpha 240, so there the
    // software road stays up to 16 below; its edged fonts draw full coverage opaque.
    struct Case {
        int type, edge, vertical, bound;
    };
    const Case cases[] = {{0, -1, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {2, -1, 0, 16},
                          {3, 1, 0, 3},  {0, -1, 1, 0}, {1, 3, 1, 0}, {3, 2, 1, 3}};
    for (const Case& c : cases) {
        Direct3D(false);
        const FontHandle memoryFont = Make(16, c.type, c.edge);
        Direct3D(true);
        const FontHandle textureFont = Make(16, c.type, c.edge);
        ASSERT_EQ(LookupFont(memoryFont)->textureCache, 0);
        ASSERT_EQ(LookupFont(textureFont)->textureCache, 1);
        Direct3D(false);
        ClearScreen();
        ASSERT_GT(RenderTextWithFontImpl(40, 30, line.c_str(), text, memoryFont, edge, c.vertical), 0);
        const std::vector<std::uint32_t> software = Screen();
        Direct3D(true);
        ClearScreen();
        ASSERT_EQ(RenderTextWithFontImpl(40, 30, line.c_str(), text, textureFont, edge, c.vertical), 0);
        const std::vector<std::uint32_t> texture = Screen();
        const bool plain = (c.type & 2) == 0;
        int compared = 0, differing = 0;
        for (std::size_t i = 0; i < software.size(); ++i) {
            const bool lit = (software[i] & 0xFFFFFF) != 0 || (texture[i] & 0xFFFFFF) != 0;
            const bool body = plain ? lit : (texture[i] & 0xFFFFFF) == (text & 0xFFFFFF);
            if (body) {
                ++compared;
                differing += Difference(software[i], texture[i]) > c.bound ? 1 : 0;
            }
        }
        EXPECT_GT(compared, 50) << "type " << c.type << " vertical " << c.vertical;
        EXPECT_EQ(differing, 0) << "type " << c.type << " edge " << c.edge << " vertical " << c.vertical;
        DeleteFontHandleImpl(memoryFont);
        DeleteFontHandleImpl(textureFont);
    }
}

TEST_F(TextTextureRoadTest, EachGlyphDrawsItsEdgeThenItselfWithTheBlendGraphicCleared)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    const FontHandle font = Make(16, 1, 1);
    const FontRecord* record = LookupFont(font);
    ASSERT_EQ(record->textureCache, 1);
    const GraphicHandle blend = CreateBlankGraphicImpl(640, 480, 1);
    ASSERT_NE(blend, -1);
    ASSERT_EQ(SetBlendGraphic(blend, 10, 20), 0);
    SetBrightColourImpl(128, 128, 128);
    device_.draws.clear();
    ASSERT_EQ(RenderTextWithFontImpl(10, 10, "ab", 0xFFFFFF, font, 0x0000FF, 0), 0);
    ASSERT_EQ(device_.draws.size(), 4u);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_EQ(device_.draws[i].graphic, record->edgeCacheGraphic);
        EXPECT_EQ(device_.draws[i + 1].graphic, record->cacheGraphic);
        // The colours are taken under the bright colour, then become the bright colour.
        EXPECT_EQ(device_.draws[i].bright, 0x000080u);
        EXPECT_EQ(device_.draws[i + 1].bright, 0x808080u);
        EXPECT_EQ(device_.draws[i].blendGraphic, -1);
        EXPECT_EQ(device_.draws[i + 1].blendGraphic, -1);
    }
    EXPECT_EQ(TheDrawState().blendGraphic, blend);
    EXPECT_EQ(TheDrawState().blendGraphicParam, 10);
    EXPECT_EQ(TheDrawState().brightColour, 0x808080u);
}

TEST_F(TextTextureRoadTest, ScaledTextStretchesEachGlyphByTheRates)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    const FontHandle font = Make(16, 0, -1);
    FontRecord* record = LookupFont(font);
    ASSERT_EQ(record->textureCache, 1);
    // Measuring a texture-cached font takes the rates; drawing only with the scale flag.
    EXPECT_EQ(ProcessCachedText(kTextMeasure, 0, 0, 0, 2.0, 1.0, "ab", 0, nullptr, nullptr, 0, font, 0, -1, 0, nullptr), 32);
    EXPECT_EQ(ProcessCachedText(kTextDraw, 0, 0, 0, 2.0, 1.0, "ab", 0, nullptr, nullptr, 0, font, 0, -1, 0, nullptr), 16);
    ClearScreen();
    ASSERT_EQ(RenderScaledTextWithFontImpl(100, 100, 2.0, 3.0, "a", 0xFFFFFF, font, 0, 0), 0);
    const GlyphSlot* slot = record->table[static_cast<unsigned char>('a')].slot;
    ASSERT_NE(slot, nullptr);
    Rect box = LitBox();
    EXPECT_EQ(box.left, 100 + slot->originX * 2);
    EXPECT_EQ(box.right - box.left, 6 * 2);
    EXPECT_EQ(box.top, 100 + slot->top * 3);
    EXPECT_EQ(box.bottom - box.top, 10 * 3);
    // Vertical: the glyph turned a quarter clockwise, its 10 rows across by the x rate, its 6
    // columns down by the y rate.
    ClearScreen();
    ASSERT_EQ(RenderScaledTextWithFontImpl(100, 100, 2.0, 3.0, "a", 0xFFFFFF, font, 0, 1), 0);
    box = LitBox();
    EXPECT_EQ(box.left, 100 + (record->lineHeight - slot->top - 10) * 2);
    EXPECT_EQ(box.right - box.left, 10 * 2);
    EXPECT_EQ(box.top, 100 + slot->originX * 3);
    EXPECT_EQ(box.bottom - box.top, 6 * 3);
    // A memory-cached font keeps its own size when measured.
    Direct3D(false);
    const FontHandle memoryFont = Make(16, 0, -1);
    EXPECT_EQ(ProcessCachedText(kTextMeasure, 0, 0, 0, 2.0, 1.0, "ab", 0, nullptr, nullptr, 0, memoryFont, 0, -1, 0,
                                nullptr),
              16);
}

TEST_F(TextTextureRoadTest, MemoryCachedFontsOnTheDirect3DRoadTakeTheSoftwareRoad)
{
    ASSERT_TRUE(started_);
    const FontHandle font = Make(16, 0, -1);
    Direct3D(true);
    ClearScreen();
    device_.draws.clear();
    // The software road's answer: the text's length.
    EXPECT_EQ(RenderTextByCacheKind(10, 10, "ab", 0xFFFFFF, font, 0, 0), 16);
    EXPECT_EQ(RenderScaledTextByCacheKind(10, 40, 2.0, 2.0, "ab", 0xFFFFFF, font, 0, 0), 32);
    EXPECT_TRUE(device_.draws.empty());
    int lit = 0;
    for (const std::uint32_t pixel : Screen()) {
        lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(RenderTextByCacheKind(10, 10, "ab", 0xFFFFFF, -1, 0, 0), -1);
}

TEST_F(TextTextureRoadTest, SubtractingWrapsTheBandInInversions)
{
    ASSERT_TRUE(started_);
    Direct3D(true);
    const FontHandle font = Make(16, 0, -1);
    ASSERT_EQ(SetBlendModeImpl(3, 200), 0);
    SetBrightColourImpl(255, 0, 0);
    device_.calls.clear();
    device_.draws.clear();
    ASSERT_EQ(RenderTextWithFontImpl(10, 20, "a", 0xFFFFFF, font, 0, 0), 0);
    const std::vector<std::string> expected = {"box 10 20 640 39 FFFFFF bright FFFFFF mode 3",
                                               "box 10 20 640 39 FFFFFF bright FFFFFF mode 3"};
    EXPECT_EQ(device_.calls, expected);
    ASSERT_EQ(device_.draws.size(), 1u);
    EXPECT_EQ(device_.draws[0].blendMode, 5);
    EXPECT_EQ(TheDrawState().blendMode, 3);
    EXPECT_EQ(TheDrawState().blendParam, 200);
    EXPECT_EQ(TheDrawState().brightColour, 0xFF0000u);
    // Vertical text's band runs down to the draw area's bottom; a start on the right edge draws
    // nothing.
    device_.calls.clear();
    ASSERT_EQ(RenderTextWithFontImpl(10, 20, "a", 0xFFFFFF, font, 0, 1), 0);
    ASSERT_EQ(device_.calls.size(), 2u);
    EXPECT_EQ(device_.calls[0].substr(0, 17), "box 10 20 29 480 ");
    device_.calls.clear();
    device_.draws.clear();
    EXPECT_EQ(RenderTextWithFontImpl(640, 20, "a", 0xFFFFFF, font, 0, 0), 0);
    EXPECT_TRUE(device_.calls.empty());
    EXPECT_TRUE(device_.draws.empty());
}

}  // namespace
}  // namespace graphics_test
