// The flat-colour kernels: every fill and line loop (layout x blend mode, bright or not) against
// a plain model on random images and draw areas, and the edge cases of clipping, ordering,
// odd 16-bit widths, lines that never draw their end point and outlines that touch each pixel
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "media/render/blend_tables.h"
#include "media/render/blit_loop_sets.h"
#include "media/render/shape_kernels.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"
#include "tests/media/render/shape_reference.h"

namespace shape_kernels_test {
namespace {

using blit_reference::TargetPixel;
using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;
using i64 = std::int64_t;
using Points = std::vector<std::pair<i64, i64>>;

// SetUp builds the blend lookup tables before every test, so the kernels and the model read filled
// tables from the first draw on.
class ShapeKernelsTest : public ::testing::Test {
protected:
    void SetUp() override { BuildBlendLookupTables(); }
};

// The draw area inside the image.
struct Area {
    i64 left, top, right, bottom;
};

// Each edge is clamped on its own to 0..width or 0..height and the edges are not reordered, so an
// inverted area stays inverted and yields no points; Rect{-3, -3, 90, 90} on an 8 x 4 image gives
// {0, 0, 8, 4}.
Area AreaOf(const MEMIMG& target, const Rect& a)
{
    return {std::clamp<i64>(a.left, 0, target.width), std::clamp<i64>(a.top, 0, target.height),
            std::clamp<i64>(a.right, 0, target.width), std::clamp<i64>(a.bottom, 0, target.height)};
}

// Draws the flat colour on every listed point by the pixel rules.
void ModelPoints(MEMIMG& target, const Points& points, std::uint32_t colour, const SoftDrawInputs& in)
{
    using namespace shape_reference;
    // RunMode gives -1 for a mode outside 0..4 or for P 0 in modes 1 to 3, and turns alpha at 255
    // into copy, so mode 5 in the sweep expects an untouched image.
    const int mode = RunMode(in.blendMode, in.blendParam);
    // Only layouts 0 and 1 are modelled; any other target is left as it was.
    if (mode < 0 || (target.layout != 0 && target.layout != 1)) return;
    // A bright colour that is not white scales the flat colour once, floor(c * b / 256) per
    // channel, before any blending.
    if (!IsWhite(in.brightColour)) colour = BrightFlat(target.layout, colour, in.brightColour);
    for (auto [x, y] : points) {
        const std::uint32_t d = TargetPixel(target, x, y);
        // Weight 1 with no weight factors and whole set, so in copy mode the whole colour word is
        // written, fourth byte included.
        blit_reference::SetTargetPixel(target, x, y, RulePixel(target.layout, mode, in.blendParam, d, colour, 1, 0, true));
    }
}

// Corners are ordered with min and max, so Rect{6, 3, 2, 1} fills x 2..5 on rows 1..2, the same as
// {2, 1, 6, 3}; right and bottom stay exclusive, so equal corners fill nothing.
Points FillPoints(const MEMIMG& target, const Rect& r, const Rect& drawArea)
{
    const Area a = AreaOf(target, drawArea);
    Points points;
    for (i64 y = std::max<i64>(std::min(r.top, r.bottom), a.top); y < std::min<i64>(std::max(r.top, r.bottom), a.bottom); ++y)
        for (i64 x = std::max<i64>(std::min(r.left, r.right), a.left); x < std::min<i64>(std::max(r.left, r.right), a.right); ++x)
            points.push_back({x, y});
    return points;
}

i64 TruncDouble(double v)
{
    // Values inside the 32-bit range truncate toward zero; anything outside it, NaN included,
    // becomes INT32_MIN, which the clamps in LinePoints then pull onto the area's edge.
    return v >= -2147483648.0 && v < 2147483648.0 ? static_cast<i64>(v) : INT32_MIN;
}

// The line's pixels: clipped start and end from the unclipped slope, then the error-term walk.
Points LinePoints(const MEMIMG& target, i64 x1, i64 y1, i64 x2, i64 y2, const Rect& drawArea)
{
    const Area a = AreaOf(target, drawArea);
    Points points;
    // An empty area, including an inverted one, draws nothing.
    if (a.left >= a.right || a.top >= a.bottom) return points;
    // A line whose bounding box lies wholly outside the area draws nothing, so no intercept is
    // ever taken for it.
    if (std::min(y1, y2) >= a.bottom || std::min(x1, x2) >= a.right || std::max(y1, y2) < a.top ||
        std::max(x1, x2) < a.left)
        return points;
    // Both slopes come from the unclipped ends, so every clipped end lies on the same line: kx is
    // x per row (0 for a horizontal line), ky is y per column (0 for a vertical one).
    const double kx = y1 == y2 ? 0.0 : double(x2 - x1) / double(y2 - y1);
    const double ky = x1 == x2 ? 0.0 : double(y2 - y1) / double(x2 - x1);
    // Intercepts of the two forms x = kx * y + cx and y = ky * x + cy.
    const double cx = double(x1) - kx * double(y1), cy = double(y1) - ky * double(x1);
    // The start is clipped to the first column inside (left or right - 1) and the end to one
    // column past it (left - 1 or right), since the end is never drawn; e.g. (2, 1)-(1000, 1) with
    // right 6 ends at (6, 1) and draws columns 2..5.
    if (x1 < a.left) x1 = a.left, y1 = TruncDouble(ky * double(x1) + cy);
    else if (x1 >= a.right) x1 = a.right - 1, y1 = TruncDouble(ky * double(x1) + cy);
    if (x2 < a.left) x2 = a.left - 1, y2 = TruncDouble(ky * double(x2) + cy);
    else if (x2 >= a.right) x2 = a.right, y2 = TruncDouble(ky * double(x2) + cy);
    // The row clip runs after the column clip and recomputes x from kx, so a steep line is decided
    // by its row intercept.
    if (y1 < a.top) y1 = a.top, x1 = TruncDouble(kx * double(y1) + cx);
    else if (y1 >= a.bottom) y1 = a.bottom - 1, x1 = TruncDouble(kx * double(y1) + cx);
    if (y2 < a.top) y2 = a.top - 1, x2 = TruncDouble(kx * double(y2) + cx);
    else if (y2 >= a.bottom) y2 = a.bottom, x2 = TruncDouble(kx * double(y2) + cx);
    // The final clamps hold the start inside the area and the end at most one step outside,
    // whatever the truncated intercepts gave.
    x1 = std::clamp(x1, a.left, a.right - 1);
    x2 = std::clamp(x2, a.left - 1, a.right);
    y1 = std::clamp(y1, a.top, a.bottom - 1);
    y2 = std::clamp(y2, a.top - 1, a.bottom);
    // Signed run and rise, their step signs, and their magnitudes ar and ae.
    const i64 run = x2 - x1, rise = y2 - y1;
    const i64 sx = run < 0 ? -1 : 1, sy = rise < 0 ? -1 : 1;
    const i64 ar = run * sx, ae = rise * sy;
    i64 x = x1, y = y1, e = 0;
    // The longer axis steps once per pixel and the error term adds the shorter delta, stepping the
    // other axis when it reaches the longer one. Exactly max(ar, ae) points are pushed, so the end
    // is skipped and a zero-length line draws nothing. For (0, 0)-(4, 2): (0, 0) with e 2, (1, 0)
    // with e 4 so y 1 and e 0, then (2, 1), (3, 1).
    if (ar >= ae) {
        for (i64 i = 0; i < ar; ++i) {
            points.push_back({x, y});
            x += sx, e += ae;
            if (e >= ar) y += sy, e -= ar;
        }
    } else {
        // The same walk with y as the longer axis.
        for (i64 i = 0; i < ae; ++i) {
            points.push_back({x, y});
            y += sy, e += ar;
            if (e >= ae) x += sx, e -= ae;
        }
    }
    return points;
}

struct Size {
    int width, height;
};

// The sweep covers three sizes, both layouts, modes 0..5, five parameters and white or coloured
// bright. Rounds 0 and 1 draw over the whole image, with round 1 passing a null rectangle; rounds
// 2 and 3 use a random draw area, and round 3 sends the line's end far out.
TEST_F(ShapeKernelsTest, EveryFillAndLineLoopMatchesTheModel)
{
    // A fixed seed makes every failing case come back the same on the next run.
    std::mt19937 rng(18);
    for (const Size size : {Size{3, 3}, Size{11, 11}, Size{100, 50}})
    for (int layout = 0; layout <= 1; ++layout)
    for (int mode = 0; mode <= 5; ++mode)
    for (int param : {0, 1, 128, 254, 255})
    for (bool white : {true, false})
    for (int round = 0; round < 4; ++round) {
        const int w = size.width, h = size.height;
        // Coordinates fall in -6..extent + 5, so rectangles and lines cross every side of the
        // image by up to six pixels.
        auto coordinate = [&](int extent) { return static_cast<std::int32_t>(rng() % (extent + 12)) - 6; };
        // The random area may start left of or above the image, or end before it starts, which
        // exercises both the clamping and the empty-area path.
        const Rect area = round <= 1 ? Rect{0, 0, w, h}
                                     : Rect{coordinate(w) / 2, coordinate(h) / 2, coordinate(w) + w / 2, coordinate(h) + h / 2};
        const SoftDrawInputs in = Inputs(mode, param, white ? 0xFFFFFF : rng() & 0xFFFFFF, area);
        // The 16-bit layout takes only the low 16 bits as its colour.
        const std::uint32_t colour = layout == 1 ? rng() : rng() & 0xFFFF;
        const Rect r{coordinate(w), coordinate(h), coordinate(w), coordinate(h)};
        const std::string what = "size " + std::to_string(w) + "x" + std::to_string(h) + " layout " +
                                 std::to_string(layout) + " mode " + std::to_string(mode) + " P " +
                                 std::to_string(param) + " white " + std::to_string(white);
        {
            MEMIMG target, expected;
            blit_reference::MakeTarget(&target, rng, layout, w, h);
            CloneTarget(target, &expected);
            // With a null rectangle the fill covers the draw area, which in round 1 is the whole
            // image, so the model fills Rect{0, 0, w, h}.
            FillSoftRect(&target, round == 1 ? nullptr : &r, colour, in);
            ModelPoints(expected, FillPoints(expected, round == 1 ? Rect{0, 0, w, h} : r, area), colour, in);
            ASSERT_EQ(FirstDifference(target, expected), "") << "fill " << what;
        }
        {
            MEMIMG target, expected;
            blit_reference::MakeTarget(&target, rng, layout, w, h);
            CloneTarget(target, &expected);
            // Now and then an end far outside, so that the intercepts decide the clipped ends.
            const bool far = round == 3;
            // The far end lies in -1000..1000, well past the largest image side of 100.
            const std::int32_t x2 = far ? static_cast<std::int32_t>(rng() % 2001) - 1000 : r.right;
            const std::int32_t y2 = far ? static_cast<std::int32_t>(rng() % 2001) - 1000 : r.bottom;
            RasterSoftLine(&target, r.left, r.top, x2, y2, colour, in);
            ModelPoints(expected, LinePoints(expected, r.left, r.top, x2, y2, area), colour, in);
            ASSERT_EQ(FirstDifference(target, expected), "")
                << "line " << what << " (" << r.left << "," << r.top << ")-(" << x2 << "," << y2 << ")";
        }
    }
}

// The add fill runs wide steps in both loop sets: each set against the model, on widths that
// meet every tail and on rows joined into one run, with colours whose bytes carry and not.
TEST_F(ShapeKernelsTest, TheAddFillMatchesTheModelInBothLoopSets)
{
    // The loop set in use is saved, so that it can be put back once both sets have run.
    const BlitLoopSet chosen = ActiveBlitLoopSet();
    std::mt19937 rng(39);
    for (const BlitLoopSet set : {BlitLoopSet::kBaseline, BlitLoopSet::kAvx2}) {
        // A set that ChooseBlitLoopSet refuses is skipped rather than failed.
        if (!ChooseBlitLoopSet(set)) continue;
        // Widths 1 to 40 give each remainder after the wide steps, and whole rows let the kernel
        // treat the rectangle as one run.
        for (int width = 1; width <= 40; ++width)
        for (const bool wholeRows : {false, true})
        for (int param : {255, 200}) {
            MEMIMG target, expected;
            blit_reference::MakeTarget(&target, rng, 1, width, 5);
            CloneTarget(target, &expected);
            // Every third width uses an all-ones colour so that every channel saturates; the
            // others get random colours, some of whose bytes carry and some not.
            const std::uint32_t colour = width % 3 == 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rng());
            const Rect r = wholeRows ? Rect{0, 0, width, 5} : Rect{0, 1, width, 4};
            // Mode 2 is add; parameter 255 and 200 take different weighting paths in the model.
            const SoftDrawInputs in = Inputs(2, param, 0xFFFFFF, Rect{0, 0, width, 5});
            FillSoftRect(&target, &r, colour, in);
            ModelPoints(expected, FillPoints(expected, r, Rect{0, 0, width, 5}), colour, in);
            ASSERT_EQ(FirstDifference(target, expected), "")
                << "set " << static_cast<int>(set) << " width " << width << " whole rows " << wholeRows;
        }
    }
    // Restores the saved set so that later tests run on it.
    ChooseBlitLoopSet(chosen);
}

// The pixels a white line or fill touches on a black 8 x 6 image, as rows of '#' and '.'.
std::vector<std::string> Touched(const MEMIMG& target)
{
    std::vector<std::string> rows;
    for (int y = 0; y < target.height; ++y) {
        std::string row;
        // Any non-zero pixel counts as touched, whatever its value.
        for (int x = 0; x < target.width; ++x) row += TargetPixel(target, x, y) != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ShapeKernelsTest, LinesDrawTheirStartAndNeverTheirEnd)
{
    using Rows = std::vector<std::string>;
    struct Case {
        std::int32_t x1, y1, x2, y2;
        Rect area;
        Rows rows;
    };
    const Rect all{0, 0, 8, 4};
    // Zero-length, past-the-right-edge and below-the-area lines leave the image untouched; (0,
    // 0)-(0, -5) draws only its start, because its end clips to row -1.
    const Case cases[] = {
        {0, 0, 4, 2, all, {"##......", "..##....", "........", "........"}},
        {4, 2, 0, 0, all, {"........", ".##.....", "...##...", "........"}},
        {0, 0, 1, 0, all, {"#.......", "........", "........", "........"}},
        {3, 3, 3, 3, all, {"........", "........", "........", "........"}},
        // A far end stops at the area's last column, which is drawn.
        {2, 1, 1000, 1, Rect{0, 0, 6, 4}, {"........", "..####..", "........", "........"}},
        // A start left of the area begins on its edge at the truncated intercept.
        {-4, 0, 4, 4, Rect{1, 0, 8, 4}, {"........", "........", ".##.....", "...#...."}},
        {0, 3, 7, 3, Rect{0, 0, 8, 3}, {"........", "........", "........", "........"}},
        {9, 0, 12, 3, all, {"........", "........", "........", "........"}},
        {0, 0, 0, -5, all, {"#.......", "........", "........", "........"}},
    };
    // Each case draws white in copy mode at full strength on a fresh 8 x 4 image. For (-4, 0)-(4,
    // 4) with left 1: ky 0.5 and cy 2 give start (1, 2); the end (4, 4) becomes (4, 4) from kx 2
    // and cx -4; the walk pushes (1, 2), (2, 2), (3, 3).
    for (const Case& c : cases) {
        MEMIMG target;
        SetupMemImg(&target, 8, 4, -1, 0, 1, 0, 0, 0);
        RasterSoftLine(&target, c.x1, c.y1, c.x2, c.y2, 0x00FFFFFF, Inputs(0, 255, 0xFFFFFF, c.area));
        EXPECT_EQ(Touched(target), c.rows) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

// Four lines chained end to start on a black image in add mode. Because no line draws its end,
// each corner is drawn once; a pixel drawn twice would read 0x202020. The sixth words (77, -1,
// 9999, 0) differ so that any use of them would show.
TEST_F(ShapeKernelsTest, ChainedOutlineAddsEachPixelOnce)
{
    MEMIMG target;
    SetupMemImg(&target, 6, 5, -1, 0, 1, 0, 0, 0);
    // The outline of the box (0, 0, 4, 3) clockwise along its inner edge, with a sixth word
    // the kernel must not read as anything.
    const SoftLineRecord lines[4] = {{0, 0, 3, 0, 0x00101010, 77},
                                     {3, 0, 3, 2, 0x00101010, -1},
                                     {3, 2, 0, 2, 0x00101010, 9999},
                                     {0, 2, 0, 0, 0x00101010, 0}};
    RasterSoftLineList(&target, lines, 4, Inputs(2, 255, 0xFFFFFF, Rect{0, 0, 6, 5}));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The ring of the 4 x 3 box: row 0 from line one, column 3 from line two, row 2 from
            // line three, column 0 from line four.
            const bool edge = x < 4 && y < 3 && (x == 0 || x == 3 || y == 0 || y == 2);
            EXPECT_EQ(TargetPixel(target, x, y), edge ? 0x00101010u : 0u) << x << "," << y;
        }
    MEMIMG untouched;
    // A copy taken before the calls with count 0 and with a negative count, which must leave the
    // image as it was.
    CloneTarget(target, &untouched);
    RasterSoftLineList(&target, lines, 0, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 6, 5}));
    RasterSoftLineList(&target, lines, -3, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 6, 5}));
    EXPECT_EQ(FirstDifference(target, untouched), "");
}

TEST_F(ShapeKernelsTest, FillOrdersCornersAndWritesExactlyItsPixels)
{
    struct Case {
        int layout;
        Rect rect;
        bool whole;   // a null rectangle
        Rect area;
        Rect expected;   // empty when nothing is drawn
    };
    // The expected rectangle is the one fill clipped to the image with corners ordered; {0, 0, 0,
    // 0} with every bound exclusive means no pixel.
    const Case cases[] = {
        {0, {1, 1, 4, 2}, false, {0, 0, 8, 4}, {1, 1, 4, 2}},     // odd 16-bit width
        {0, {0, 0, 1, 4}, false, {0, 0, 8, 4}, {0, 0, 1, 4}},
        {1, {6, 3, 2, 1}, false, {0, 0, 8, 4}, {2, 1, 6, 3}},     // corners swapped
        {1, {2, 1, 2, 3}, false, {0, 0, 8, 4}, {0, 0, 0, 0}},     // right = left
        {0, {0, 0, 0, 0}, true, {1, 1, 6, 3}, {1, 1, 6, 3}},      // null: the draw area
        {1, {-5, -5, 50, 50}, false, {-3, -3, 90, 90}, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        MEMIMG target;
        SetupMemImg(&target, 8, 4, -1, 0, c.layout, 0, 0, 0);
        // Mode 1 at 255 runs as copy; the all-ones colour lands as 0xFFFF in the 16-bit layout,
        // since only the low 16 bits are stored there.
        FillSoftRect(&target, c.whole ? nullptr : &c.rect, 0xFFFFFFFF, Inputs(1, 255, 0xFFFFFF, c.area));
        const std::uint32_t colour = c.layout == 1 ? 0xFFFFFFFFu : 0xFFFFu;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.expected.left && x < c.expected.right && y >= c.expected.top &&
                                    y < c.expected.bottom;
                ASSERT_EQ(TargetPixel(target, x, y), inside ? colour : 0u)
                    << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom
                    << " at " << x << "," << y;
            }
    }
    MEMIMG target;
    SetupMemImg(&target, 8, 4, -1, 0, 1, 0, 0, 0);
    // Swapped corners (3, 2) and (1, 0) fill columns 1..2 on rows 0..1; column 3 lies on the
    // exclusive right edge and stays black.
    FillSoftRectCoords(&target, 3, 2, 1, 0, 0x00ABCDEF, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 8, 4}));
    EXPECT_EQ(TargetPixel(target, 1, 0), 0x00ABCDEFu);
    EXPECT_EQ(TargetPixel(target, 2, 1), 0x00ABCDEFu);
    EXPECT_EQ(TargetPixel(target, 3, 1), 0u);
}

// The line draws on 32-bit alpha targets as the fill does not, but not on targets whose pixels
// are not the size it writes: a palette image's single bytes (4-byte writes would run past its
// rows) and a 16-bit image's 4-byte alpha pixels.
TEST_F(ShapeKernelsTest, FillRefusesPaletteAndAlphaTargetsTheLineOddSizedPixels)
{
    struct Case {
        int layout, palette, alpha;
        bool lineDraws;
    };
    // Each case pairs a layout with a palette or alpha flag and says whether the line writes.
    for (const Case c : {Case{1, 1, 0, false}, Case{1, 0, 1, true}, Case{0, 0, 1, false}, Case{0, 1, 0, false}}) {
        MEMIMG target;
        SetupMemImg(&target, 8, 4, -1, 0, c.layout, c.palette, c.alpha, 0);
        // The image is zeroed so that any write at all shows up.
        std::fill_n(target.pixels, std::size_t(target.pitch) * 4, 0);
        const SoftDrawInputs in = Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 2, 2});
        FillSoftRect(&target, nullptr, 0xFFFFFFFF, in);
        // The fill must leave every byte of each of these targets at zero.
        for (int i = 0; i < target.pitch * 4; ++i) ASSERT_EQ(target.pixels[i], 0) << i;
        RasterSoftLine(&target, 0, 0, 1, 0, 0x01020304, in);
        // The line's only pixel is (0, 0); reading 0x04 in the first byte shows it wrote the
        // colour word there.
        EXPECT_EQ(target.pixels[0], c.lineDraws ? 0x04 : 0x00) << c.layout << c.palette << c.alpha;
    }
    MEMIMG depth;
    // A kLayoutDepth16 image takes neither the line nor the fill; every byte must stay zero.
    SetupMemImg(&depth, 8, 4, -1, 0, kLayoutDepth16, 0, 0, 0);
    RasterSoftLine(&depth, 0, 0, 5, 0, 0xFFFF, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 8, 4}));
    FillSoftRect(&depth, nullptr, 0xFFFF, Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 8, 4}));
    for (int i = 0; i < depth.pitch * 4; ++i) ASSERT_EQ(depth.pixels[i], 0) << i;
}

// Endpoints at the int32 limits must clip to the area exactly as the model does, with no write in
// row 0 above the area or in row 6 below it.
TEST_F(ShapeKernelsTest, HugeCoordinatesStayInsideTheArea)
{
    struct Case {
        std::int32_t x1, y1, x2, y2;
    };
    const std::int32_t lo = INT32_MIN, hi = INT32_MAX;
    for (const Case c : {Case{lo, lo, hi, hi}, Case{hi, lo, lo, hi}, Case{lo, 1, hi, 2}, Case{3, lo, 4, hi},
                         Case{0, 0, hi, 1}, Case{lo, hi, 0, 0}}) {
        MEMIMG target, expected;
        SetupMemImg(&target, 9, 7, -1, 0, 1, 0, 0, 0);
        CloneTarget(target, &expected);
        // The area {1, 1, 8, 6} leaves row 0 and row 6 of the 9 x 7 image outside it.
        const SoftDrawInputs in = Inputs(2, 200, 0xFFFFFF, Rect{1, 1, 8, 6});
        RasterSoftLine(&target, c.x1, c.y1, c.x2, c.y2, 0x00808080, in);
        ModelPoints(expected, LinePoints(expected, c.x1, c.y1, c.x2, c.y2, in.drawArea), 0x00808080, in);
        EXPECT_EQ(FirstDifference(target, expected), "") << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (int x = 0; x < 9; ++x) EXPECT_EQ(TargetPixel(target, x, 0), 0u);
        // The fill gets the same extreme corners and must also stop before row 6.
        FillSoftRectCoords(&target, c.x1, c.y1, c.x2, c.y2, 0x00FFFFFF, in);
        for (int x = 0; x < 9; ++x) EXPECT_EQ(TargetPixel(target, x, 6), 0u);
    }
}

} // namespace

}  // namespace shape_kernels_test
