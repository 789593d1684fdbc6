#include "media/render/circle_kernel.h"

#include <algorithm>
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
    do {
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
    do {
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
