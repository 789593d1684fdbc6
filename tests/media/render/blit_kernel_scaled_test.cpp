// The scaled blit kernel's geometry: which source pixel each target pixel shows when
// enlarged, shrunk, mirrored and clipped, and its hand-over of 1:1 draws to the plain kernel.
#include <gtest/gtest.h>

#include <random>

#include "media/image/pixel_access.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "media/render/blit_kernel_scaled.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"

namespace {

using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;

// Every target in this file fits inside this area (the largest is 30 by 20), so only a test that
// passes its own area clips anything.
constexpr Rect kArea{0, 0, 64, 64};

// A 32-bit source whose pixel (x, y) holds 0x00YYXX + 0x010000 (never 0).
void Numbered(MEMIMG* image, int width, int height)
{
    // The key 0xFFFFFFFF never matches a numbered pixel. Each value carries 0x010000 so that a
    // drawn pixel never reads as 0; for example, pixel (2, 1) holds 0x010102, and x and y stay in
    // separate bytes below 256.
    ASSERT_EQ(SetupMemImg(image, width, height, -1, 0xFFFFFFFFu, 1, 0, 0, 0), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            StorePixel32(image->pixels + y * image->pitch + x * 4, 0x010000u | y << 8 | x);
}

// The tests read 0 as untouched: the empty-rectangle and one-pixel tests expect 0 wherever nothing
// was drawn, right after setup.
void Blank(MEMIMG* image, int width, int height)
{
    ASSERT_EQ(SetupMemImg(image, width, height, -1, 0, 1, 0, 0, 0), 0);
}

// Reads through the reference model, so 16-bit and 32-bit targets both compare as one 32-bit
// value.
std::uint32_t At(const MEMIMG& image, int x, int y)
{
    return blit_reference::TargetPixel(image, x, y);
}

// The value that Numbered stores at source (x, y), used as the expected pixel.
std::uint32_t Shows(int x, int y) { return 0x010000u | y << 8 | x; }

class BlitScaledTest : public ::testing::Test {
protected:
    // The blend tables are rebuilt before every test, ahead of any draw that blends.
    void SetUp() override { BuildBlendLookupTables(); }
    // Mode 0 at parameter 255 under white: each geometry test expects the numbered source values
    // to arrive unchanged with these inputs.
    SoftDrawInputs copy = Inputs(0, 255, 0xFFFFFF, kArea);
};

// A 4-wide source into 8 gives target column x source column x / 2 (column 5 shows 2); into 2 it
// takes columns 0 and 2.
TEST_F(BlitScaledTest, DoubleWidthRepeatsEachColumnAndHalfWidthTakesEveryOther)
{
    MEMIMG source, wide, narrow;
    Numbered(&source, 4, 2);
    Blank(&wide, 8, 2);
    Blank(&narrow, 2, 2);
    Rect doubled{0, 0, 8, 2}, halved{0, 0, 2, 2};
    BlitSoftImageScaled(&wide, &source, &doubled, 0, nullptr, copy);
    BlitSoftImageScaled(&narrow, &source, &halved, 0, nullptr, copy);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(wide, x, 1), Shows(x / 2, 1));
    EXPECT_EQ(At(narrow, 0, 0), Shows(0, 0));
    EXPECT_EQ(At(narrow, 1, 0), Shows(2, 0));
}

// Left greater than right flips horizontally, so target x shows source 2 - x. The second draw,
// with top greater than bottom, covers the first and shows row 1 on row 0.
TEST_F(BlitScaledTest, ReversedCornersMirror)
{
    MEMIMG source, target;
    Numbered(&source, 3, 2);
    Blank(&target, 3, 2);
    const Rect leftRight{3, 0, 0, 2};
    BlitSoftImageScaled(&target, &source, &leftRight, 0, nullptr, copy);
    EXPECT_EQ(At(target, 0, 0), Shows(2, 0));
    EXPECT_EQ(At(target, 2, 1), Shows(0, 1));
    const Rect upsideDown{0, 2, 3, 0};
    BlitSoftImageScaled(&target, &source, &upsideDown, 0, nullptr, copy);
    EXPECT_EQ(At(target, 0, 0), Shows(0, 1));
    EXPECT_EQ(At(target, 2, 1), Shows(2, 0));
}

// Both rectangles, in order and mirrored both ways, are drawn once unclipped and once into an area
// starting at (9, 6). Every overlapping pixel must agree, so clipping must not shift which source
// pixel each target pixel takes.
TEST_F(BlitScaledTest, ClippedDrawShowsWhatTheUnclippedDrawShows)
{
    MEMIMG source, full, cut;
    Numbered(&source, 7, 5);
    Blank(&full, 30, 20);
    Blank(&cut, 30, 20);
    for (const Rect& r : {Rect{2, 1, 25, 18}, Rect{25, 18, 2, 1}}) {
        BlitSoftImageScaled(&full, &source, &r, 0, nullptr, copy);
        BlitSoftImageScaled(&cut, &source, &r, 0, nullptr,
                            Inputs(0, 255, 0xFFFFFF, Rect{9, 6, 30, 20}));
        for (int y = 6; y < 18; ++y)
            for (int x = 9; x < 25; ++x) ASSERT_EQ(At(cut, x, y), At(full, x, y)) << x << "," << y;
        // Column 8 lies left of the cut area and must keep its 0.
        EXPECT_EQ(At(cut, 8, 6), 0u);
    }
}

// Right and bottom are exclusive: the rectangle {1, 1, 5, 3} fills columns 1 to 4 and rows 1 to 2.
TEST_F(BlitScaledTest, OnePixelSourceFillsTheRectangle)
{
    MEMIMG source, target;
    Numbered(&source, 1, 1);
    Blank(&target, 6, 4);
    const Rect r{1, 1, 5, 3};
    BlitSoftImageScaled(&target, &source, &r, 0, nullptr, copy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(target, x, y), x >= 1 && x < 5 && y >= 1 && y < 3 ? Shows(0, 0) : 0u);
}

// The cases are zero width, zero height, wholly right of and below the 8 by 8 target, wholly left
// of it, and a null rectangle; none may write a pixel.
TEST_F(BlitScaledTest, EmptyOrInvisibleRectanglesDrawNothing)
{
    MEMIMG source, target, before;
    Numbered(&source, 3, 3);
    Blank(&target, 8, 8);
    CloneTarget(target, &before);
    for (const Rect& r : {Rect{2, 2, 2, 6}, Rect{2, 2, 6, 2}, Rect{10, 10, 20, 20},
                          Rect{-9, 0, -1, 5}}) {
        BlitSoftImageScaled(&target, &source, &r, 0, nullptr, copy);
    }
    BlitSoftImageScaled(&target, &source, nullptr, 0, nullptr, copy);
    EXPECT_EQ(FirstDifference(target, before), "");
}

// Rectangle {2, 3, 11, 8} is exactly the 9 by 5 source at (2, 3), in order. The scaled draw must
// match the plain kernel bit for bit, including forms such as alpha halving at 128 that give other
// low bits when stretched.
TEST_F(BlitScaledTest, OwnSizeInOrderIsThePlainKernelWithItsSpecialForms)
{
    std::mt19937 rng(9);
    for (int layout : {1, 0}) {
        for (int mode : {1, 2, 3}) {
            const int param = mode == 1 ? 128 : 255;
            MEMIMG source, a, b;
            blit_reference::MakeSource(&source, rng, layout, false, false, 9, 5, false);
            blit_reference::MakeTarget(&a, rng, layout, 14, 9);
            CloneTarget(a, &b);
            const SoftDrawInputs in = Inputs(mode, param, 0xFFFFFF, kArea, 0);
            const Rect r{2, 3, 11, 8};
            BlitSoftImageScaled(&a, &source, &r, 1, nullptr, in);
            BlitSoftImage(&b, &source, 2, 3, 1, nullptr, in);
            EXPECT_EQ(FirstDifference(a, b), "") << "layout " << layout << " mode " << mode;
        }
    }
}

// With a palette source, subtract at parameter 0 still draws: the 0 target at (1, 1) must end as
// 0x010100.
TEST_F(BlitScaledTest, SubtractAtZeroRunsWithAZeroPaletteSource)
{
    MEMIMG source, target;
    ASSERT_EQ(SetupMemImg(&source, 1, 1, -1, 9, 1, 1, 0, 0), 0);
    Blank(&target, 2, 2);
    const Rect r{0, 0, 2, 2};
    BlitSoftImageScaled(&target, &source, &r, 0, nullptr, Inputs(3, 0, 0xFFFFFF, kArea));
    EXPECT_EQ(At(target, 1, 1), 0x010100u);
}

// The source has the alpha flag but the draw passes transparent 0, so the draw is checked to blend
// by the stored alpha instead of copying 0x80FF0000 as it stands.
TEST_F(BlitScaledTest, AlphaSourceWithoutTheTransparentFlagIsBlendedNotCopied)
{
    MEMIMG source, target;
    ASSERT_EQ(SetupMemImg(&source, 1, 1, -1, 0, 1, 0, 1, 0), 0);
    StorePixel32(source.pixels, 0x80FF0000u);  // red at alpha 128
    Blank(&target, 2, 1);
    const Rect r{0, 0, 2, 1};
    BlitSoftImageScaled(&target, &source, &r, 0, nullptr, copy);
    EXPECT_EQ(At(target, 0, 0), 0x007F0000u);  // (255 * 128) >> 8
}

// One source pixel stretched over two: the scaled kernel's own forms.
TEST_F(BlitScaledTest, StretchedPixelsTakeTheScaledForms)
{
    struct Case {
        int layout, alpha, mode, param, transparent, packedBytes;
        std::uint32_t source, target, expected;
    };
    const Case cases[] = {
        // No halving at 128: (255 * 128) >> 8 per channel, the fourth byte left.
        {1, 0, 1, 128, 0, 0, 0x00FFFFFF, 0xAA000000, 0xAA7F7F7F},
        // 16-bit alpha through the difference table, never the mix table: 6300 / 255.
        {0, 0, 1, 100, 0, 0, 0x07E0, 0x0000, 24u << 5},
        // A 16-bit alpha source is weighed by its alpha also where the flag makes alpha 255
        // opaque: green 0 over 63 at 254 gives (-63 * 255 * 254 + 63 * 65536) >> 16 = 0, where
        // the difference table would leave 1.
        {0, 1, 1, 254, 1, 0, 0x00FF0000, 0x07E0, 0x0000},
        // Add has no packed-byte form: green keeps the lowest-bit term.
        {1, 0, 2, 255, 0, 1, 0x000001F0, 0x00000120, 0x000001FF},
        // Subtract at full strength: per-byte saturation with the flag, the packed word without.
        {1, 0, 3, 255, 0, 1, 0x01010101, 0x00000000, 0x00000000},
        {1, 0, 3, 255, 0, 0, 0x01010101, 0x00000000, 0x00010000},
    };
    // Each 1 by 1 source is stretched over a 2 by 1 target, so both target pixels take the same
    // source pixel and must reach the same value.
    for (const Case& c : cases) {
        MEMIMG source, target;
        ASSERT_EQ(SetupMemImg(&source, 1, 1, -1, 0x1234, c.layout, 0, c.alpha, 0), 0);
        ASSERT_EQ(SetupMemImg(&target, 2, 1, -1, 0, c.layout, 0, 0, 0), 0);
        // The source's pixel size follows its layout and alpha flag; the target has neither
        // palette nor alpha, so its size follows layout alone.
        const int sourceBytes = MemImgBytesPerPixel(c.layout, 0, c.alpha);
        const int targetBytes = c.layout == 1 ? 4 : 2;
        StorePixelBytes(source.pixels, sourceBytes, c.source);
        for (int x = 0; x < 2; ++x) StorePixelBytes(target.pixels + x * targetBytes, targetBytes, c.target);
        const Rect r{0, 0, 2, 1};
        BlitSoftImageScaled(&target, &source, &r, c.transparent, nullptr,
                            Inputs(c.mode, c.param, 0xFFFFFF, kArea, c.packedBytes));
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(At(target, x, 0), c.expected)
                << "layout " << c.layout << " mode " << c.mode << " P " << c.param << " pixel " << x;
    }
}

TEST_F(BlitScaledTest, ImagesThePlainKernelRefusesAreRefusedWhenScaledToo)
{
    // Scaled draws check the images themselves: a wrong pixel size would read and write past
    // the rows.
    MEMIMG wide, narrow, paletteTarget, before;
    // A 32-bit source meets a 16-bit target, then a palette target; both draws must be refused.
    Numbered(&wide, 4, 4);
    ASSERT_EQ(SetupMemImg(&narrow, 8, 8, -1, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(SetupMemImg(&paletteTarget, 8, 8, -1, 0, 1, 1, 0, 0), 0);
    CloneTarget(narrow, &before);
    const Rect r{0, 0, 8, 8};
    BlitSoftImageScaled(&narrow, &wide, &r, 0, nullptr, copy);
    EXPECT_EQ(FirstDifference(narrow, before), "");
    BlitSoftImageScaled(&paletteTarget, &wide, &r, 0, nullptr, copy);
    // The palette target is checked byte by byte across pitch times 8 bytes, because every byte
    // must keep the 0 it held after setup.
    for (int i = 0; i < paletteTarget.pitch * 8; ++i) ASSERT_EQ(paletteTarget.pixels[i], 0);
}

} // namespace
