// The circle kernel: every loop (outline or disc, layout, blend mode) against a plain model of
// the midpoint walk on random images and circles, the small masks, double blending on the
// outline, and the mended faults (negative and huge radii, circles whose box misses the area).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media/render/blend_tables.h"
#include "media/render/circle_kernel.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"

namespace {

using blit_reference::Field;
using blit_reference::Join;
using blit_reference::TargetPixel;
using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;
using i64 = std::int64_t;

class CircleKernelTest : public ::testing::Test {
protected:
    void SetUp() override { BuildBlendLookupTables(); }
};

// The points of the outline in drawing order, and the spans (row, half-width) of the disc.
std::vector<std::pair<i64, i64>> OutlinePoints(i64 x, i64 y, i64 r)
{
    // The four axis points come first, so for r = 0 the centre is listed four times and blended
    // four times, and r = 1 yields only these four points.
    std::vector<std::pair<i64, i64>> p = {{x - r, y}, {x + r, y}, {x, y + r}, {x, y - r}};
    // e is the midpoint decision value; xi walks the eighth outward from 0 while yi starts at the
    // radius and only ever steps inward.
    i64 e = 3 - 2 * r, xi = 0, yi = r;
    if (e >= 0) yi = r - 1, e -= 4 * yi;
    e += 6, xi = 1;
    // yi is below 1 only for r of 0 or 1, whose circles have no points beyond the four on the
    // axes.
    if (yi < 1) return p;
    do {
        // Each step adds eight mirrored points. When xi equals yi the two halves of the list
        // coincide, so those points are listed and drawn twice.
        for (auto q : {std::pair{x - yi, y + xi}, {x + yi, y + xi}, {x - yi, y - xi}, {x + yi, y - xi},
                       {x - xi, y + yi}, {x + xi, y + yi}, {x - xi, y - yi}, {x + xi, y - yi}})
            p.push_back(q);
        // A non-negative e moves the walk one row inward. For r = 3, the step from xi = 1, yi = 3,
        // e = 3 gives yi = 2, e = -5, then xi = 2, e = 5, and the loop runs once more with xi = yi
        // = 2.
        if (e >= 0) --yi, e -= 4 * yi;
        ++xi, e += 4 * xi + 2;
    } while (yi >= xi);
    return p;
}

std::vector<std::pair<i64, i64>> DiscSpans(i64 y, i64 r)
{
    // The centre row spans the full radius, while the top and bottom rows start with half-width 0.
    // The model draws only the first span listed for a row, so those rows stay one pixel wide, as
    // in the "..#.." rows of the radius-two disc.
    std::vector<std::pair<i64, i64>> s = {{y, r}, {y + r, 0}, {y - r, 0}};
    i64 e = 3 - 2 * r, xi = 0, yi = r;
    // For r of 0 or 1 the end rows are pushed a second time; the duplicates are harmless because
    // repeated rows are skipped.
    if (e >= 0) s.push_back({y + r, 0}), s.push_back({y - r, 0}), yi = r - 1, e -= 4 * yi;
    e += 6, xi = 1;
    if (yi < 1) return s;
    do {
        s.push_back({y + xi, yi});
        s.push_back({y - xi, yi});
        // On each inward step the rows y ± yi get half-width xi. When such a row already has a
        // span, the model ignores the new one.
        if (e >= 0) s.push_back({y + yi, xi}), s.push_back({y - yi, xi}), --yi, e -= 4 * yi;
        ++xi, e += 4 * xi + 2;
    } while (yi >= xi);
    return s;
}

// Gives the value of target pixel d after drawing colour c in blend mode 0 to 4 at strength P.
std::uint32_t FlatPixel(int layout, int mode, i64 P, std::uint32_t d, std::uint32_t c)
{
    // Mode 0 copies the colour; the 16-bit layout keeps only its low 16 bits.
    if (mode == 0) return layout == 1 ? c : c & 0xFFFF;
    i64 out[3];
    for (int k = 0; k < 3; ++k) {
        const i64 s = Field(c, layout, k), t = Field(d, layout, k);
        // Mode 1 moves each field toward the colour. Layout 1 uses >> 8, so at P 128 a field going
        // from 0 to 255 becomes 127; the other layout divides by 255. Mode 4 multiplies the fields
        // and shifts by the field's bit count. Modes 2 and 3 scale the colour by P / 255 before
        // combining it with d below.
        if (mode == 1) out[k] = layout == 1 ? t + ((s - t) * P >> 8) : t + (s - t) * P / 255;
        else if (mode == 4) out[k] = s * t >> blit_reference::Bits(layout, k);
        else out[k] = s * P / 255;
    }
    // Modes 1 and 4 join their fields passing d as the third argument. Modes 2 and 3 join the
    // scaled colour with 0 and only then combine it with d.
    if (mode == 4 || mode == 1) return Join(out, layout, d);
    const std::uint32_t u = Join(out, layout, 0);
    if (layout == 1) {
        if (mode == 2) {
            // Mode 2 adds the scaled colour to d field by field. The masks keep each field's carry
            // in k, and k - (k >> 8) spreads every carry over its field, so a field that overflows
            // is filled instead of spilling into the next.
            const std::uint32_t a = (d & 0x00FEFEFF) + (u & 0x00FEFEFF), k = a & 0x01010100;
            return a | (k - (k >> 8)) | ((d | u) & 0x00010100);
        }
        // Mode 3 subtracts. Each guard bit that survives keeps its field, while a field that
        // borrowed is cleared to zero.
        const std::uint32_t a = (d | 0x01010100) - (u & 0xFEFEFEFF), k = a & 0x01010100;
        return a & (k - (k >> 8));
    }
    // Mode 2 for the 16-bit layout follows the same scheme with fields spread by >> 5, and the
    // result is cut to 16 bits.
    if (mode == 2) {
        const std::uint32_t a = (d & 0xF7DEF7DF) + (u & 0xF7DEF7DF), k = a & 0x08210820;
        return (a | (k - (k >> 5)) | ((d | u) & 0x0820)) & 0xFFFF;
    }
    // Mode 3 for the 16-bit layout follows the same scheme.
    const std::uint32_t a = (d | 0x08210820) - (u & 0xF7DEF7DF), k = a & 0x08210820;
    return (a & (k - (k >> 5))) & 0xFFFF;
}

void ModelCircle(MEMIMG& target, i64 x, i64 y, i64 r, std::uint32_t colour, bool fill, const SoftDrawInputs& in)
{
    const int layout = target.layout;
    int mode = in.blendMode;
    const i64 P = in.blendParam;
    // Nothing is drawn for a negative radius, for modes above 4, or for P 0 in modes 1 to 3. Mode
    // 4 still draws at P 0.
    if (r < 0 || mode > 4 || (P == 0 && mode >= 1 && mode <= 3)) return;
    // Mode 1 at full strength gives the same pixels as a copy.
    if (mode == 1 && P == 255) mode = 0;
    // A non-white bright colour scales each field by the matching byte over 256. For example, a
    // field of 200 with a byte of 128 becomes 100.
    if ((in.brightColour & 0xFFFFFF) != 0xFFFFFF) {
        i64 ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = Field(colour, layout, k) * ((in.brightColour >> (8 * k)) & 0xFF) / 256;
        colour = Join(ch, layout, colour);
    }
    // L and T are the first pixels drawn; R and B are the last ones inclusive, clipped to both the
    // area and the target.
    const i64 L = std::max(0, in.drawArea.left), T = std::max(0, in.drawArea.top);
    const i64 R = std::min(target.width, in.drawArea.right) - 1, B = std::min(target.height, in.drawArea.bottom) - 1;
    auto put = [&](i64 px, i64 py) {
        // Every point is clipped here, so centres and arcs off the target or outside the area
        // simply draw less.
        if (px < L || px > R || py < T || py > B) return;
        blit_reference::SetTargetPixel(target, px, py, FlatPixel(layout, mode, P, TargetPixel(target, px, py), colour));
    };
    if (!fill) {
        for (auto [px, py] : OutlinePoints(x, y, r)) put(px, py);
        return;
    }
    // done ensures each disc row is drawn once even though the spans list some rows again. A
    // blending mode therefore touches each disc pixel once, unlike diagonal outline points.
    std::set<i64> done;
    for (auto [row, h] : DiscSpans(y, r)) {
        // A row is skipped if it lies outside the area, has already been drawn, or has a span
        // lying wholly left or right of the area.
        if (row < T || row > B || done.count(row) || x + h < L || x - h > R) continue;
        done.insert(row);
        for (i64 px = std::max(x - h, L); px <= std::min(x + h, R); ++px) put(px, row);
    }
}

TEST_F(CircleKernelTest, EveryLoopMatchesTheModel)
{
    // The fixed seed makes every run draw the same circles.
    std::mt19937 rng(9);
    int failures = 0;
    // 2 layouts × 2 fills × 6 modes × 5 strengths × 2 bright settings × 6 shapes gives 1440 draws.
    // Mode 5 and P 0 check that the kernel refuses the same calls as the model.
    for (int layout = 0; layout <= 1; ++layout)
    for (int fill = 0; fill <= 1; ++fill)
    for (int mode = 0; mode <= 5; ++mode)
    for (int param : {0, 1, 128, 254, 255})
    for (bool white : {true, false})
    for (int shape = 0; shape < 6; ++shape) {
        MEMIMG target, expected;
        blit_reference::MakeTarget(&target, rng, layout, 24, 20);
        CloneTarget(target, &expected);
        // Shape 0 forces radius 0; the other shapes pick radii from 0 to 15.
        const i64 r = shape == 0 ? 0 : rng() % 16;
        // Centres range from -5 to 28 across and -5 to 24 down, so many circles sit partly or
        // wholly off the 24 × 20 target.
        const int x = static_cast<int>(rng() % 34) - 5, y = static_cast<int>(rng() % 30) - 5;
        const std::uint32_t colour = layout == 1 ? rng() : rng() & 0xFFFF;
        const SoftDrawInputs in = Inputs(mode, param, white ? 0xFFFFFF : rng() & 0xFFFFFF, Rect{2, 1, 22, 18});
        RasterSoftCircle(&target, x, y, static_cast<std::int32_t>(r), colour, fill, in);
        ModelCircle(expected, x, y, r, colour, fill != 0, in);
        const std::string difference = FirstDifference(target, expected);
        // Only the first ten mismatches are reported, but every draw is still compared.
        if (!difference.empty() && ++failures <= 10)
            ADD_FAILURE() << "layout " << layout << " fill " << fill << " mode " << mode << " P " << param
                          << " white " << white << " r " << r << ": " << difference;
    }
}

// The pixels a circle covers around its centre, as rows of '#' and '.'.
std::vector<std::string> Mask(int r, int fill, int mode = 0, int param = 255)
{
    MEMIMG target;
    // A 25 × 25 image in layout 1; the centre (12, 12) leaves room for radii up to 12.
    SetupMemImg(&target, 25, 25, -1, 0, 1, 0, 0, 0);
    // White in full copy mode, so a pixel reads as '#' exactly when it is non-zero after the draw.
    RasterSoftCircle(&target, 12, 12, r, 0x00FFFFFF, fill, Inputs(mode, param, 0xFFFFFF, Rect{0, 0, 25, 25}));
    std::vector<std::string> rows;
    // The box read has side 2r + 1 around the centre.
    for (int y = 12 - r; y <= 12 + r; ++y) {
        std::string row;
        for (int x = 12 - r; x <= 12 + r; ++x) row += TargetPixel(target, x, y) != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(CircleKernelTest, SmallMasks)
{
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Mask(0, 0), Rows({"#"}));
    EXPECT_EQ(Mask(0, 1), Rows({"#"}));
    EXPECT_EQ(Mask(1, 0), Rows({".#.", "#.#", ".#."}));
    EXPECT_EQ(Mask(1, 1), Rows({".#.", "###", ".#."}));
    EXPECT_EQ(Mask(2, 0), Rows({".###.", "#...#", "#...#", "#...#", ".###."}));
    EXPECT_EQ(Mask(2, 1), Rows({"..#..", "#####", "#####", "#####", "..#.."}));
    EXPECT_EQ(Mask(3, 0), Rows({"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}));
    EXPECT_EQ(Mask(3, 1), Rows({"...#...", ".#####.", "#######", "#######", "#######", ".#####.", "...#..."}));
    // At radius 10 the disc's top row is a single middle pixel and its centre row spans all 21
    // columns.
    const Rows ten = Mask(10, 1);
    EXPECT_EQ(ten.front(), "..........#..........");
    EXPECT_EQ(ten[10], std::string(21, '#'));
    const Rows outline = Mask(10, 0);
    // The outline's centre row holds only its two axis points.
    EXPECT_EQ(outline[10], "#...................#");
}

TEST_F(CircleKernelTest, OutlineOfRadiusThreeBlendsItsDiagonalPointsTwice)
{
    MEMIMG target;
    SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
    // Outline of radius 3 at (8, 8), mode 1 at P 128.
    RasterSoftCircle(&target, 8, 8, 3, 0x00FFFFFF, 0, Inputs(1, 128, 0xFFFFFF, Rect{0, 0, 16, 16}));
    // (10, 10) is the point with xi = yi = 2, listed twice. Two blends of white over 0 give 0 +
    // (255 × 128 >> 8) = 127, then 127 + (128 × 128 >> 8) = 191.
    EXPECT_EQ(TargetPixel(target, 10, 10), 0x00BFBFBFu);
    // An axis point is blended only once, giving 127.
    EXPECT_EQ(TargetPixel(target, 11, 8), 0x007F7F7Fu);
}

// Large circles whose arc crosses a small area step only where they can touch it; the pixels
// stay the model's, outline and disc, near every part of the eighth.
TEST_F(CircleKernelTest, LargeCirclesOverASmallAreaDrawTheModelsPixels)
{
    std::mt19937 random(20261213);
    for (int round = 0; round < 40; ++round) {
        const i64 r = std::uniform_int_distribution<i64>(64, 40000)(random);
        const double angle = std::uniform_real_distribution<double>(0.0, 6.283185307179586)(random);
        // The centre lies r from (20, 20) in a random direction, jittered by up to 3 pixels, so
        // the arc crosses or grazes the area.
        const i64 x = 20 - static_cast<i64>(r * std::cos(angle)) + std::uniform_int_distribution<i64>(-3, 3)(random);
        const i64 y = 20 - static_cast<i64>(r * std::sin(angle)) + std::uniform_int_distribution<i64>(-3, 3)(random);
        for (int fill : {0, 1}) {
            MEMIMG target;
            SetupMemImg(&target, 40, 40, -1, 0, 1, 0, 0, 0);
            MEMIMG model;
            CloneTarget(target, &model);
            // The area is Rect{2, 3, 37, 38}, which lies inside the 40 × 40 target, so clipping to
            // the area is what limits the draw.
            const SoftDrawInputs in = Inputs(0, 255, 0xFFFFFF, Rect{2, 3, 37, 38});
            RasterSoftCircle(&target, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                             static_cast<std::int32_t>(r), 0x00FFFFFF, fill, in);
            ModelCircle(model, x, y, r, 0x00FFFFFF, fill != 0, in);
            ASSERT_EQ(FirstDifference(target, model), "") << "r " << r << " at " << x << ", " << y << " fill " << fill;
        }
    }
}

// A radius near the 32-bit limit over a small area ends at once and still draws its arc.
TEST_F(CircleKernelTest, AHugeRadiusDrawsItsArcWithoutWalkingTheWholeCircle)
{
    // x = 8 - r is -2147482992, which still fits in 32 bits.
    const std::int32_t r = 2147483000;
    for (int fill : {0, 1}) {
        MEMIMG target;
        SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
        // The circle's rightmost point is (8, 8).
        RasterSoftCircle(&target, 8 - r, 8, r, 0x00FFFFFF, fill, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
        EXPECT_EQ(TargetPixel(target, 8, 8), 0x00FFFFFFu) << fill;
        EXPECT_EQ(TargetPixel(target, 9, 8), 0u) << fill;
        // The pixel left of the arc lies inside the circle, so only the disc fills it.
        EXPECT_EQ(TargetPixel(target, 7, 8), fill != 0 ? 0x00FFFFFFu : 0u);
    }
}

TEST_F(CircleKernelTest, NegativeHugeAndFarRadiiDrawNothing)
{
    struct Case {
        std::int32_t x, y, r;
    };
    // The cases are a radius of -1, the most negative radius, a circle whose rightmost point is at
    // x = -2, and one whose top row is y = 2147483647 - 2147483000 = 647; the last two miss the
    // target entirely.
    for (const Case c : {Case{8, 8, -1}, Case{8, 8, -2147483647 - 1}, Case{-2147483647 - 1, 8, 2147483646},
                         Case{8, 2147483647, 2147483000}}) {
        for (int fill : {0, 1}) {
            MEMIMG target;
            SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
            // The colour has every bit set, so any drawn pixel would show as non-zero.
            RasterSoftCircle(&target, c.x, c.y, c.r, 0xFFFFFFFF, fill, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) ASSERT_EQ(TargetPixel(target, x, y), 0u) << c.r;
        }
    }
}

} // namespace
