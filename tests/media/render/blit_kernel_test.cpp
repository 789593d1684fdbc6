// The plain blit kernel on the exact values, refusals and path choices that callers and
// stored pictures rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "media/image/pixel_access.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"

namespace blit_kernel_test {
namespace {

using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;

constexpr Rect kArea{0, 0, 64, 64};

// An image of one layout with every pixel (or palette index) set to `value`.
void Solid(MEMIMG* image, int layout, int width, int height, std::uint32_t value,
           bool palette = false, bool alpha = false, std::uint32_t key = 0)
{
    ASSERT_EQ(SetupMemImg(image, width, height, -1, key, layout, palette, alpha, 1), 0);
    const int bytes = MemImgBytesPerPixel(layout, image->paletteFlag, image->alphaFlag);
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x)
            StorePixelBytes(image->pixels + y * image->pitch + x * bytes, bytes, value);
}

std::uint32_t At(const MEMIMG& image, std::int64_t x, std::int64_t y)
{
    return blit_reference::TargetPixel(image, x, y);
}

class BlitKernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildBlendLookupTables();
        for (int i = 0; i < 256; ++i) MaskFactorTable[i] = static_cast<std::uint8_t>(i);
    }
};

// One source pixel over one target pixel.
struct PixelCase {
    int layout, mode, param, packedBytes;
    std::uint32_t source, target, expected;
};

TEST_F(BlitKernelTest, DrawsTheExactPixelsOfEachMode)
{
    const PixelCase cases[] = {
        // Alpha at 128 halves both pixels; the fourth byte becomes 0.
        {1, 1, 128, 0, 0x00FFFFFF, 0xAA000000, 0x007F7F7F},
        // Add at full strength: blue saturates, green loses its lowest bit and takes the carry.
        {1, 2, 255, 0, 0x000001F0, 0x00000120, 0x000001FF},
        // The packed-byte form keeps green's lowest bits.
        {1, 2, 255, 1, 0x000001F0, 0x00000120, 0x000002FF},
        // Subtract clamps every channel at 0.
        {1, 3, 255, 0, 0x00303030, 0x00101010, 0x00000000},
        {1, 3, 200, 0, 0x00303030, 0x00101010, 0x00000000},
        // 16-bit multiply of white by white loses one step per field.
        {0, 4, 255, 0, 0xFFFF, 0xFFFF, 0xF7DE},
        // Multiply ignores the parameter, 0 included.
        {1, 4, 0, 0, 0x00808080, 0x00FFFFFF, 0x007F7F7F},
        // Alpha at 255 is a copy, the fourth byte included.
        {1, 1, 255, 0, 0x12345678, 0x00000000, 0x12345678},
    };
    for (const PixelCase& c : cases) {
        MEMIMG source, target;
        Solid(&source, c.layout, 1, 1, c.source);
        Solid(&target, c.layout, 1, 1, c.target);
        BlitSoftImage(&target, &source, 0, 0, 0, nullptr,
                      Inputs(c.mode, c.param, 0xFFFFFF, kArea, c.packedBytes));
        EXPECT_EQ(At(target, 0, 0), c.expected) << "mode " << c.mode << " P " << c.param;
    }
}

// Two source pixels over two target pixels: the low bits that only the general walk's
// full-strength forms lose or carry (16-bit pairs, the unscaled add), against the whole-image
// walk, which keeps the lowest-bit term and blends 16-bit pixels through the difference table.
struct RowCase {
    int layout, mode, param, transparent, packedBytes;
    std::uint32_t source[2], target[2], expected[2];
};

TEST_F(BlitKernelTest, EachWalkKeepsItsOwnLowBits)
{
    const RowCase cases[] = {
        // 16-bit add as one word: the first pixel's red carry lands in the second's blue.
        {0, 2, 255, 0, 0, {0x1000, 0x0000}, {0xF800, 0x0000}, {0xF800, 0x0001}},
        // 16-bit subtract as one word: the first pixel's red guard becomes the second's blue.
        {0, 3, 255, 0, 0, {0x0000, 0x0000}, {0x0000, 0x0000}, {0x0800, 0x0801}},
        // Whole image: one pixel at a time, lowest-bit term kept.
        {0, 2, 255, 1, 0, {0x1000, 0x0000}, {0xF800, 0x0000}, {0xF800, 0x0000}},
        // 32-bit add at full strength drops green's lowest bits; the packed-byte form keeps them;
        // the whole-image walk ors them back in.
        {1, 2, 255, 2, 0, {0x100, 0x100}, {0x100, 0x100}, {0x000, 0x000}},
        {1, 2, 255, 2, 1, {0x100, 0x100}, {0x100, 0x100}, {0x200, 0x200}},
        {1, 2, 255, 1, 1, {0x100, 0x100}, {0x100, 0x100}, {0x100, 0x100}},
        // 16-bit alpha at 100, green 63 over 0: the mix table gives 25 (25 * 63 / 63), the
        // whole-image walk's difference table 24 (6300 / 255).
        {0, 1, 100, 2, 0, {0x07E0, 0x07E0}, {0, 0}, {25u << 5, 25u << 5}},
        {0, 1, 100, 1, 0, {0x07E0, 0x07E0}, {0, 0}, {24u << 5, 24u << 5}},
    };
    for (const RowCase& c : cases) {
        MEMIMG source, target;
        Solid(&source, c.layout, 2, 1, 0, false, false, 0x1234);
        Solid(&target, c.layout, 2, 1, 0);
        for (int x = 0; x < 2; ++x) {
            StorePixelBytes(source.pixels + x * (c.layout == 1 ? 4 : 2), c.layout == 1 ? 4 : 2,
                            c.source[x]);
            StorePixelBytes(target.pixels + x * (c.layout == 1 ? 4 : 2), c.layout == 1 ? 4 : 2,
                            c.target[x]);
        }
        blit_reference::EncodeRuns(&source);
        BlitSoftImage(&target, &source, 0, 0, c.transparent, nullptr,
                      Inputs(c.mode, c.param, 0xFFFFFF, kArea, c.packedBytes));
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(At(target, x, 0), c.expected[x])
                << "layout " << c.layout << " mode " << c.mode << " t " << c.transparent
                << " mmx " << c.packedBytes << " pixel " << x;
    }
}

TEST_F(BlitKernelTest, SubtractAtZeroDrawsAPaletteSourceAsZero)
{
    for (int layout : {1, 0}) {
        MEMIMG source, target, untouched;
        Solid(&source, layout, 2, 1, 7, true);
        Solid(&target, layout, 2, 1, 0);
        BlitSoftImage(&target, &source, 0, 0, 0, nullptr, Inputs(3, 0, 0xFFFFFF, kArea));
        EXPECT_EQ(At(target, 1, 0), layout == 1 ? 0x010100u : 0x0800u);

        // A direct source at parameter 0 draws nothing.
        Solid(&untouched, layout, 2, 1, 0x1234);
        MEMIMG direct;
        Solid(&direct, layout, 2, 1, 0x1234);
        BlitSoftImage(&untouched, &direct, 0, 0, 0, nullptr, Inputs(3, 0, 0xFFFFFF, kArea));
        EXPECT_EQ(At(untouched, 0, 0), 0x1234u);
    }
}

TEST_F(BlitKernelTest, AlphaZeroUnderTheTransparentFlagNeverChangesTheTarget)
{
    for (int layout : {1, 0}) {
        for (int mode = 0; mode <= 4; ++mode) {
            for (bool wholeImage : {true, false}) {
                MEMIMG source, target;
                Solid(&source, layout, 3, 2, 0x00003456, false, true);  // alpha 0
                blit_reference::EncodeRuns(&source);
                Solid(&target, layout, 4, 3, 0x00ABCDEF & (layout == 1 ? 0xFFFFFF : 0xFFFF));
                MEMIMG before;
                CloneTarget(target, &before);
                const Rect area = wholeImage ? kArea : Rect{0, 0, 2, 3};
                BlitSoftImage(&target, &source, 0, 0, 1, nullptr, Inputs(mode, 200, 0xFFFFFF, area));
                EXPECT_EQ(FirstDifference(target, before), "") << "mode " << mode;
            }
        }
        // Without the flag, multiply weighs the colour by alpha 0 and the target turns black.
        MEMIMG source, target;
        Solid(&source, layout, 1, 1, 0x00FFFFFF & (layout == 1 ? 0xFFFFFF : 0xFF00FFFF), false, true);
        Solid(&target, layout, 1, 1, layout == 1 ? 0x00808080 : 0x8410);
        BlitSoftImage(&target, &source, 0, 0, 0, nullptr, Inputs(4, 255, 0xFFFFFF, kArea));
        EXPECT_EQ(At(target, 0, 0), 0u);
    }
}

TEST_F(BlitKernelTest, BrightColourWithATopByteStillCountsAsWhite)
{
    std::mt19937 rng(3);
    MEMIMG source, a, b;
    blit_reference::MakeSource(&source, rng, 1, false, false, 9, 4, false);
    blit_reference::MakeTarget(&a, rng, 1, 12, 6);
    CloneTarget(a, &b);
    BlitSoftImage(&a, &source, 1, 1, 0, nullptr, Inputs(1, 128, 0xFFFFFF, kArea));
    BlitSoftImage(&b, &source, 1, 1, 0, nullptr, Inputs(1, 128, 0x5AFFFFFF, kArea));
    EXPECT_EQ(FirstDifference(a, b), "");
    // The halving form ran: every fourth byte inside the drawn area is 0.
    EXPECT_EQ(At(a, 1, 1) >> 24, 0u);
}

TEST_F(BlitKernelTest, MultiplyWithAPlaneFactorOfZeroWritesBlack)
{
    MEMIMG source, target, plane;
    Solid(&source, 1, 2, 1, 0x00FFFFFF);
    Solid(&target, 1, 2, 1, 0xEE808080);
    Solid(&plane, kLayoutSingle8, 2, 1, 0);
    plane.pixels[1] = 255;
    BlitSoftImage(&target, &source, 0, 0, 0, &plane, Inputs(4, 17, 0xFFFFFF, kArea));
    EXPECT_EQ(At(target, 0, 0), 0xEE000000u);
    EXPECT_EQ(At(target, 1, 0), 0xEE7F7F7Fu);  // (255 * 128 * 255) >> 16
}

TEST_F(BlitKernelTest, ClippedOnTheLeftReadsSourceAndPlaneFromTheSameColumn)
{
    MEMIMG source, target, plane;
    ASSERT_EQ(SetupMemImg(&source, 6, 1, -1, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(SetupMemImg(&plane, 6, 1, -1, 0, kLayoutSingle8, 0, 0, 0), 0);
    for (int x = 0; x < 6; ++x) {
        StorePixel32(source.pixels + x * 4, 0x00101010u * (x + 1));
        plane.pixels[x] = static_cast<std::uint8_t>(40 * x);
    }
    Solid(&target, 1, 4, 1, 0);
    BlitSoftImage(&target, &source, -3, 0, 0, &plane, Inputs(0, 255, 0xFFFFFF, kArea));
    // Source column 3 (0x40 per channel) weighted by plane byte 120: (0x40 * 120) >> 8 = 30.
    EXPECT_EQ(At(target, 0, 0), 0x001E1E1Eu);
}

TEST_F(BlitKernelTest, RefusedDrawsLeaveTheTargetAlone)
{
    struct Refusal {
        int sourceLayout, targetLayout, targetPalette, targetAlpha, mode, param;
    };
    const Refusal refusals[] = {
        {1, 1, 0, 0, 5, 255},  {1, 1, 0, 0, -1, 255}, {2, 2, 0, 0, 0, 255},
        {0, 1, 0, 0, 0, 255},  {1, 1, 1, 0, 0, 255},  {1, 1, 0, 1, 0, 255},
        {1, 1, 0, 0, 1, 0},    {1, 1, 0, 0, 2, 0},    {0, 0, 0, 0, 3, 0},
    };
    for (const Refusal& r : refusals) {
        MEMIMG source, target, before;
        Solid(&source, r.sourceLayout, 3, 3, 0x55);
        ASSERT_EQ(SetupMemImg(&target, 4, 4, -1, 0, r.targetLayout, r.targetPalette, r.targetAlpha, 0), 0);
        std::memset(target.pixels, 0xA5, static_cast<std::size_t>(target.pitch) * 4);
        CloneTarget(target, &before);
        BlitSoftImage(&target, &source, 0, 0, 0, nullptr, Inputs(r.mode, r.param, 0xFFFFFF, kArea));
        EXPECT_EQ(FirstDifference(target, before), "") << "mode " << r.mode;
    }
    // Outside the draw area, and with a plane smaller than the source.
    MEMIMG source, target, before, plane;
    Solid(&source, 1, 3, 3, 0x55);
    Solid(&target, 1, 8, 8, 0);
    Solid(&plane, kLayoutSingle8, 2, 2, 255);
    CloneTarget(target, &before);
    BlitSoftImage(&target, &source, 5, 5, 0, nullptr, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 5, 5}));
    BlitSoftImage(&target, &source, -3, 0, 0, nullptr, Inputs(0, 255, 0xFFFFFF, kArea));
    BlitSoftImage(&target, &source, 0, 0, 0, &plane, Inputs(0, 255, 0xFFFFFF, kArea));
    EXPECT_EQ(FirstDifference(target, before), "");
}

TEST_F(BlitKernelTest, OnlyTransparentOneTakesTheRunLengthPlane)
{
    // A plane that (wrongly) calls every pixel transparent shows which walk ran.
    MEMIMG source, target;
    Solid(&source, 1, 4, 2, 0x00112233, false, false, 0x00FF00FF);
    for (int y = 0; y < 2; ++y) {
        source.runLengthPlane[y * 2] = 0x03;
        source.runLengthPlane[y * 2 + 1] = 0xC0;
    }
    source.wholeImageFlag = 1;
    Solid(&target, 1, 4, 2, 0);
    BlitSoftImage(&target, &source, 0, 0, 1, nullptr, Inputs(0, 255, 0xFFFFFF, kArea));
    EXPECT_EQ(At(target, 0, 0), 0u);
    BlitSoftImage(&target, &source, 0, 0, 2, nullptr, Inputs(0, 255, 0xFFFFFF, kArea));
    EXPECT_EQ(At(target, 3, 1), 0x00112233u);
}

TEST_F(BlitKernelTest, PaletteKeyIsTheIndexNotTheColour)
{
    MEMIMG source, target;
    Solid(&source, 1, 2, 1, 5, true, false, 5);
    source.pixels[1] = 6;
    StorePixel32(source.palette + 5 * 4, 0x00ABCDEF);
    StorePixel32(source.palette + 6 * 4, 0x00ABCDEF);
    Solid(&target, 1, 2, 1, 0);
    BlitSoftImage(&target, &source, 0, 0, 1, nullptr, Inputs(0, 255, 0xFFFFFF, kArea));
    EXPECT_EQ(At(target, 0, 0), 0u);
    EXPECT_EQ(At(target, 1, 0), 0x00ABCDEFu);
}

TEST_F(BlitKernelTest, BrokenRunLengthPlaneStaysInsideTheImage)
{
    // Runs longer than a row and no row ends: the draw still stops at the image's edges.
    MEMIMG source, target, before;
    Solid(&source, 1, 3, 2, 0x00445566);
    std::memset(source.runLengthPlane, 0x7F, (3 + 5) * 2);
    source.wholeImageFlag = 1;
    Solid(&target, 1, 5, 4, 0);
    CloneTarget(target, &before);
    BlitSoftImage(&target, &source, 1, 1, 1, nullptr, Inputs(0, 255, 0xFFFFFF, kArea));
    EXPECT_EQ(At(target, 1, 1), 0x00445566u);
    EXPECT_EQ(At(target, 3, 1), 0x00445566u);
    EXPECT_EQ(At(target, 4, 1), 0u);
    EXPECT_EQ(At(target, 0, 1), 0u);
}

TEST_F(BlitKernelTest, DrawAreaLargerThanTheTargetIsCutToIt)
{
    MEMIMG source, target;
    Solid(&source, 1, 6, 6, 0x00010203);
    Solid(&target, 1, 4, 4, 0);
    BlitSoftImage(&target, &source, -1, -1, 0, nullptr,
                  Inputs(0, 255, 0xFFFFFF, Rect{-100, -100, 1000, 1000}));
    EXPECT_EQ(At(target, 0, 0), 0x00010203u);
    EXPECT_EQ(At(target, 3, 3), 0x00010203u);
}

} // namespace

}  // namespace blit_kernel_test
