// A Japanese line drawn headless through the FreeType font service matches FreeType's own
// render of its glyphs: coverage to the 0..16 levels, level - 1 cached, alpha 16 per step.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <string>

#include "media/graphics/graphics_backend.h"
#include "media/graphics/text_drawing.h"
#include "platform/text/sjis_text.h"
#include "tests/media/graphics/font_test_support.h"

namespace graphics_test {
namespace {

// The base constructor starts the graphics system with the synthetic service; this body then
// installs the FreeType service, so fonts created inside each test go through FreeType. The base
// destructor restores the service that was installed before the synthetic one.
class FreeTypeTextTest : public FontTest {
protected:
    FreeTypeTextTest() { InstallFontService(&platform::FreeTypeFontService()); }
};

// Returns the file path of fontconfig's best match for the pattern, or an empty string when
// nothing matches or the match has no file property.
std::string MatchedFile(const char* pattern)
{
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    // Fontconfig expects both substitution passes before FcFontMatch; without them, defaults such
    // as size and weight stay unset and the match can differ from the one the service makes.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    std::string file;
    FcChar8* name = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
        // The name points into `match`, so it is copied before `match` is destroyed below.
        file = reinterpret_cast<const char*>(name);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    return file;
}

TEST_F(FreeTypeTextTest, AJapaneseLineMatchesFreeTypesOwnRender)
{
    ASSERT_TRUE(started_);
    constexpr int kSize = 16;
    // Font type 2 is the grey-level cell type, as the glyph cache cell tests show, and has no
    // edge.
    const FontHandle font = CreateFontToHandleImpl(nullptr, kSize, 4, 2, -1, -1, 0, -1, -1);
    ASSERT_NE(font, -1);
    // ProcessCachedText reads Shift_JIS bytes, while the FreeType loop below walks the same six
    // characters as UTF-32.
    const std::string text = platform::SjisLiteral("あいう漢字。");
    MEMIMG image;
    // Both images get the same size and layout, so the row-by-row memcmp at the end compares like
    // with like.
    ASSERT_EQ(SetupMemImg(&image, 160, 32, -1, 0, kLayoutXrgb8888, 0, 1, 0), 0);
    const Rect clip{0, 0, 160, 32};
    const ColorValue white = Backend().getNearestColorValue(255, 255, 255);
    const int width =
        ProcessCachedText(kTextDraw, 0, 0, 0, 1.0, 1.0, text.c_str(), white, &image, &clip, 0, font, 0, -1, 0, nullptr);

    // The same glyphs straight from FreeType, placed by the same rules.
    const std::string file = MatchedFile("IPAGothic:lang=ja");
    ASSERT_FALSE(file.empty());
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    // The size is chosen so the Windows ascent plus descent spans kSize pixels. For example, an em
    // of 1000 units and a span of 1200 gives 16 * 1000 / 1200 * 64 = 853.3, so a 26.6 height of
    // 853.
    const double span = os2->usWinAscent + os2->usWinDescent;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = std::lround(kSize * face->units_per_EM / span * 64.0);
    ASSERT_EQ(FT_Request_Size(face, &request), 0);
    // This is the baseline row: the Windows ascent scaled to pixels and rounded.
    const int ascent = static_cast<int>(std::lround(os2->usWinAscent * kSize / span));
    MEMIMG expected;
    ASSERT_EQ(SetupMemImg(&expected, 160, 32, -1, 0, kLayoutXrgb8888, 0, 1, 0), 0);
    int pen = 0;
    for (const char32_t c : std::u32string(U"あいう漢字。")) {
        ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
        const FT_GlyphSlot glyph = face->glyph;
        for (unsigned y = 0; y < glyph->bitmap.rows; ++y) {
            for (unsigned x = 0; x < glyph->bitmap.width; ++x) {
                // Coverage 0..255 is rounded to 0..16. For example, 255 gives 4207 / 255 = 16, 8
                // gives 1 and 7 gives 0.
                const int level = (glyph->bitmap.buffer[y * glyph->bitmap.pitch + x] * 16 + 127) / 255;
                const int px = pen + glyph->bitmap_left + static_cast<int>(x);
                const int py = ascent - glyph->bitmap_top + static_cast<int>(y);
                // Levels 0 and 1 are not written, so the drawn image must also leave those pixels
                // as SetupMemImg made them.
                if (level > 1 && px >= 0 && py >= 0 && px < 160 && py < 32) {
                    // Level - 1 goes in the top nibble, giving alpha steps of 16. For example,
                    // level 16 gives 0xFFFFFFFF and level 2 gives 0x10FFFFFF.
                    const std::uint32_t value = static_cast<std::uint32_t>(level - 1) << 28 | 0xFFFFFFu;
                    std::memcpy(MemImgPixelAddress(expected, px, py), &value, 4);
                }
            }
        }
        // The 26.6 advance is rounded to the nearest pixel. For example, 1000 + 32 = 1032 >> 6 =
        // 16.
        pen += static_cast<int>((glyph->advance.x + 32) >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    EXPECT_EQ(width, pen);
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        // Each row is compared on its own because the pitch may be wider than 160 * 4 bytes; the
        // count is of differing rows, not pixels.
        differing += std::memcmp(MemImgPixelAddress(image, 0, y), MemImgPixelAddress(expected, 0, y), 160 * 4) != 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(FreeTypeTextTest, TheDefaultFaceIsFixedPitchAndUnmappableCodesStillAdvance)
{
    ASSERT_TRUE(started_);
    const FontHandle font = CreateFontToHandleImpl(nullptr, 16, -1, 0, -1, -1, 0, -1, -1);
    ASSERT_NE(font, -1);
    const int one = GetTextWidthWithFontImpl("a", -1, font, 0);
    EXPECT_GT(one, 0);
    // "iW" taking exactly twice the width of "a" shows the default face is fixed pitch.
    EXPECT_EQ(GetTextWidthWithFontImpl("iW", -1, font, 0), 2 * one);
    // 0x85 0x40 has no character in CP932; a lone lead at the end neither.
    EXPECT_GT(GetTextWidthWithFontImpl("\x85\x40", -1, font, 0), 0);
    // The trailing 0x88 has no trail byte, yet it still adds width beyond "a".
    EXPECT_GT(GetTextWidthWithFontImpl("a\x88", -1, font, 0), one);
    // An unknown face is substituted rather than refused.
    EXPECT_NE(CreateFontToHandleImpl("no such face at all", 16, -1, 0, -1, -1, 0, -1, -1), -1);
    // A face name given in Shift_JIS bytes also gets a handle.
    EXPECT_NE(CreateFontToHandleImpl(platform::SjisLiteral("ＭＳ Ｐゴシック").c_str(), 16, 6, 0, -1, -1, 1, -1, -1),
              -1);
}

}  // namespace
}  // namespace graphics_test
