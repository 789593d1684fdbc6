// The rotated and scaled blit: every generated loop (layout, palette, direct or per-pixel alpha
// source, blend mode, mask plane, bright, transparent) against a plain model that evaluates
// the fixed-point mapping per target pixel, on random images, angles, scales and draw areas;
// the geometry at angle 0 and a quarter turn, scales 2 and 0.5 with their margins untouched,
// the mirrored road through the quad, and the refusals and wrapping arithmetic that keep bad
// calls inside memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "media/core/number_utils.h"
#include "media/render/blend_tables.h"
#include "media/render/rotated_blit.h"
#include "media/render/triangle_kernel.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"
#include "tests/media/render/shape_reference.h"

namespace {

using blit_reference::TargetPixel;
using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;
using i64 = std::int64_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

class RotatedBlitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildBlendLookupTables();
        // SetUp rebuilds the mask factor table before each test, so the 4200-row test's own
        // rebuild does not carry into later tests.
        BuildMaskFactorTable(nullptr, 100, 90);
    }
};

// Turns a value with 18 fraction bits into whole pixels. The signed division truncates toward
// zero, so -1.5 gives -1, not -2.
i64 Int(u32 fixed)
{
    return static_cast<std::int32_t>(fixed) / 262144;
}

// The whole draw, pixel by pixel: corners, the rectangle with its margins, then for every
// pixel of the clipped rectangle its source position from the first column's positions at the
// top and bottom rows and the column step, and the pixel rules.
void ModelRotated(MEMIMG& target, const MEMIMG& source, std::int32_t x, std::int32_t y, float angle, float scale,
                  int transparent, const MEMIMG* mask, const SoftDrawInputs& in)
{
    using namespace shape_reference;
    // A negative run mode means the call is refused and nothing is drawn.
    const int mode = RunMode(in.blendMode, in.blendParam);
    if (mode < 0) return;
    const i64 P = in.blendParam;
    const int layout = target.layout;
    float s, c;
    // Sn and Cn come from -angle and map target pixels back to the source; Sa and Ca, from +angle,
    // place the corners.
    SinCosFloat(-angle, &s, &c);
    const std::int32_t Sn = FloatToIntTrunc(s * 262144.0f), Cn = FloatToIntTrunc(c * 262144.0f);
    SinCosFloat(angle, &s, &c);
    const std::int32_t Sa = FloatToIntTrunc(s * 262144.0f), Ca = FloatToIntTrunc(c * 262144.0f);
    const u32 w = source.width, h = source.height;
    // W and H are half the scaled size in pixels; for example, an 8-wide source at scale 2 gives W
    // = 8.
    const double W = double(w) * scale * 0.5, H = double(h) * scale * 0.5;
    const float caW = float(Ca * W), saW = float(Sa * W), caH = float(Ca * H), saH = float(Sa * H);
    // The centre in 18-bit fixed point. u32 makes far positions wrap instead of overflowing.
    const u32 X = u32(x) * 262144u, Y = u32(y) * 262144u;
    auto t = [](float f) { return u32(FloatToIntTrunc(f)); };
    // Each corner offset is truncated to fixed point before the centre is added. At angle 0, where
    // Ca is 262144, the corners sit W and H from the centre.
    const u32 cxs[4] = {t(-caW + saH) + X, t(-caW - saH) + X, t(caW - saH) + X, t(caW + saH) + X};
    const u32 cys[4] = {t(-caH - saW) + Y, t(caH - saW) + Y, t(caH + saW) + Y, t(-caH + saW) + Y};
    i64 minX = Int(cxs[0]), maxX = minX, minY = Int(cys[0]), maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, Int(cxs[i])), maxX = std::max(maxX, Int(cxs[i]));
        minY = std::min(minY, Int(cys[i])), maxY = std::max(maxY, Int(cys[i]));
    }
    // The area is clamped into the target, with right and bottom never below left and top, so an
    // area lying off the target becomes empty.
    const i64 areaL = std::clamp<i64>(in.drawArea.left, 0, target.width);
    const i64 areaT = std::clamp<i64>(in.drawArea.top, 0, target.height);
    const i64 areaR = std::clamp<i64>(in.drawArea.right, areaL, target.width);
    const i64 areaB = std::clamp<i64>(in.drawArea.bottom, areaT, target.height);
    // The corners' box is widened by 2 on the left and top and by 4 on the right and bottom, then
    // clamped to the area. These margins bound every pixel the model may change.
    const i64 left = std::clamp(minX - 2, areaL, areaR), right = std::clamp(maxX + 4, areaL, areaR);
    const i64 top = std::clamp(minY - 2, areaT, areaB), bottom = std::clamp(maxY + 4, areaT, areaB);
    if (left >= right || top >= bottom) return;
    const float inv = 1.0f / scale;
    // The column steps are rounded differently: du divides in double, while dv multiplies by the
    // float inverse. The draws are compared byte for byte, so each rounding must stay as written.
    const u32 du = u32(FloatToIntTrunc(float(double(Ca) * (1.0 / double(scale)))));
    const u32 dv = u32(FloatToIntTrunc(float(Sn) * inv));
    // Rotates the offset from the centre with wrapping u32 products, divides it by the scale, and
    // adds the source centre w >> 1 in fixed point. For w = 8, target column x maps to u = 4.0,
    // which is source column 4.
    auto position = [&](i64 px, i64 py, u32* u, u32* v) {
        const u32 ox = u32(px) - u32(x), oy = u32(py) - u32(y);
        const std::int32_t bu = std::int32_t(ox * u32(Cn) - oy * u32(Sn));
        const std::int32_t bv = std::int32_t(ox * u32(Sn) + oy * u32(Cn));
        *u = u32(FloatToIntTrunc(float(double(bu) * inv))) + (w >> 1) * 262144u;
        *v = u32(FloatToIntTrunc(float(double(bv) * inv))) + (h >> 1) * 262144u;
    };
    u32 uTop, vTop, uBottom, vBottom;
    // Only the first column at the top and bottom rows gets an exact position; every other pixel
    // is stepped from these.
    position(left, top, &uTop, &vTop);
    position(left, bottom, &uBottom, &vBottom);
    const std::int32_t n = std::int32_t(bottom - top);
    // The row step truncates the signed difference over the row count toward zero; n is at least 1
    // because top < bottom.
    const u32 ru = u32(std::int32_t(uBottom - uTop) / n), rv = u32(std::int32_t(vBottom - vTop) / n);
    const bool bright = !IsWhite(in.brightColour);
    for (i64 py = top; py < bottom; ++py) {
        for (i64 px = left; px < right; ++px) {
            // The steps accumulate in wrapping u32, so long rows and far positions stay defined.
            const u32 u = uTop + u32(py - top) * ru + u32(px - left) * du;
            const u32 v = vTop + u32(py - top) * rv + u32(px - left) * dv;
            // A negative position wraps to a huge unsigned value, so one comparison rejects both
            // edges. With 18 fraction bits, u >> 18 gives the source column.
            if (u >= u64(w) * 262144 || v >= u64(h) * 262144) continue;
            const i64 sx = u >> 18, sy = v >> 18;
            const u32 raw = blit_reference::SourceRaw(source, sx, sy);
            u32 colour = blit_reference::SourceColour(source, raw);
            i64 weight = 1;
            int k = 0;
            // The mask byte at the same source pixel selects a factor; k counts the weights in
            // use.
            if (mask != nullptr) weight *= MaskFactorTable[mask->pixels[sy * mask->pitch + sx]], ++k;
            if (source.alphaFlag && !source.paletteFlag) {
                const i64 a = blit_reference::SourceAlpha(source, raw);
                // With per-pixel alpha and a transparent key, alpha 0 is skipped except in mode 4.
                // Alpha 255 then adds no weight; any other alpha counts as a weight.
                if (transparent && a == 0 && mode != 4) continue;
                if (!(transparent && a == 255)) weight *= a, ++k;
            } else if (transparent && raw == source.transparentColour) {
                continue;
            }
            // The bright colour is applied only to pixels that survive the transparency checks.
            if (bright) colour = BrightImage(layout, colour, in.brightColour);
            blit_reference::SetTargetPixel(
                target, px, py, RulePixel(layout, mode, P, TargetPixel(target, px, py), colour, weight, k, !bright));
        }
    }
}

struct Size {
    int width, height;
};

TEST_F(RotatedBlitTest, EveryLoopMatchesTheModel)
{
    // Seeded so that every run draws the same scenes.
    std::mt19937 rng(204);
    const Size sizes[] = {{3, 3}, {11, 11}, {100, 50}};
    int round = 0;
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < 3; ++kind)   // palette, direct, per-pixel alpha
    for (int mode = 0; mode <= 5; ++mode)
    for (int param : {0, 1, 128, 254, 255})
    for (bool withMask : {false, true})
    for (bool white : {true, false})
    for (int transparent : {0, 1}) {
        // The three sizes take turns as round counts the draws.
        const Size size = sizes[round++ % 3];
        MEMIMG source, target, expected, mask;
        blit_reference::MakeSource(&source, rng, layout, kind == 0, kind == 2, size.width, size.height, false);
        // The target is 30 columns wider and 20 rows taller than the source, so some draws fit
        // wholly inside it.
        const int tw = size.width + 30, th = size.height + 20;
        blit_reference::MakeTarget(&target, rng, layout, tw, th);
        blit_reference::MakePlane(&mask, rng, size.width, size.height);
        CloneTarget(target, &expected);
        const std::uint32_t bright = white ? 0xFFFFFF : rng() & 0xFFFFFF;
        // Every fourth draw uses the whole target. The others take margins from -2 to 9 on each
        // side, so some areas overrun the target and must be clamped.
        const Rect area = round % 4 == 0 ? Rect{0, 0, tw, th}
                                         : Rect{int(rng() % 12) - 2, int(rng() % 12) - 2, tw - int(rng() % 12) + 2,
                                                th - int(rng() % 12) + 2};
        const SoftDrawInputs in = Inputs(mode, param, bright, area);
        const float angle = std::uniform_real_distribution<float>(-3.5f, 3.5f)(rng);
        // Three fixed scales plus one random scale from 0.3 to 2.5.
        const float scales[] = {0.5f, 1.0f, 1.5f, std::uniform_real_distribution<float>(0.3f, 2.5f)(rng)};
        const float scale = scales[rng() % 4];
        // Positions run 10 pixels past each edge of the target.
        const std::int32_t x = int(rng() % (tw + 20)) - 10, y = int(rng() % (th + 20)) - 10;
        const MEMIMG* m = withMask ? &mask : nullptr;
        // The 0 after transparent selects the rotated path; 1 selects the quad path tested below.
        BlitSoftImageRotated(&target, &source, x, y, angle, scale, transparent, 0, m, in);
        ModelRotated(expected, source, x, y, angle, scale, transparent, m, in);
        ASSERT_EQ(FirstDifference(target, expected), "")
            << "layout " << layout << " kind " << kind << " mode " << mode << " P " << param << " mask " << withMask
            << " white " << white << " key " << transparent << " size " << size.width << "x" << size.height
            << " at " << x << "," << y << " angle " << angle << " scale " << scale;
    }
}

// A 32-bit source whose pixel (i, j) holds 0x10000 * (j + 1) + (i + 1), drawn as a copy.
void MakeNumbered(MEMIMG* source, int w, int h)
{
    // Layout 1 in full copy mode; neither half of a pixel value is ever 0.
    SetupMemImg(source, w, h, -1, 0, 1, 0, 0, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) blit_reference::SetTargetPixel(*source, i, j, u32(0x10000 * (j + 1) + (i + 1)));
}

// The source pixel drawn at each target pixel (0 where nothing was drawn), as (column, row).
std::pair<int, int> Shown(const MEMIMG& target, int x, int y)
{
    const u32 v = TargetPixel(target, x, y);
    // A pixel value of 0 means nothing was drawn, since every numbered pixel is non-zero.
    return v == 0 ? std::pair{-1, -1} : std::pair{int(v & 0xFFFF) - 1, int(v >> 16) - 1};
}

TEST_F(RotatedBlitTest, AngleZeroAndScalesShowTheSourceOnTheGrid)
{
    struct Case {
        float scale;
        int w, h;
    };
    for (const Case c : {Case{1.0f, 8, 6}, Case{2.0f, 8, 6}, Case{0.5f, 8, 6}, Case{1.0f, 11, 7}}) {
        MEMIMG source, target;
        MakeNumbered(&source, c.w, c.h);
        SetupMemImg(&target, 40, 30, -1, 0, 1, 0, 0, 0);
        const int x = 20, y = 15;
        BlitSoftImageRotated(&target, &source, x, y, 0.0f, c.scale, 0, 0, nullptr, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 40, 30}));
        for (int py = 0; py < 30; ++py)
            for (int px = 0; px < 40; ++px) {
                // Column px shows source column (px - x) / scale + w / 2 where that lies inside.
                const double fu = (px - x) / double(c.scale) + c.w / 2, fv = (py - y) / double(c.scale) + c.h / 2;
                const bool inside = fu >= 0 && fu < c.w && fv >= 0 && fv < c.h;
                const auto want = inside ? std::pair{int(std::floor(fu)), int(std::floor(fv))} : std::pair{-1, -1};
                ASSERT_EQ(Shown(target, px, py), want) << "scale " << c.scale << " at " << px << "," << py;
            }
    }
}

TEST_F(RotatedBlitTest, SourcesOfMoreThan4096RowsDrawEveryRow)
{
    MEMIMG source, target, mask;
    // 4200 rows puts source rows on both sides of 4096.
    MakeNumbered(&source, 3, 4200);
    SetupMemImg(&mask, 3, 4200, -1, 0, kLayoutSingle8, 0, 0, 0);
    std::memset(mask.pixels, 255, std::size_t(mask.pitch) * 4200);
    // A mask of 255 with this table must leave each byte as b × 255 / 256.
    BuildMaskFactorTable(nullptr, 0, 0);
    for (const MEMIMG* plane : {static_cast<const MEMIMG*>(nullptr), static_cast<const MEMIMG*>(&mask)}) {
        SetupMemImg(&target, 9, 4210, -1, 0, 1, 0, 0, 0);
        // The centre row 2105 minus the source centre 2100 gives the 5-row offset checked below.
        BlitSoftImageRotated(&target, &source, 4, 2105, 0.0f, 1.0f, 0, 0, plane,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 9, 4210}));
        // Column x shows source column x - 3, row y source row y - 5; through the plane at
        // weight 255, each colour byte as floor(b * 255 / 256) over black.
        for (const int row : {0, 4095, 4096, 4150, 4199}) {
            const u32 s = u32(0x10000 * (row + 1) + 2);
            u32 want = s;
            if (plane != nullptr) {
                want = 0;
                for (int k = 0; k < 3; ++k) want |= (((s >> (8 * k)) & 0xFF) * 255 / 256) << (8 * k);
            }
            EXPECT_EQ(TargetPixel(target, 4, row + 5), want) << row;
        }
        // The rows just above and below the drawn rows stay empty.
        EXPECT_EQ(TargetPixel(target, 4, 4), 0u);
        EXPECT_EQ(TargetPixel(target, 4, 4205), 0u);
        // Released before the next pass sets the target up again.
        ReleaseMemImg(&target);
    }
}

TEST_F(RotatedBlitTest, AQuarterTurnPutsTheTopEdgeOnTheRight)
{
    MEMIMG source, target;
    MakeNumbered(&source, 6, 4);
    SetupMemImg(&target, 20, 20, -1, 0, 1, 0, 0, 0);
    BlitSoftImageRotated(&target, &source, 10, 10, float(M_PI / 2), 1.0f, 0, 0, nullptr,
                         Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 20, 20}));
    // Source row 0 becomes the rightmost drawn column, its columns running downward.
    int rightmost = -1;
    // Finds the rightmost column holding any source pixel.
    for (int px = 0; px < 20; ++px)
        for (int py = 0; py < 20; ++py)
            if (Shown(target, px, py).first >= 0) rightmost = std::max(rightmost, px);
    ASSERT_GE(rightmost, 0);
    int lastRow = -1;
    for (int py = 0; py < 20; ++py) {
        const auto shown = Shown(target, rightmost, py);
        if (shown.first < 0) continue;
        EXPECT_EQ(shown.second, 0) << py;
        // Down that column the source columns must rise strictly.
        EXPECT_GT(shown.first, lastRow) << py;
        lastRow = shown.first;
    }
    // The whole source row, ending at column 5, must appear in that column.
    EXPECT_EQ(lastRow, 5);
}

TEST_F(RotatedBlitTest, TurnedDrawsTheQuadFromTheMirroredCorners)
{
    MEMIMG source, target, expected;
    MakeNumbered(&source, 8, 6);
    SetupMemImg(&target, 30, 30, -1, 0, 1, 0, 0, 0);
    CloneTarget(target, &expected);
    const SoftDrawInputs in = Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 30, 30});
    // The 1 after transparent draws through the quad kernel.
    BlitSoftImageRotated(&target, &source, 15, 15, 0.0f, 1.0f, 0, 1, nullptr, in);
    // Angle 0: corners at 15 -+ 4 and 15 -+ 3; top-right first.
    const std::int32_t corners[8] = {19, 12, 11, 12, 19, 18, 11, 18};
    // Drawing the quad directly from the listed corners must give the same pixels.
    RasterSoftQuad(&expected, &source, corners, 0, nullptr, in);
    EXPECT_EQ(FirstDifference(target, expected), "");
    // Mirrored: along the middle row the source columns run from right to left.
    int first = -1, last = -1;
    for (int px = 0; px < 30; ++px) {
        const int column = Shown(target, px, 15).first;
        if (column < 0) continue;
        if (first < 0) first = column;
        last = column;
    }
    // A higher first column than last shows the mirror.
    EXPECT_GT(first, last);
}

TEST_F(RotatedBlitTest, RefusedCallsLeaveTheTargetUntouched)
{
    MEMIMG source, mask, smallMask, target, untouched;
    std::mt19937 rng(4);
    blit_reference::MakeSource(&source, rng, 1, false, false, 8, 6, false);
    blit_reference::MakePlane(&mask, rng, 8, 6);
    blit_reference::MakePlane(&smallMask, rng, 7, 6);
    blit_reference::MakeTarget(&target, rng, 1, 20, 20);
    CloneTarget(target, &untouched);
    const SoftDrawInputs in = Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 20, 20});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Zero, negative, NaN and infinite scales are refused on both paths.
    for (const float scale : {0.0f, -1.0f, nan, inf, -inf})
        for (int turn : {0, 1}) BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, scale, 0, turn, nullptr, in);
    // A mask one column narrower than the source is refused, on both paths.
    BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, 1.0f, 0, 0, &smallMask, in);
    BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, 1.0f, 0, 1, &smallMask, in);
    // Mode 1 and mode 3 at P 0, and mode 5, are refused.
    BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, 1.0f, 0, 0, nullptr, Inputs(1, 0, 0xFFFFFF, in.drawArea));
    BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, 1.0f, 0, 0, nullptr, Inputs(3, 0, 0xFFFFFF, in.drawArea));
    BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, 1.0f, 0, 0, nullptr, Inputs(5, 255, 0xFFFFFF, in.drawArea));
    MEMIMG otherLayout;
    blit_reference::MakeTarget(&otherLayout, rng, 0, 20, 20);
    BlitSoftImageRotated(&otherLayout, &source, 10, 10, 0.3f, 1.0f, 0, 0, nullptr, in);
    EXPECT_EQ(FirstDifference(target, untouched), "");
    // A mask of the source's size is fine.
    BlitSoftImageRotated(&target, &source, 10, 10, 0.3f, 1.0f, 0, 0, &mask, in);
    // The call with a correctly sized mask does change pixels.
    EXPECT_NE(FirstDifference(target, untouched), "");
}

TEST_F(RotatedBlitTest, FarPositionsAndHugeScalesWrapWithoutLeavingTheArea)
{
    std::mt19937 rng(7);
    MEMIMG source;
    blit_reference::MakeSource(&source, rng, 1, false, false, 9, 7, false);
    struct Case {
        std::int32_t x, y;
        float scale, angle;
    };
    // Positions at both 32-bit limits, plus huge and tiny scales and a huge angle below.
    const std::int32_t lo = INT32_MIN, hi = INT32_MAX;
    for (const Case c : {Case{lo, lo, 1.0f, 0.3f}, Case{hi, hi, 1.0f, 1.0f}, Case{9000, -9000, 1.0f, 0.0f},
                         Case{10, 10, 3e9f, 0.2f}, Case{10, 10, 1e-30f, 0.2f}, Case{10, 10, 5000.0f, 2.0f},
                         Case{10, 10, 1.0f, 1e30f}}) {
        for (int turn : {0, 1}) {
            MEMIMG target, expected;
            blit_reference::MakeTarget(&target, rng, 1, 20, 16);
            CloneTarget(target, &expected);
            const SoftDrawInputs in = Inputs(0, 255, 0xFFFFFF, Rect{2, 2, 18, 14});
            BlitSoftImageRotated(&target, &source, c.x, c.y, c.angle, c.scale, 0, turn, nullptr, in);
            // Only the rotated path is modelled; for the quad path expected stays the untouched
            // copy, so only the border is checked.
            if (turn == 0) ModelRotated(expected, source, c.x, c.y, c.angle, c.scale, 0, nullptr, in);
            for (int py = 0; py < 16; ++py) {
                for (int px = 0; px < 20; ++px) {
                    // Pixels outside Rect{2, 2, 18, 14} must never change.
                    if (px < 2 || px >= 18 || py < 2 || py >= 14) {
                        ASSERT_EQ(TargetPixel(target, px, py), TargetPixel(expected, px, py)) << px << "," << py;
                    }
                }
            }
            if (turn == 0) {
                // On the rotated path the whole target must also equal the model.
                EXPECT_EQ(FirstDifference(target, expected), "") << c.x << " " << c.scale;
            }
        }
    }
}

} // namespace
