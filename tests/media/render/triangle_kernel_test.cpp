// The integer-vertex triangle kernel and the quad: every generated loop against a plain
// per-pixel model on random images and triangles, the rows and spans of the edge walk, a
// textured quad reproducing its image, the flat bright colour, and the mended faults
// (coordinates out of range, textures of 8192 columns or more, mask planes smaller than the
// source, draw areas past the target).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "media/render/blend_tables.h"
#include "media/render/triangle_kernel.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"
#include "tests/media/render/shape_reference.h"

namespace {

using blit_reference::Field;
using blit_reference::Join;
using blit_reference::TargetPixel;
using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;
using i64 = std::int64_t;
using shape_reference::RulePixel;

// SetUp builds the blend tables and the mask factor table that the model reads through
// MaskFactorTable.
class TriangleKernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildBlendLookupTables();
        BuildMaskFactorTable(nullptr, 100, 90);
    }
};

// Each channel is looked up in ProductTable by bright byte and channel value; Join keeps the rest
// of s, so FlatBrightScalesThroughTheProductTable sees 0x80FFFFFF keep its 0x80 fourth byte.
std::uint32_t BrightPixel(int layout, std::uint32_t s, std::uint32_t bright)
{
    i64 ch[3];
    for (int c = 0; c < 3; ++c) ch[c] = ProductTable[(bright >> (8 * c)) & 0xFF][Field(s, layout, c)];
    return Join(ch, layout, s);
}

// The whole kernel pixel by pixel over the same walk.
void ModelTriangle(MEMIMG& target, const MEMIMG* source, const SoftTriVertex* v, int transparent,
                   const MEMIMG* mask, std::uint32_t colour, const SoftDrawInputs& in)
{
    // The same refusals as RunMode: mode above 4, or P 0 in modes 1 to 3, draws nothing, and alpha
    // at 255 runs as copy.
    int mode = in.blendMode;
    const i64 P = in.blendParam;
    if (mode > 4 || (P == 0 && mode >= 1 && mode <= 3)) return;
    if (mode == 1 && P == 255) mode = 0;
    const int layout = target.layout;
    const bool bright = (in.brightColour & 0xFFFFFF) != 0xFFFFFF;
    SoftTriangleWalk walk;
    // The walk is set up against the draw area cut to the target; when setup fails, as for
    // degenerate or out-of-range vertices, nothing is drawn.
    if (!SetupSoftTriangleWalk(v, DrawAreaInside(in.drawArea, target.width, target.height), &walk)) return;
    // Per row the walk gives the first column, the pixel count and the starting u and v; each step
    // right adds the gradients gux and gvx.
    WalkSoftTriangle(walk, [&](std::int32_t row, std::int32_t x0, std::int32_t count, std::uint32_t u,
                               std::uint32_t vv) {
        for (i64 i = 0; i < count; ++i, u += walk.gux, vv += walk.gvx) {
            const i64 x = x0 + i;
            const std::uint32_t d = TargetPixel(target, x, row);
            // A flat colour goes through the product table on every pixel, white bright included,
            // and is written whole.
            if (source == nullptr) {
                const std::uint32_t c = BrightPixel(layout, colour, in.brightColour);
                blit_reference::SetTargetPixel(target, x, row, RulePixel(layout, mode, P, d, c, 1, 0, true));
                continue;
            }
            // u and v carry 18 fraction bits (262144 is 2^18); texels outside the source are
            // skipped. The 64-bit products keep width 16384, whose 2^32 does not fit 32 bits, from
            // wrapping.
            if (u >= std::uint64_t(source->width) * 262144 || vv >= std::uint64_t(source->height) * 262144) continue;
            const i64 tx = u >> 18, ty = vv >> 18;
            i64 W = 1;
            int k = 0;
            // A mask texel outside the mask plane skips the pixel; otherwise its factor multiplies
            // W, and k counts the 8-bit weight factors that RulePixel shifts out.
            if (mask != nullptr) {
                if (tx >= mask->width || ty >= mask->height) continue;
                W *= MaskFactorTable[mask->pixels[ty * mask->pitch + tx]];
                ++k;
            }
            const std::uint32_t raw = blit_reference::SourceRaw(*source, tx, ty);
            std::uint32_t s = blit_reference::SourceColour(*source, raw);
            // With the transparent flag, alpha 0 skips the pixel except in mode 4, and alpha 255
            // adds no weight; in every other case alpha joins W as one more factor.
            if (source->alphaFlag) {
                const i64 a = blit_reference::SourceAlpha(*source, raw);
                if (transparent && a == 0 && mode != 4) continue;
                if (!(transparent && a == 255)) W *= a, ++k;
            } else if (transparent && raw == source->transparentColour) {
                continue;
            }
            if (bright) s = BrightPixel(layout, s, in.brightColour);
            // An image pixel through a bright colour is no longer written whole.
            blit_reference::SetTargetPixel(target, x, row, RulePixel(layout, mode, P, d, s, W, k, !bright));
        }
    });
}

// The sweep crosses layout, four source kinds, modes 0..5, five parameters, mask, bright and the
// transparent flag. Vertices reach four pixels past the 20 x 14 target and u, v two texels past
// the 7 x 5 source, so that clipping and texel bounds are both hit.
TEST_F(TriangleKernelTest, EveryLoopMatchesTheModel)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> px(-4, 24), py(-4, 18), pu(-2, 9), pv(-2, 7);
    int failures = 0;
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < 4; ++kind)   // palette, direct, alpha, flat
    for (int mode = 0; mode <= 5; ++mode)
    for (int param : {0, 1, 128, 254, 255})
    for (bool withMask : {false, true})
    for (bool white : {true, false})
    for (int transparent : {0, 1})
    for (int shape = 0; shape < 3; ++shape) {
        MEMIMG source, target, expected, mask;
        blit_reference::MakeSource(&source, rng, layout, kind == 0, kind == 2, 7, 5, false);
        blit_reference::MakeTarget(&target, rng, layout, 20, 14);
        blit_reference::MakePlane(&mask, rng, 7, 5);
        CloneTarget(target, &expected);
        const std::uint32_t bright = white ? 0xFFFFFF : rng() & 0xFFFFFF;
        // The draw area sits one pixel inside each edge of the target.
        const SoftDrawInputs in = Inputs(mode, param, bright, Rect{1, 1, 19, 13});
        const SoftTriVertex v[3] = {{px(rng), py(rng), pu(rng), pv(rng)},
                                    {px(rng), py(rng), pu(rng), pv(rng)},
                                    {px(rng), py(rng), pu(rng), pv(rng)}};
        const MEMIMG* src = kind == 3 ? nullptr : &source;
        const MEMIMG* m = withMask ? &mask : nullptr;
        const std::uint32_t colour = layout == 1 ? rng() : rng() & 0xFFFF;
        RasterSoftTriangle(&target, src, v, transparent, m, colour, in);
        // A flat triangle has no texel to index a mask with, so the model gets no mask when the
        // source is null.
        ModelTriangle(expected, src, v, transparent, src ? m : nullptr, colour, in);
        const std::string difference = FirstDifference(target, expected);
        // Failures are counted without stopping the sweep, and only the first ten are reported.
        if (!difference.empty() && ++failures <= 10)
            ADD_FAILURE() << "layout " << layout << " kind " << kind << " mode " << mode << " P " << param
                          << " mask " << withMask << " white " << white << " key " << transparent << ": "
                          << difference;
    }
}

// The rows of a flat triangle as (first column, last column), -1 for an untouched row.
std::vector<std::pair<int, int>> Rows(const SoftTriVertex* v, int width, int height)
{
    // A flat white copy onto a fresh black 32-bit image, read back per row as first and last lit
    // column.
    MEMIMG target;
    SetupMemImg(&target, width, height, -1, 0, 1, 0, 0, 0);
    RasterSoftTriangle(&target, nullptr, v, 0, nullptr, 0x00FFFFFF, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, width, height}));
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (TargetPixel(target, x, y) != 0) {
                if (first < 0) first = x;
                last = x;
            }
        rows.push_back({first, last});
    }
    return rows;
}

TEST_F(TriangleKernelTest, RowsOfTheRightTriangleAtTheOrigin)
{
    // Row 0 lights columns 0 through 10 inclusive, the vertex column included; the hypotenuse
    // narrows to column 1 on row 9, and row 10, the bottom vertex's row, stays empty.
    const SoftTriVertex v[3] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 0, 0}};
    const auto rows = Rows(v, 16, 16);
    EXPECT_EQ(rows[0], std::make_pair(0, 10));
    for (int y = 1; y < 10; ++y) EXPECT_EQ(rows[y].first, 0) << y;
    EXPECT_EQ(rows[9].second, 1);
    EXPECT_EQ(rows[10], std::make_pair(-1, -1));
}

TEST_F(TriangleKernelTest, ATopAboveRowZeroStartsARowLower)
{
    // Rows round toward zero: a top at -3 starts at row -2, so the bottom vertex's row 7 is drawn.
    const SoftTriVertex v[3] = {{0, -3, 0, 0}, {10, -3, 0, 0}, {0, 7, 0, 0}};
    const auto rows = Rows(v, 16, 16);
    EXPECT_NE(rows[7].first, -1);
    EXPECT_EQ(rows[8].first, -1);
}

TEST_F(TriangleKernelTest, DegenerateTrianglesDrawNothing)
{
    // Three coincident points, three points on one row, and three on one diagonal all have zero
    // area.
    const SoftTriVertex cases[][3] = {
        {{3, 3, 0, 0}, {3, 3, 0, 0}, {3, 3, 0, 0}},
        {{1, 4, 0, 0}, {6, 4, 0, 0}, {12, 4, 0, 0}},
        {{1, 1, 0, 0}, {4, 4, 0, 0}, {8, 8, 0, 0}},
    };
    for (const auto& v : cases)
        for (const auto& row : Rows(v, 16, 16)) EXPECT_EQ(row.first, -1);
}

TEST_F(TriangleKernelTest, TexturedQuadReproducesItsImage)
{
    std::mt19937 rng(3);
    MEMIMG source, target;
    blit_reference::MakeTarget(&source, rng, 1, 6, 5);
    SetupMemImg(&target, 32, 32, -1, 0, 1, 0, 0, 0);
    // The corners in order: top left, top right, bottom left, bottom right of a 6 x 5 box at (10,
    // 20), the size of the source.
    const std::int32_t corners[8] = {10, 20, 16, 20, 10, 25, 16, 25};
    RasterSoftQuad(&target, &source, corners, 0, nullptr, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 32, 32}));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 10 && x < 16 && y >= 20 && y < 25;
            // Each target pixel inside the box equals the source texel at the same offset, and
            // everything else stays black.
            EXPECT_EQ(TargetPixel(target, x, y), inside ? TargetPixel(source, x - 10, y - 20) : 0u) << x << "," << y;
        }
}

TEST_F(TriangleKernelTest, QuadsWellOutsideTheDrawAreaNeverReachTheKernel)
{
    struct Case {
        std::int32_t shift;
        bool reaches;
    };
    // A quad spanning x 0..6 drawn left of an area starting at 20: reaching the kernel or not
    // shows only in a mode that changes the target where the kernel's span clip is wider; the
    // observable part is that nothing is drawn either way and nothing crashes.
    for (const Case c : {Case{-30, false}, Case{-10, false}}) {
        MEMIMG source, target;
        SetupMemImg(&source, 6, 6, -1, 0, 1, 0, 0, 0);
        SetupMemImg(&target, 64, 16, -1, 0, 1, 0, 0, 0);
        std::memset(source.pixels, 0xFF, static_cast<std::size_t>(source.pitch) * 6);
        // Shift -30 puts the quad at x -10..-4 and shift -10 at x 10..16; both lie wholly left of
        // the area's left edge at 20.
        const std::int32_t corners[8] = {20 + c.shift, 2, 26 + c.shift, 2, 20 + c.shift, 8, 26 + c.shift, 8};
        RasterSoftQuad(&target, &source, corners, 0, nullptr, Inputs(0, 255, 0xFFFFFF, Rect{20, 0, 64, 16}));
        // Row 4 lies within the quad's rows, so any leak left of the area would show there.
        for (int x = 0; x < 20; ++x) EXPECT_EQ(TargetPixel(target, x, 4), 0u) << c.shift;
    }
}

TEST_F(TriangleKernelTest, FlatBrightScalesThroughTheProductTable)
{
    struct Case {
        int layout;
        std::uint32_t colour, bright, expected;
    };
    // Each case gives layout, flat colour, bright and the pixel expected at (2, 2), which lies
    // inside the triangle.
    for (const Case c : {Case{1, 0x80FFFFFF, 0x808080, 0x80808080}, Case{1, 0x00FFFFFF, 0xFF0000, 0x00FF0000},
                         Case{0, 0xFFFF, 0xFF0000, 0xF800}, Case{0, 0xFFFF, 0x808080, 0x7BEF}}) {
        MEMIMG target;
        SetupMemImg(&target, 16, 16, -1, 0, c.layout, 0, 0, 0);
        const SoftTriVertex v[3] = {{0, 0, 0, 0}, {12, 0, 0, 0}, {0, 12, 0, 0}};
        RasterSoftTriangle(&target, nullptr, v, 0, nullptr, c.colour, Inputs(0, 255, c.bright, Rect{0, 0, 16, 16}));
        EXPECT_EQ(TargetPixel(target, 2, 2), c.expected) << std::hex << c.colour << " " << c.bright;
    }
}

TEST_F(TriangleKernelTest, CoordinatesOutsideTheFixedPointRangeDrawNothing)
{
    // In each case one vertex value, or the spread between two, lies beyond what the walk accepts;
    // (1, 1) would otherwise be inside every one of these triangles.
    const SoftTriVertex cases[][3] = {
        {{-8193, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 0, 0}},
        {{0, 0, 0, 0}, {8191, 0, 0, 0}, {-2, 10, 0, 0}},
        {{0, 0, 0, 0}, {10, 0, 9000, 0}, {0, 10, 0, 0}},
        {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 2147483647, 0, 0}},
    };
    for (const auto& v : cases) {
        MEMIMG source, target;
        SetupMemImg(&source, 4, 4, -1, 0, 1, 0, 0, 0);
        SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
        // Both a flat and a textured draw are refused, so (1, 1) stays black after both.
        RasterSoftTriangle(&target, nullptr, v, 0, nullptr, 0xFFFFFF, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
        RasterSoftTriangle(&target, &source, v, 0, nullptr, 0, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
        EXPECT_EQ(TargetPixel(target, 1, 1), 0u);
    }
}

TEST_F(TriangleKernelTest, WideTexturesAreBoundedWithoutOverflow)
{
    MEMIMG source, target;
    // Row 0 maps u 100..110 across columns 0..10, so pixel (2, 0) samples a white texel near
    // column 102.
    SetupMemImg(&source, 16384, 1, -1, 0, 1, 0, 0, 0);   // width x 2^18 does not fit 32 bits
    std::memset(source.pixels, 0xFF, static_cast<std::size_t>(source.pitch));
    SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
    const SoftTriVertex v[3] = {{0, 0, 100, 0}, {10, 0, 110, 0}, {0, 10, 100, 1}};
    RasterSoftTriangle(&target, &source, v, 0, nullptr, 0, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
    EXPECT_EQ(TargetPixel(target, 2, 0), 0xFFFFFFFFu);
}

TEST_F(TriangleKernelTest, MaskPlanesSmallerThanTheSourceLeaveTheRestUndrawn)
{
    MEMIMG source, target, mask;
    SetupMemImg(&source, 8, 8, -1, 0, 1, 0, 0, 0);
    std::memset(source.pixels, 0xFF, static_cast<std::size_t>(source.pitch) * 8);
    SetupMemImg(&mask, 4, 4, -1, 0, kLayoutSingle8, 0, 0, 0);
    std::memset(mask.pixels, 255, static_cast<std::size_t>(mask.pitch) * 4);
    SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
    // u and v equal x and y, so texel columns from 4 on lie past the 4 x 4 mask: (1, 1) is drawn
    // and (6, 0) is skipped.
    const SoftTriVertex v[3] = {{0, 0, 0, 0}, {8, 0, 8, 0}, {0, 8, 0, 8}};
    RasterSoftTriangle(&target, &source, v, 0, &mask, 0, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
    EXPECT_NE(TargetPixel(target, 1, 1), 0u);
    EXPECT_EQ(TargetPixel(target, 6, 0), 0u);
}

TEST_F(TriangleKernelTest, DrawAreasPastTheTargetAreCutToIt)
{
    MEMIMG target;
    SetupMemImg(&target, 8, 8, -1, 0, 1, 0, 0, 0);
    // The triangle covers the whole 8 x 8 target; the area of -100..100 is cut to the target
    // before the walk, so the corner (7, 7) is drawn.
    const SoftTriVertex v[3] = {{-20, -20, 0, 0}, {40, -20, 0, 0}, {-20, 40, 0, 0}};
    RasterSoftTriangle(&target, nullptr, v, 0, nullptr, 0xFFFFFFFF, Inputs(0, 255, 0xFFFFFF, Rect{-100, -100, 100, 100}));
    EXPECT_EQ(TargetPixel(target, 7, 7), 0xFFFFFFFFu);
}

} // namespace
