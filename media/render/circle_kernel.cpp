#include "media/render/circle_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/render/soft_pixel_rules.h"

namespace {

// What a circle loop reads: the clip (inclusive bounds), the prepared colour and P.
struct CircleContext {
    MEMIMG* target;
    std::int64_t left, top, right, bottom;
    std::uint32_t colour;
    std::uint32_t param;
};

template <int L, int Mode>
inline void PutPixel(const CircleContext& c, std::int64_t px, std::int64_t py)
{
    constexpr int kBytes = L == 1 ? 4 : 2;
    std::uint8_t* p = c.target->pixels + py * c.target->pitch + px * kBytes;
    std::uint32_t d = 0;
    std::memcpy(&d, p, kBytes);
    const std::uint32_t out = ApplySoftRule<L>(Mode, c.param, d, c.colour, SoftPixelWeights{}, true);
    std::memcpy(p, &out, kBytes);
}

template <int L, int Mode>
inline void Point(const CircleContext& c, std::int64_t px, std::int64_t py)
{
    if (px >= c.left && px <= c.right && py >= c.top && py <= c.bottom) PutPixel<L, Mode>(c, px, py);
}

// The walk's y at step x inside its eighth (1 <= x <= y): the largest y with
// x² + (y - 1/2)² < r² - 1/4, i.e. the largest odd k = 2y - 1 with k² < 4(r² - x²) - 1; the
// walk keeps to it, so it can start again at any step.
std::int64_t WalkY(std::int64_t r, std::int64_t x)
{
    using u128 = unsigned __int128;
    const u128 limit = static_cast<u128>(4) * static_cast<u128>(r * r - x * x) - 2;  // k² <= limit
    auto s = static_cast<u128>(std::sqrt(static_cast<long double>(limit)));
    while (s * s > limit) --s;
    while ((s + 1) * (s + 1) <= limit) ++s;
    if (s % 2 == 0) --s;
    return static_cast<std::int64_t>((s + 1) / 2);
}

// The walk's decision value at step (x, y): 2(x + 1)² + y² + (y - 1)² - 2r².
std::int64_t WalkDecision(std::int64_t r, std::int64_t x, std::int64_t y)
{
    using i128 = __int128;
    const i128 d = 2 * static_cast<i128>(x + 1) * (x + 1) + static_cast<i128>(y) * y +
                   static_cast<i128>(y - 1) * (y - 1) - 2 * static_cast<i128>(r) * r;
    return static_cast<std::int64_t>(d);
}

// The steps of the walk that can touch the area: up to four ranges of x. A huge circle over a
// small area steps only through them and jumps the rest, with the same pixels.
struct StepRanges {
    std::int64_t from[4], to[4];
    int count = 0;
    void Add(std::int64_t a, std::int64_t b)
    {
        if (b >= a && b >= 1) from[count] = a, to[count] = b, ++count;
    }
    bool Holds(std::int64_t x) const
    {
        for (int i = 0; i < count; ++i)
            if (x >= from[i] && x <= to[i]) return true;
        return false;
    }
    // The first step at or after x in a range, or -1.
    std::int64_t Next(std::int64_t x) const
    {
        std::int64_t best = -1;
        for (int i = 0; i < count; ++i) {
            if (to[i] < x) continue;
            const std::int64_t at = std::max(from[i], x);
            if (best < 0 || at < best) best = at;
        }
        return best;
    }
};

// Steps x whose offset x from the centre (either side) lands in [low, high].
void AddOffsets(StepRanges& ranges, std::int64_t centre, std::int64_t low, std::int64_t high)
{
    ranges.Add(low - centre, high - centre);
    ranges.Add(centre - high, centre - low);
}

// Moves the walk to the next step in `ranges` when the steps before it touch nothing. False
// when no step is left. Jumps only well inside the eighth, where the walk keeps to WalkY; a
// range that starts near the eighth's end is reached by a jump short of it and steps.
bool SkipToRange(const StepRanges& ranges, std::int64_t r, std::int64_t& xi, std::int64_t& yi, std::int64_t& e)
{
    if (ranges.Holds(xi)) return true;
    const std::int64_t next = ranges.Next(xi);
    if (next < 0 || next >= r) return false;
    if (next - xi < 64) return true;
    const std::int64_t y = WalkY(r, next);
    if (y + 2 < next) return false;  // the walk ends before that step
    const std::int64_t to = y < next + 2 ? next - 64 : next;
    if (to - xi < 64) return true;
    const std::int64_t toY = WalkY(r, to);
    if (toY < to + 2) return true;
    xi = to, yi = toY, e = WalkDecision(r, to, toY);
    return true;
}

template <int L, int Mode>
void DrawOutline(const CircleContext& c, std::int64_t x, std::int64_t y, std::int64_t r)
{
    Point<L, Mode>(c, x - r, y);
    Point<L, Mode>(c, x + r, y);
    Point<L, Mode>(c, x, y + r);
    Point<L, Mode>(c, x, y - r);
    std::int64_t e = 3 - 2 * r, xi = 0, yi = r;
    if (e >= 0) {
        yi = r - 1;
        e -= 4 * yi;
    }
    e += 6;
    xi = 1;
    if (yi < 1) return;
    // A step touches the area only when a row y ± xi or a column x ± xi lies in it.
    StepRanges ranges;
    AddOffsets(ranges, y, c.top, c.bottom);
    AddOffsets(ranges, x, c.left, c.right);
    do {
        if (!SkipToRange(ranges, r, xi, yi, e)) return;
        if (yi < xi) return;
        Point<L, Mode>(c, x - yi, y + xi);
        Point<L, Mode>(c, x + yi, y + xi);
        Point<L, Mode>(c, x - yi, y - xi);
        Point<L, Mode>(c, x + yi, y - xi);
        Point<L, Mode>(c, x - xi, y + yi);
        Point<L, Mode>(c, x + xi, y + yi);
        Point<L, Mode>(c, x - xi, y - yi);
        Point<L, Mode>(c, x + xi, y - yi);
        if (e >= 0) {
            --yi;
            e -= 4 * yi;
        }
        ++xi;
        e += 4 * xi + 2;
    } while (yi >= xi);
}

// The filled disc keeps one flag per visible row so that a row is written once.
template <int L, int Mode>
struct Disc {
    const CircleContext& c;
    std::int64_t x;
    std::uint8_t* drawn;   // flag per row from c.top

    void Span(std::int64_t row, std::int64_t h) const
    {
        if (row < c.top || row > c.bottom || drawn[row - c.top] != 0) return;
        if (x + h < c.left || x - h > c.right) return;
        drawn[row - c.top] = 1;
        const std::int64_t from = std::max(x - h, c.left), to = std::min(x + h, c.right);
        if constexpr (Mode == 0) {
            constexpr int kBytes = L == 1 ? 4 : 2;
            std::uint8_t* p = c.target->pixels + row * c.target->pitch + from * kBytes;
            for (std::int64_t i = 0; i <= to - from; ++i) std::memcpy(p + i * kBytes, &c.colour, kBytes);
        } else {
            for (std::int64_t px = from; px <= to; ++px) PutPixel<L, Mode>(c, px, row);
        }
    }
};

template <int L, int Mode>
void DrawDisc(const CircleContext& c, std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t* flags)
{
    const Disc<L, Mode> d{c, x, flags};
    d.Span(y, r);
    d.Span(y + r, 0);
    d.Span(y - r, 0);
    std::int64_t e = 3 - 2 * r, xi = 0, yi = r;
    if (e >= 0) {
        d.Span(y + r, 0);
        d.Span(y - r, 0);
        yi = r - 1;
        e -= 4 * yi;
    }
    e += 6;
    xi = 1;
    if (yi < 1) return;
    // A step touches the area only when a row y ± xi, or a row y ± yi, lies in it; yi falls as
    // xi grows, so the steps whose yi lies in the rows form a range found by halving.
    StepRanges ranges;
    AddOffsets(ranges, y, c.top, c.bottom);
    const auto stepsWithYIn = [&](std::int64_t low, std::int64_t high) {
        if (high < 1) return;
        // First step with WalkY <= high, last with WalkY >= low, widened by one each way.
        std::int64_t a = 1, b = r;
        while (a < b) {
            const std::int64_t m = a + (b - a) / 2;
            if (WalkY(r, m) <= high) b = m; else a = m + 1;
        }
        const std::int64_t first = a;
        a = 0, b = r - 1;
        while (a < b) {
            const std::int64_t m = a + (b - a + 1) / 2;
            if (WalkY(r, m) >= low) a = m; else b = m - 1;
        }
        ranges.Add(first - 1, a + 1);
    };
    if (r >= 2) {
        stepsWithYIn(c.top - y, c.bottom - y);
        stepsWithYIn(y - c.bottom, y - c.top);
    } else {
        ranges.Add(1, 1);
    }
    do {
        if (!SkipToRange(ranges, r, xi, yi, e)) return;
        if (yi < xi) return;
        d.Span(y + xi, yi);
        d.Span(y - xi, yi);
        if (e >= 0) {
            d.Span(y + yi, xi);
            d.Span(y - yi, xi);
            --yi;
            e -= 4 * yi;
        }
        ++xi;
        e += 4 * xi + 2;
    } while (yi >= xi);
}

using CircleLoop = void (*)(const CircleContext&, std::int64_t, std::int64_t, std::int64_t, std::uint8_t*);

template <int L, int Mode>
void OutlineLoop(const CircleContext& c, std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t*)
{
    DrawOutline<L, Mode>(c, x, y, r);
}

// [filled][layout][mode]
constexpr CircleLoop kCircleLoops[2][2][5] = {
    {{&OutlineLoop<0, 0>, &OutlineLoop<0, 1>, &OutlineLoop<0, 2>, &OutlineLoop<0, 3>, &OutlineLoop<0, 4>},
     {&OutlineLoop<1, 0>, &OutlineLoop<1, 1>, &OutlineLoop<1, 2>, &OutlineLoop<1, 3>, &OutlineLoop<1, 4>}},
    {{&DrawDisc<0, 0>, &DrawDisc<0, 1>, &DrawDisc<0, 2>, &DrawDisc<0, 3>, &DrawDisc<0, 4>},
     {&DrawDisc<1, 0>, &DrawDisc<1, 1>, &DrawDisc<1, 2>, &DrawDisc<1, 3>, &DrawDisc<1, 4>}},
};

} // namespace

void RasterSoftCircle(MEMIMG* target, std::int32_t x, std::int32_t y, std::int32_t r,
                      std::uint32_t colour, std::int32_t fill, const SoftDrawInputs& inputs)
{
    if (target == nullptr || target->magic != kMemImgMagic || target->pixels == nullptr || r < 0) return;
    const std::int32_t layout = target->layout;
    if (layout != 0 && layout != 1) return;
    const std::int32_t mode = inputs.blendMode;
    const std::int32_t param = std::clamp(inputs.blendParam, 0, 255);
    if (static_cast<std::uint32_t>(mode) > 4 || (param == 0 && mode >= 1 && mode <= 3)) return;
    const WideRect area = DrawAreaInside(inputs.drawArea, target->width, target->height);
    if (area.left >= area.right || area.top >= area.bottom) return;
    const CircleContext c{target, area.left, area.top, area.right - 1, area.bottom - 1,
                          IsWhiteBright(inputs.brightColour)
                              ? colour
                              : (layout == 1 ? BrightFlatColour<1>(colour, inputs.brightColour)
                                             : BrightFlatColour<0>(colour, inputs.brightColour)),
                          static_cast<std::uint32_t>(param)};
    const std::int64_t cx = x, cy = y, radius = r;
    // A circle whose box misses the area draws nothing: no stepping at all.
    if (cx + radius < c.left || cx - radius > c.right || cy + radius < c.top || cy - radius > c.bottom)
        return;
    std::vector<std::uint8_t> flags;
    if (fill != 0) flags.assign(static_cast<std::size_t>(c.bottom - c.top + 1), 0);
    kCircleLoops[fill != 0][layout][SoftRuleMode(mode, param)](c, cx, cy, radius, flags.data());
}
