// The font table: handle limits and checks, defaults, cell geometry, rebuild and refresh.
#include <gtest/gtest.h>

#include <string>

#include "media/graphics/font_handles.h"
#include "media/graphics/glyph_cache.h"
#include "tests/media/graphics/font_test_support.h"

namespace graphics_test {
namespace {

class FontTableTest : public FontTest {};

TEST_F(FontTableTest, TheGraphicsStartMakesTheDefaultFont)
{
    ASSERT_TRUE(started_);
    const FontRecord* record = LookupFont(GetDefaultFontHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size, 16);
    EXPECT_EQ(record->thickness, 6);
    EXPECT_EQ(record->type, 0);
    EXPECT_EQ(record->charsetKind, 1);
}

// All kFontSlots slots are filled from an empty table, so the next font is refused. Deleting one
// frees its slot for the next font.
TEST_F(FontTableTest, TheFortyFirstFontIsRefusedAndAFreedSlotComesBackUnderANewCheck)
{
    ASSERT_TRUE(started_);
    DeleteAllFonts();
    FontHandle handles[kFontSlots];
    for (FontHandle& handle : handles) {
        handle = CreateFontToHandleImpl(nullptr, 8, -1, 0, -1, -1, 0, -1, -1);
        ASSERT_NE(handle, -1);
    }
    EXPECT_EQ(CreateFontToHandleImpl(nullptr, 8, -1, 0, -1, -1, 0, -1, -1), -1);
    const FontHandle old = handles[5];
    ASSERT_EQ(DeleteFontHandleImpl(old), 0);
    const FontHandle reused = CreateFontToHandleImpl(nullptr, 8, -1, 0, -1, -1, 0, -1, -1);
    ASSERT_NE(reused, -1);
    // The low 16 bits hold the slot index, the same place MakeObjectHandle puts the slot below.
    // The check bits above them differ, so the reused slot gives a new handle value.
    EXPECT_EQ(reused & 0xFFFF, old & 0xFFFF);
    EXPECT_NE(reused, old);
    // The deleted handle stays refused although its slot holds a font again.
    EXPECT_EQ(IsFontHandleValid(old), 0);
    EXPECT_EQ(DeleteFontHandleImpl(old), -1);
    EXPECT_EQ(SetFontSpacing(1, old), -1);
    EXPECT_EQ(IsFontHandleValid(reused), 1);
}

TEST_F(FontTableTest, HandlesThatNameNoFontAreRefused)
{
    ASSERT_TRUE(started_);
    const FontHandle font = GetDefaultFontHandle();
    // The refused handles are -1, 0, the default font's handle with its top kind bits cleared,
    // slot 40 (one past the last of the 40 slots), and the handle with the bit just above the slot
    // bits flipped, which changes the check.
    for (const FontHandle bad : {-1, 0, font & 0x07FFFFFF, (font & ~0xFFFF) | 40, font ^ 0x00010000}) {
        EXPECT_EQ(IsFontHandleValid(bad), 0) << bad;
        EXPECT_EQ(GetFontHandleInfoImpl(nullptr, nullptr, nullptr, bad), -1) << bad;
    }
}

// The inputs are size, type and edge; the rest are the expected type, cell size, line height and
// capacity.
struct CreateCase {
    int size, type, edge;
    int wantType, wantCell, wantLine, wantCapacity;
};

class FontGeometryTest : public FontTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(FontGeometryTest, TypeCellLineAndCapacityFollowTheMetrics)
{
    ASSERT_TRUE(started_);
    const CreateCase& c = GetParam();
    // Worked numbers: size 16 gives 16+2 = 18, raised to a cell of 24, and 327680 / 576 = 568
    // glyphs. Size 7 gives 9, then 16, then 327680 / 256 = 1280. Size 200 gives 208, and 327680 /
    // 43264 = 7, raised to 20. Size 2 gives 8, and 5120 is capped at 2024. Type 0 with edge 3
    // becomes type 1, with a line of 22.
    const FontHandle font = CreateFontToHandleImpl(nullptr, c.size, -1, c.type, -1, c.edge, 0, -1, -1);
    const FontRecord* record = LookupFont(font);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, c.wantType);
    EXPECT_EQ(record->cellSize, c.wantCell);
    EXPECT_EQ(record->lineHeight, c.wantLine);
    EXPECT_EQ(record->capacity, c.wantCapacity);
    // A type 0 cache row holds one bit per pixel and the other types one byte per pixel, rounded
    // up to whole bytes. A 24 cell gives (24+7)/8 = 3 bytes for type 0 and (192+7)/8 = 24 for type
    // 2.
    EXPECT_EQ(record->cacheRowBytes, (c.wantCell * (c.wantType == 0 ? 1 : 8) + 7) / 8);
}

// The synthetic face is `size` high and wide: cell = size + 2 (+ 2 edge) up to a multiple of 8,
// at least the line height; capacity 327680 / cell² within 20 .. 2024.
INSTANTIATE_TEST_SUITE_P(Cases, FontGeometryTest,
                         ::testing::Values(CreateCase{16, 0, -1, 0, 24, 16, 568},
                                           CreateCase{15, 2, -1, 2, 24, 16, 568},  // odd line made even
                                           CreateCase{16, 0, 3, 1, 24, 22, 568},   // edge 3 with type 0: edged
                                           CreateCase{16, 3, 2, 3, 24, 20, 568},
                                           CreateCase{7, 0, -1, 0, 16, 8, 1280},
                                           CreateCase{79, 2, -1, 2, 88, 80, 42},
                                           CreateCase{2, 0, -1, 0, 8, 2, 2024},
                                           CreateCase{126, 0, -1, 0, 128, 126, 20},
                                           CreateCase{200, 0, -1, 0, 208, 200, 20}));

TEST_F(FontTableTest, OutOfRangeRequestsAreRefused)
{
    ASSERT_TRUE(started_);
    // A face name of 255 characters is taken and one of 256 is refused. Types 4, 7 and -2 are
    // refused, and so is size 0.
    const std::string longFace(256, 'a');
    EXPECT_EQ(CreateFontToHandleImpl(longFace.c_str(), 16, -1, 0, -1, -1, 0, -1, -1), -1);
    EXPECT_NE(CreateFontToHandleImpl(longFace.substr(0, 255).c_str(), 16, -1, 0, -1, -1, 0, -1, -1), -1);
    for (const int type : {4, 7, -2}) {
        EXPECT_EQ(CreateFontToHandleImpl(nullptr, 16, -1, type, -1, -1, 0, -1, -1), -1) << type;
    }
    EXPECT_EQ(CreateFontToHandleImpl(nullptr, 0, -1, 0, -1, -1, 0, -1, -1), -1);
    // A given slot that holds a font is refused.
    EXPECT_EQ(CreateFontToHandleImpl(nullptr, 16, -1, 0, -1, -1, 0, 0, 5), -1);
}

TEST_F(FontTableTest, TheCheckCounterRunsToTwoThousandFortySevenThenStartsAgain)
{
    // Each creation takes the next check value, whether or not it reuses a freed slot.
    // SetNextFontCheck sets where the counter goes next. Checks run 0 to 2047 (11 bits) and then
    // start again at 0.
    ASSERT_TRUE(started_);
    // The default font took check 0; each new font takes the next, freed slots or not.
    for (std::uint32_t want = 1; want <= 64; ++want) {
        const FontHandle font = CreateFontToHandleImpl(nullptr, 8, -1, 0, -1, -1, 0, -1, -1);
        ASSERT_NE(font, -1);
        EXPECT_EQ(HandleCheckOf(font), want);
        DeleteFontHandleImpl(font);
    }
    // Near the wrap: 2040 .. 2047, then 0 and 1 again.
    SetNextFontCheck(2040);
    for (const std::uint32_t want : {2040u, 2041u, 2042u, 2043u, 2044u, 2045u, 2046u, 2047u, 0u, 1u}) {
        const FontHandle font = CreateFontToHandleImpl(nullptr, 8, -1, 0, -1, -1, 0, -1, -1);
        ASSERT_NE(font, -1);
        EXPECT_EQ(HandleCheckOf(font), want);
        EXPECT_EQ(IsFontHandleValid(font), 1);
        DeleteFontHandleImpl(font);
    }
}

TEST_F(FontTableTest, RebuildKeepsHandleValuesAndSpacingAndSetsLostFlags)
{
    ASSERT_TRUE(started_);
    // a has an edge of 2 and is given a spacing of 3; b is type 2.
    const FontHandle a = CreateFontToHandleImpl(nullptr, 20, 3, 1, -1, 2, 0, -1, -1);
    const FontHandle b = CreateFontToHandleImpl(nullptr, 12, 4, 2, -1, -1, 0, -1, -1);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    SetFontSpacing(3, a);
    int lost = 7;
    // Registering a flag sets it to 0 at once, so the 7 is gone before any rebuild.
    SetFontLostFlagPointerImpl(b, &lost);
    EXPECT_EQ(lost, 0);
    // The rebuild sets b's flag to 1 and then clears the pointer from b's record. Both handles
    // stay valid, and a keeps its spacing and edge.
    ASSERT_EQ(RebuildAllFonts(), 0);
    EXPECT_EQ(lost, 1);
    ASSERT_EQ(IsFontHandleValid(a), 1);
    ASSERT_EQ(IsFontHandleValid(b), 1);
    EXPECT_EQ(LookupFont(a)->spacing, 3);
    EXPECT_EQ(LookupFont(a)->edgeSize, 2);
    EXPECT_EQ(LookupFont(b)->type, 2);
    EXPECT_EQ(LookupFont(b)->lostFlag, nullptr);
    // Deleting sets a registered flag too.
    lost = 0;
    SetFontLostFlagPointerImpl(b, &lost);
    DeleteFontHandleImpl(b);
    EXPECT_EQ(lost, 1);
}

TEST_F(FontTableTest, RefreshRemakesTheDefaultFontOnlyOnChange)
{
    ASSERT_TRUE(started_);
    const FontHandle first = GetDefaultFontHandle();
    // With nothing changed, the refresh keeps the same handle.
    RefreshDefaultFont();
    EXPECT_EQ(GetDefaultFontHandle(), first);
    // A new size remakes the default font under a new handle and invalidates the old one. Setting
    // the same size again changes nothing.
    SetDefaultFontSizeImpl(20);
    const FontHandle second = GetDefaultFontHandle();
    EXPECT_NE(second, first);
    EXPECT_EQ(IsFontHandleValid(first), 0);
    SetDefaultFontSizeImpl(20);
    EXPECT_EQ(GetDefaultFontHandle(), second);
    SetDefaultFontSizeThickness(nullptr, 24, 3);
    int size = 0, thickness = 0;
    // The 'x' shows the call writes the face. With a null face for the default font, the name read
    // back is empty.
    char face[kFontFaceBytes] = {'x'};
    ASSERT_EQ(GetFontHandleInfoImpl(face, &size, &thickness, GetDefaultFontHandle()), 0);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(thickness, 3);
    EXPECT_STREQ(face, "");
    // -1 for size and thickness puts back the start values 16 and 6.
    SetDefaultFontSizeThickness(nullptr, -1, -1);
    GetFontHandleInfoImpl(nullptr, &size, &thickness, GetDefaultFontHandle());
    EXPECT_EQ(size, 16);
    EXPECT_EQ(thickness, 6);
}

TEST_F(FontTableTest, InitFontSystemKeepsTheDefaultFontsSettings)
{
    ASSERT_TRUE(started_);
    SetDefaultFontSizeImpl(30);
    CreateFontToHandleImpl(nullptr, 12, -1, 0, -1, -1, 0, -1, -1);
    // The font system restart keeps the default font's size of 30 and drops the font made just
    // before. Trying every slot with each of the 2048 checks finds exactly one valid handle.
    ASSERT_EQ(InitFontSystemImpl(), 0);
    const FontRecord* record = LookupFont(GetDefaultFontHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size, 30);
    int fonts = 0;
    for (int slot = 0; slot < kFontSlots; ++slot) {
        for (std::uint32_t check = 0; check < 2048; ++check) {
            fonts += IsFontHandleValid(MakeObjectHandle(HandleKind::Font, check, static_cast<std::uint32_t>(slot)));
        }
    }
    EXPECT_EQ(fonts, 1);
}

TEST_F(FontTableTest, NoServiceMeansNoFont)
{
    ASSERT_TRUE(started_);
    // With no font service installed, every creation is refused, with or without a face name.
    InstallFontService(nullptr);
    EXPECT_EQ(CreateFontToHandleImpl(nullptr, 16, -1, 0, -1, -1, 0, -1, -1), -1);
    EXPECT_EQ(CreateFontToHandleImpl("face", 16, -1, 0, -1, -1, 0, -1, -1), -1);
}

TEST_F(FontTableTest, ThePublicFontCallsAnswerForLiveFontsAndRefuseOthers)
{
    ASSERT_TRUE(started_);
    // These are the calls without the Impl suffix.
    const FontHandle font = CreateFontToHandle("face", 18, 3, 2, -1, -1, 0, -1, -1);
    ASSERT_NE(font, -1);
    EXPECT_EQ(GetFontHandleSize(font), 18);
    char face[kFontFaceBytes] = {};
    int size = 0, thickness = 0;
    ASSERT_EQ(GetFontHandleInfo(face, &size, &thickness, font), 0);
    EXPECT_STREQ(face, "face");
    EXPECT_EQ(size, 18);
    EXPECT_EQ(thickness, 3);
    int lost = 5;
    ASSERT_EQ(SetFontLostFlagPointer(font, &lost), 0);
    EXPECT_EQ(lost, 0);
    ASSERT_EQ(DeleteFontHandle(font), 0);
    EXPECT_EQ(lost, 1);
    // A deleted handle, one of another kind and one past the slots: refused, nothing written.
    for (const FontHandle bad : {font, font & 0x07FFFFFF, (font & ~0xFFFF) | 40, -1}) {
        EXPECT_EQ(GetFontHandleSize(bad), -1) << bad;
        EXPECT_EQ(DeleteFontHandle(bad), -1) << bad;
        EXPECT_EQ(SetFontLostFlagPointer(bad, &lost), -1) << bad;
        size = 7;
        EXPECT_EQ(GetFontHandleInfo(nullptr, &size, nullptr, bad), -1) << bad;
        EXPECT_EQ(size, 7) << bad;
    }
    EXPECT_EQ(lost, 1);
}

}  // namespace
}  // namespace graphics_test
