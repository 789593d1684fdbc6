// The text font cache on the recording library: one font per style and size, its bound of its
// own fonts, fonts lost behind its back, a refused face, and the reset.
#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "tests/engine/game/windows/coded_text_fixture.h"

namespace coded_text_test {
namespace {

using Lines = std::vector<std::string>;

using TextFontCacheTest = CodedTextTest;

// The same text is drawn twice, yet the recorder ends with only four fonts, so the second draw
// found every style and size already in the cache. The recorder lists fonts in the order they were
// made, so the expected list also fixes that order.
TEST_F(TextFontCacheTest, OneFontPerStyleAndSize)
{
    TextObject text = Text("A\x01\x03\x14" "B\x01\x05" "C\x01\x03\x0C" "D\x01\x06" "E");
    Draw(text);
    Draw(text);
    Lines made;
    for (const DrawCallRecorder::Font& font : recorder_.fonts) {
        // Each font is summed up as size, thickness and type, with " gothic" added when its face
        // is the default face the cache falls back to (see the reset test).
        made.push_back(std::to_string(font.size) + " " + std::to_string(font.thickness) + " " +
                       std::to_string(font.type) + (font.face == system_services::SjisText("ＭＳ ゴシック") ? " gothic" : ""));
    }
    EXPECT_EQ(made, (Lines{"12 4 2 gothic", "20 3 2 gothic", "20 3 3 gothic", "12 4 3 gothic"}));
    EXPECT_EQ(cache_.Count(), 4);
    // The recorder's handles carry kFontKind plus the font's index in its list, so kFontKind | 1
    // is the second font made: size 20, type 2. Style 0 maps to type 2 and style 1 to type 3, as
    // the reset test shows.
    EXPECT_EQ(cache_.Font(0, 20), DrawCallRecorder::kFontKind | 1);
    EXPECT_EQ(cache_.Font(1, 12), DrawCallRecorder::kFontKind | 3);
    // A style and size never asked for reads 0, which differs from the -1 kept for a creation that
    // failed.
    EXPECT_EQ(cache_.Font(0, 30), 0) << "not made yet";
    // CreateTextFont takes size, thickness and style; a size of 80 and a style of 2 are each
    // refused with -1.
    EXPECT_EQ(cache_.CreateTextFont(80, 3, 0), -1);
    EXPECT_EQ(cache_.CreateTextFont(12, 3, 2), -1);
}

TEST_F(TextFontCacheTest, TheThirtyFirstFontDeletesOnlyTheCachesOwn)
{
    // This font is made straight through the library's calls, so it belongs to no cache and stands
    // for another holder's font.
    const FontHandle other = recorder_.Calls().createFont("other", 16, 6, 0);
    ASSERT_NE(other, -1);
    // Fills the cache with exactly kOwnFontLimit fonts of sizes 7 upward; the count of 30 below
    // shows that the limit is 30.
    for (int size = 7; size < 7 + TextFontCache::kOwnFontLimit; ++size) {
        ASSERT_NE(cache_.CreateTextFont(size, 4, 0), -1);
    }
    EXPECT_EQ(cache_.Count(), 30);
    // 31 live fonts: the cache's 30 plus the other holder's one.
    EXPECT_EQ(recorder_.LiveFontCount(), 31);
    const std::size_t before = recorder_.lines.size();
    // One font past the limit makes the cache delete all 30 of its own fonts (30 delete lines
    // after `before`) before it makes the new one. Count then falls to 1 and the library holds 2
    // fonts.
    const FontHandle font = cache_.CreateTextFont(50, 3, 1);
    ASSERT_NE(font, -1);
    EXPECT_EQ(recorder_.LinesStartingWith("delete font", before).size(), 30u);
    EXPECT_EQ(cache_.Count(), 1);
    EXPECT_EQ(recorder_.LiveFontCount(), 2);
    EXPECT_NE(recorder_.LiveFont(other), nullptr) << "another holder's font still draws";
    // A deleted entry reads 0, like one not made yet, rather than -1.
    EXPECT_EQ(cache_.Font(0, 7), 0);
    // A font deleted that way is made again on its next use.
    EXPECT_NE(cache_.CreateTextFont(7, 4, 0), -1);
    EXPECT_EQ(cache_.Count(), 2);
}

TEST_F(TextFontCacheTest, AFontDeletedBehindItsBackIsMadeAgain)
{
    const FontHandle first = cache_.CreateTextFont(12, 4, 0);
    ASSERT_NE(first, -1);
    // LoseFont drops the font inside the library. The cache learns of it through the flag it
    // registered with the font record (lostFlag), and the next request makes a new handle while
    // the cache still keeps only one entry.
    recorder_.LoseFont(first);
    const FontHandle again = cache_.CreateTextFont(12, 4, 0);
    ASSERT_NE(again, -1);
    EXPECT_NE(again, first);
    EXPECT_EQ(cache_.Count(), 1);
    EXPECT_NE(recorder_.LiveFont(again), nullptr);

    // A font the library rebuilt under its old handle: kept, its flag registered again.
    DrawCallRecorder::Font& record = recorder_.fonts[static_cast<std::size_t>(again & 0xFFFF)];
    ASSERT_NE(record.lostFlag, nullptr);
    *record.lostFlag = 1;
    record.lostFlag = nullptr;
    EXPECT_EQ(cache_.CreateTextFont(12, 4, 0), again);
    EXPECT_NE(record.lostFlag, nullptr);
    EXPECT_EQ(cache_.Count(), 1);
    // No second font was made for the rebuilt one.
    EXPECT_EQ(recorder_.LiveFontCount(), 1);
}

TEST_F(TextFontCacheTest, ARefusedFaceGivesOneBoxThenTheDefaultFace)
{
    // The recorder refuses this face, and the reset only stores the name, so nothing fails until
    // the draw makes its first font.
    recorder_.refusedFace = "NoSuchFace";
    cache_.ResetTextFontCache("NoSuchFace");
    EXPECT_EQ(cache_.FaceName(), "NoSuchFace");
    TextObject text = Text("A\x01\x03\x14" "B");
    const Lines draws = Draw(text);
    const std::string gothic = system_services::SjisText("ＭＳ ゴシック");
    // Only one box appears for the failed face, with the face named before the bar, although the
    // text needs two fonts. After the failure the cache switches to the default face and makes
    // both fonts with it.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "NoSuchFace|" + system_services::SjisText("のフォントがありせんでした"));
    EXPECT_EQ(cache_.FaceName(), gothic);
    ASSERT_EQ(recorder_.LiveFontCount(), 2);
    for (const DrawCallRecorder::Font& font : recorder_.fonts) {
        EXPECT_EQ(font.face, gothic);
    }
    // Both characters are still drawn.
    EXPECT_EQ(draws.size(), 2u);
}

TEST_F(TextFontCacheTest, AFullLibraryShowsABoxPerFailedFontAndItsTextNeverShows)
{
    // A font limit of 0 makes every font creation in the recorder fail.
    recorder_.fontLimit = 0;
    TextObject text = Text("AB");
    EXPECT_TRUE(Draw(text).empty());
    EXPECT_TRUE(Draw(text).empty());
    EXPECT_EQ(boxes_.size(), 1u) << "the failed entry is kept, not tried per character";
    // The failed entry reads -1 and Count stays 0, so failed entries are not counted.
    EXPECT_EQ(cache_.Font(0, 12), -1);
    EXPECT_EQ(cache_.Count(), 0);
    // With no font to measure by, the one line is 0 wide.
    EXPECT_EQ(text.lineWidths, (std::vector<std::int32_t>{0}));
}

TEST_F(TextFontCacheTest, ResetSetsTheTypesAndTheFaceAndClearRemakesTheLibrarysFonts)
{
    const FontHandle font = cache_.CreateTextFont(12, 4, 1);
    ASSERT_NE(font, -1);
    // The recorded calls are cleared so that only the reset's library calls are compared.
    recorder_.lines.clear();
    // An empty face name makes the reset fall back to the default face.
    cache_.ResetTextFontCache("");
    // The reset makes exactly one library call, and afterwards no font is live.
    EXPECT_EQ(recorder_.lines, (Lines{"init fonts"}));
    EXPECT_EQ(cache_.FaceName(), system_services::SjisText("ＭＳ ゴシック"));
    EXPECT_EQ(cache_.FontType(0), 2);
    EXPECT_EQ(cache_.FontType(1), 3);
    EXPECT_EQ(cache_.Count(), 0);
    EXPECT_EQ(cache_.Font(1, 12), 0);
    EXPECT_EQ(recorder_.LiveFontCount(), 0);
    cache_.ResetTextFontCache("Face");
    EXPECT_EQ(cache_.FaceName(), "Face");
    cache_.CreateTextFont(12, 4, 0);
    // Fonts made after a reset use the face that reset named.
    EXPECT_EQ(recorder_.fonts.back().face, "Face");
}

TEST_F(TextFontCacheTest, MakingATextObjectSetsTheLibrarysTextDefaults)
{
    // Constructing a text object from a position and the library's calls sets font size 24 and
    // speed 240. It also sends the library a default font type of 2 and a thickness of 0, in that
    // order.
    const TextObject text(10, 20, recorder_.Calls());
    EXPECT_EQ(text.x, 10);
    EXPECT_EQ(text.y, 20);
    EXPECT_EQ(text.fontSize, 24);
    EXPECT_EQ(text.speed, 240.0);
    EXPECT_EQ(recorder_.lines, (Lines{"default font type 2", "default font thickness 0"}));
}

TEST(TextFontCacheLifetime, ACacheGoneLeavesNoFlagInTheLibrary)
{
    DrawCallRecorder recorder;
    {
        // The cache registers a flag pointer with each font it makes; leaving this scope destroys
        // the cache.
        TextFontCache cache(recorder.Calls());
        ASSERT_NE(cache.CreateTextFont(12, 4, 0), -1);
        ASSERT_NE(recorder.fonts[0].lostFlag, nullptr);
    }
    // The destructor has taken its flag back out of the library's font record.
    EXPECT_EQ(recorder.fonts[0].lostFlag, nullptr);
    recorder.LoseFont(DrawCallRecorder::kFontKind);  // would write into the gone cache
}

}  // namespace
}  // namespace coded_text_test
