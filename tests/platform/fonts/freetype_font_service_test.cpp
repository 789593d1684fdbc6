// The FreeType font service: metrics of the requested cell height, both glyph forms, the
// simulated bold, and private font files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fonts/font_service.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds a face from a default request with only height and weight set. The tests use 400 as the
// regular weight and 600 as the bold one.
std::unique_ptr<platform::FontFace> Face(int height, int weight)
{
    platform::FontRequest request;
    request.height = height;
    request.weight = weight;
    return platform::FreeTypeFontService().CreateFace(request);
}

// The requested height comes back as the metrics' height at small and large sizes. The ascent lies
// inside it, and the widest character is at least half of it, e.g. 8 for a height of 16.
TEST(FreeTypeFontService, MetricsSpanTheRequestedHeight)
{
    for (const int height : {7, 16, 32, 79}) {
        const auto face = Face(height, 400);
        ASSERT_NE(face, nullptr);
        const platform::FontMetrics metrics = face->Metrics();
        EXPECT_EQ(metrics.height, height);
        EXPECT_GT(metrics.ascent, 0);
        EXPECT_LE(metrics.ascent, height);
        EXPECT_GE(metrics.maxCharWidth, height / 2);
    }
}

TEST(FreeTypeFontService, GlyphFormsAndLevels)
{
    const auto face = Face(16, 400);
    ASSERT_NE(face, nullptr);
    platform::GlyphImage mono, grey;
    ASSERT_TRUE(face->RenderGlyph(0x82A0, platform::kGlyphBitmap, &mono));  // hiragana a
    ASSERT_TRUE(face->RenderGlyph(0x82A0, platform::kGlyphGray, &grey));
    EXPECT_GT(mono.blackBoxX, 0);
    // Rows of both forms are padded to a multiple of four bytes, and the bitmap holds exactly
    // pitch times blackBoxY bytes.
    EXPECT_EQ(mono.pitch % 4, 0);
    EXPECT_EQ(grey.pitch % 4, 0);
    EXPECT_EQ(mono.bits.size(), static_cast<std::size_t>(mono.pitch) * mono.blackBoxY);
    int top = 0;
    // Grey levels run from 0 to 16 inclusive, and a solid glyph must reach 16 somewhere.
    for (const std::uint8_t level : grey.bits) {
        EXPECT_LE(level, 16);
        top = std::max<int>(top, level);
    }
    EXPECT_EQ(top, 16);
    platform::GlyphImage space;
    // A space has no ink (blackBoxX is 0) but still advances the pen.
    ASSERT_TRUE(face->RenderGlyph(0x20, platform::kGlyphGray, &space));
    EXPECT_EQ(space.blackBoxX, 0);
    EXPECT_GT(space.cellIncX, 0);
}

TEST(FreeTypeFontService, BoldOnARegularFaceWidensByOnePixel)
{
    const auto regular = Face(16, 400);
    const auto bold = Face(16, 600);
    platform::GlyphImage a, b;
    ASSERT_TRUE(regular->RenderGlyph('H', platform::kGlyphGray, &a));
    ASSERT_TRUE(bold->RenderGlyph('H', platform::kGlyphGray, &b));
    // The simulated bold adds exactly one pixel to each advance and to the widest character.
    EXPECT_EQ(b.cellIncX, a.cellIncX + 1);
    EXPECT_EQ(bold->Metrics().maxCharWidth, regular->Metrics().maxCharWidth + 1);
}

TEST(FreeTypeFontService, PrivateFontFiles)
{
    // A missing file and a null path are both refused.
    EXPECT_FALSE(platform::FreeTypeFontService().AddPrivateFontFile("/nonexistent/font.ttf"));
    EXPECT_FALSE(platform::FreeTypeFontService().AddPrivateFontFile(nullptr));
}

// A copy of an installed font under a name of the game's own, registered and taken back.
TEST(FreeTypeFontService, PrivateFontFilesAreRemovedOneRegistrationAtATime)
{
    // The test needs an installed font file to copy and is skipped without one.
    const std::filesystem::path installed = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!std::filesystem::exists(installed)) {
        GTEST_SKIP() << "no IPA font installed";
    }
    testing_support::TempFolder folder;
    const std::string own = (folder.Path() / "own.ttf").string();
    const std::string other = (folder.Path() / "other.ttc").string();
    std::filesystem::copy_file(installed, own);
    std::filesystem::copy_file(installed, other);
    // FreeTypeFontService() returns a reference, which is kept here so every registration and
    // removal goes to the same service.
    platform::FontService& service = platform::FreeTypeFontService();
    ASSERT_TRUE(service.AddPrivateFontFile(own.c_str()));
    ASSERT_TRUE(service.AddPrivateFontFile(other.c_str()));
    // Removing a path takes back one registration: a second removal of the same path fails, while
    // the other file stays registered.
    EXPECT_TRUE(service.RemovePrivateFontFile(own.c_str()));
    EXPECT_FALSE(service.RemovePrivateFontFile(own.c_str())) << "registered once, removed once";
    EXPECT_TRUE(service.RemovePrivateFontFile(other.c_str())) << "the other stayed registered";
    EXPECT_FALSE(service.RemovePrivateFontFile(nullptr));
    // An empty request still yields a face once the private files are gone.
    EXPECT_NE(service.CreateFace({}), nullptr) << "the installed fonts are left alone";
}

}  // namespace
