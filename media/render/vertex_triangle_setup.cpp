// The set-up of a vertex-array triangle runs in 32-bit floats exactly as written; this file is
// built without contracting multiply-adds so that every product is rounded on its own.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "media/render/vertex_triangle.h"

namespace {

// Positions and edge steps are fixed point with 18 fraction bits. kHalf is half a pixel and is
// added to round to pixel centres.
constexpr std::int64_t kOne = 262144;    // 2^18
constexpr std::int64_t kHalf = 131072;   // 2^17
constexpr float kOneF = 262144.0f;
// Positions and steps are held to this range so that no sum over a draw area can overflow;
// every value a drawn span can depend on lies far inside it.
constexpr double kPositionLimit = 1099511627776.0;   // 2^40

// Rounds the quotient toward minus infinity. For example, -5 / 2 gives -2 with remainder -1; the
// signs differ, so q becomes -3.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// floor of a position already rounded to a float, held to the position range.
std::int64_t FloorPosition(float value)
{
    const double d = static_cast<double>(value);
    // A NaN fails both comparisons and goes to the lower limit.
    if (!(d > -kPositionLimit)) return static_cast<std::int64_t>(-kPositionLimit);
    if (!(d < kPositionLimit)) return static_cast<std::int64_t>(kPositionLimit);
    return static_cast<std::int64_t>(std::floor(d));
}

std::int64_t TruncPosition(float value)
{
    const double d = static_cast<double>(value);
    if (!(d > -kPositionLimit)) return static_cast<std::int64_t>(-kPositionLimit);
    if (!(d < kPositionLimit)) return static_cast<std::int64_t>(kPositionLimit);
    // Truncates toward zero where FloorPosition floors, so -1.5 gives -1 here and -2 there.
    return static_cast<std::int64_t>(d);
}

// A plane value in fixed point: truncated toward zero and kept to its low 32 bits, so that an
// origin beyond the fixed-point range wraps like the sums taken from it.
std::int32_t WrapFixed(float value, double scale)
{
    const double d = static_cast<double>(value) * scale;
    // Non-finite values and values beyond about ±9e18 (near the int64 limit) give INT32_MIN.
    // Otherwise the value is truncated to int64 and keeps its low 32 bits, so 2^32 + 5 becomes 5.
    if (!std::isfinite(d) || std::fabs(d) >= 9.0e18) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(
        static_cast<std::int64_t>(d))));
}

// The order of three values from smallest to largest by strict comparisons.
void Order3(float a, float b, float c, int out[3])
{
    auto set = [&](int i, int j, int k) {
        out[0] = i;
        out[1] = j;
        out[2] = k;
    };
    // Ties do not keep index order. Three equal values give 0, 2, 1.
    if (a > b) {
        if (b > c) set(2, 1, 0);
        else if (c > a) set(1, 0, 2);
        else set(1, 2, 0);
    } else {
        if (a > c) set(2, 0, 1);
        else if (c > b) set(0, 1, 2);
        else set(0, 2, 1);
    }
}

struct Edge {
    float sx, sy, slope;
};

Edge MakeEdge(float sx, float sy, float ex, float ey)
{
    // The slope is x per unit of y. Its edge must not be horizontal, or the division is by zero.
    return {sx, sy, (ex - sx) / (ey - sy)};
}

bool HasPixels(const MEMIMG* image)
{
    return image != nullptr && image->magic == kMemImgMagic && image->pixels != nullptr;
}

SoftPlane FitPlane(const float value[3], const int a, const int b, const int c, float dx1, float dy1,
                   float dx2, float dy2, float inverse, const SoftPolyVertex* v, double scale,
                   std::int32_t firstRow)
{
    const float d1 = value[b] - value[a];
    const float d2 = value[c] - value[a];
    // Cramer's rule over the edges a→b and a→c gives the gradient. The origin is then carried back
    // from corner a to x = 0, y = 0.
    const float dAdx = (d2 * dy1 - d1 * dy2) * inverse;
    const float dAdy = (d1 * dx2 - d2 * dx1) * inverse;
    const float origin = value[a] - v[a].x * dAdx - v[a].y * dAdy;
    SoftPlane p;
    p.dx = WrapFixed(dAdx, scale);
    p.dy = WrapFixed(dAdy, scale);
    const std::uint32_t o = static_cast<std::uint32_t>(WrapFixed(origin, scale));
    // The value at the centre of firstRow (y = firstRow + 0.5), summed in unsigned arithmetic so
    // that it wraps. For example, origin 100, dy 10 and firstRow 3 give 100 + 30 + 5 = 135.
    p.row = static_cast<std::int32_t>(o + static_cast<std::uint32_t>(firstRow) * static_cast<std::uint32_t>(p.dy) +
                                      static_cast<std::uint32_t>(p.dy / 2));
    return p;
}

} // namespace

const MEMIMG* WhiteSoftTexture(std::int32_t layout)
{
    static MEMIMG white[2];
    static std::once_flag once;
    // Both layouts are built on the first call, from any thread. An image is filled only when
    // SetupMemImg returns 0; otherwise HasPixels fails and null is returned.
    std::call_once(once, [] {
        for (int l = 0; l < 2; ++l)
            if (SetupMemImg(&white[l], 8, 8, -1, 0, l, 0, 0, 0) == 0)
                std::memset(white[l].pixels, 0xFF, static_cast<std::size_t>(white[l].pitch) * 8);
    });
    if (layout != 0 && layout != 1) return nullptr;
    return HasPixels(&white[layout]) ? &white[layout] : nullptr;
}

bool SetupSoftVertexTriangle(MEMIMG* target, MEMIMG* depthImage, const MEMIMG* source,
                             const SoftPolyVertex* v, std::int32_t transparent,
                             const MEMIMG* blendImage, std::int32_t depthWrite,
                             std::int32_t vertexColour, const SoftDrawInputs& inputs,
                             SoftTriangleSetup* s)
{
    if (!HasPixels(target) || v == nullptr) return false;
    // A depth image, when given, must be 16-bit and exactly the target's size, because the span
    // loops index it with the target's coordinates.
    if (depthImage != nullptr &&
        (!HasPixels(depthImage) || depthImage->layout != kLayoutDepth16 || depthImage->width != target->width ||
         depthImage->height != target->height))
        return false;
    const MEMIMG* texture = source != nullptr ? source : WhiteSoftTexture(target->layout);
    if (!HasPixels(texture)) return false;
    // The texture must share the target's layout. Palette and alpha targets are refused.
    if (texture->layout != target->layout || target->paletteFlag == 1 || target->alphaFlag == 1) return false;
    if (texture->layout != 0 && texture->layout != 1) return false;
    if (texture->paletteFlag == 1 && texture->palette == nullptr) return false;

    // Non-finite fields and positions beyond the fixed-point range are refused.
    for (int i = 0; i < 3; ++i) {
        const float f[6] = {v[i].x, v[i].y, v[i].z, v[i].rhw, v[i].u, v[i].v};
        for (float x : f)
            if (!std::isfinite(x)) return false;
        // Corners beyond ±8191 in x or y are refused.
        if (std::fabs(v[i].x) > 8191.0f || std::fabs(v[i].y) > 8191.0f) return false;
    }

    // byX[0], byY[0] and byZ[0] hold the index of the smallest value; index 2 holds the largest.
    int byX[3], byY[3], byZ[3];
    Order3(v[0].x, v[1].x, v[2].x, byX);
    Order3(v[0].y, v[1].y, v[2].y, byY);
    Order3(v[0].z, v[1].z, v[2].z, byZ);

    const WideRect area = DrawAreaInside(inputs.drawArea, target->width, target->height);
    // Bounding-box rejection against the draw area, whose right and bottom edges are exclusive.
    if (v[byX[2]].x < static_cast<float>(area.left) || v[byX[0]].x >= static_cast<float>(area.right) ||
        v[byY[2]].y < static_cast<float>(area.top) || v[byY[0]].y >= static_cast<float>(area.bottom))
        return false;
    // Refused when even the nearest corner lies past depth 1 or the farthest lies before 0.
    if (v[byZ[2]].z < 0.0f || v[byZ[0]].z >= 1.0f) return false;
    // Triangles less than 1.1 pixels tall or wide are not drawn.
    if (v[byY[2]].y - v[byY[0]].y < 1.1f || v[byX[2]].x - v[byX[0]].x < 1.1f) return false;

    // a is the leftmost corner by x, b the rightmost and c the middle one. The sign of det follows
    // the winding, and inverse carries it into every gradient.
    const int a = byX[0], b = byX[2], c = byX[1];
    const float dx1 = v[b].x - v[a].x, dy1 = v[b].y - v[a].y;
    const float dx2 = v[c].x - v[a].x, dy2 = v[c].y - v[a].y;
    const float det = dx2 * dy1 - dx1 * dy2;
    if (det == 0.0f) return false;
    const float inverse = 1.0f / det;

    // Edges.
    const SoftPolyVertex& top = v[byY[0]];
    const SoftPolyVertex& mid = v[byY[1]];
    const SoftPolyVertex& bot = v[byY[2]];
    // Zeroed for GCC's sake: it cannot see that a side's second edge is read only where it was made.
    Edge left[2]{}, right[2]{};
    int leftEdges = 1, rightEdges = 1;
    // The edge layout is chosen from the truncated rows of the corners sorted by y.
    const std::int64_t topRow = static_cast<std::int64_t>(top.y);
    const std::int64_t midRow = static_cast<std::int64_t>(mid.y);
    const std::int64_t botRow = static_cast<std::int64_t>(bot.y);
    // Top and mid share a row, so both sides run straight to bot.
    if (topRow == midRow) {
        const SoftPolyVertex& l = mid.x < top.x ? mid : top;
        const SoftPolyVertex& r = &l == &top ? mid : top;
        left[0] = MakeEdge(l.x, l.y, bot.x, bot.y);
        right[0] = MakeEdge(r.x, r.y, bot.x, bot.y);
    } else if (midRow == botRow) {
        const SoftPolyVertex& l = bot.x < mid.x ? bot : mid;
        const SoftPolyVertex& r = &l == &mid ? bot : mid;
        left[0] = MakeEdge(top.x, top.y, l.x, l.y);
        right[0] = MakeEdge(top.x, top.y, r.x, r.y);
    } else {
        const float sMid = (mid.x - top.x) / (mid.y - top.y);
        const float sLong = (bot.x - top.x) / (bot.y - top.y);
        // The long edge's x grows faster than the top→mid edge's, so mid lies left of it and the
        // left side has two edges. For example, top (0,0), mid (-5,10) and bot (0,20) give sMid
        // -0.5 and sLong 0.
        if (sLong > sMid) {
            leftEdges = 2;
            left[0] = MakeEdge(top.x, top.y, mid.x, mid.y);
            left[1] = MakeEdge(mid.x, mid.y, bot.x, bot.y);
            right[0] = MakeEdge(top.x, top.y, bot.x, bot.y);
        } else {
            rightEdges = 2;
            left[0] = MakeEdge(top.x, top.y, bot.x, bot.y);
            right[0] = MakeEdge(top.x, top.y, mid.x, mid.y);
            right[1] = MakeEdge(mid.x + 1.0f, mid.y, bot.x, bot.y);
        }
    }

    // Rows, by floor (the same as truncation from row 0 down).
    std::int64_t yFirst = FloorDiv(FloorPosition(top.y * kOneF) + kHalf, kOne);
    if (yFirst < area.top) yFirst = area.top;
    // Kept in fixed point. Rows are emitted while their centre is below it, clamped to the area's
    // bottom edge.
    std::int64_t yEnd = FloorPosition(bot.y * kOneF);
    if (yEnd > area.bottom * kOne) yEnd = area.bottom * kOne;
    std::int64_t centre = yFirst * kOne + kHalf;

    // Edge positions at the centre of the first row, in fixed point.
    const float dy = static_cast<float>(yFirst) + 0.5f - left[0].sy;
    std::int64_t leftPos = TruncPosition(kOneF * (left[0].sx + dy * left[0].slope));
    std::int64_t rightPos = TruncPosition(kOneF * (right[0].sx + dy * right[0].slope));
    std::int64_t leftStep = TruncPosition(left[0].slope * kOneF);
    std::int64_t rightStep = TruncPosition(right[0].slope * kOneF);
    // A side's lower edge takes over at the first row centre that reaches mid.y.
    const std::int64_t switchAt = FloorPosition(mid.y * kOneF);
    bool leftSwitch = leftEdges == 2, rightSwitch = rightEdges == 2;

    s->spans.clear();
    if (centre < yEnd) s->spans.reserve(static_cast<std::size_t>((yEnd - centre) / kOne + 1));
    while (centre < yEnd) {
        // The first pixel has its centre at or right of the left edge, and the last has its centre
        // at or left of the right edge. For example, left 3.2 and right 7.6 give pixels 3 to 7, a
        // count of 5.
        std::int64_t first = FloorDiv(leftPos + kHalf, kOne);
        const std::int64_t last = FloorDiv(rightPos - kHalf, kOne);
        std::int64_t count = last - first + 1;
        if (first < area.left) {
            count -= area.left - first;
            first = area.left;
        }
        if (first + count > area.right) count = area.right - first;
        // Empty rows are still pushed, with count 0, so that spans stay one per row from firstRow.
        if (count <= 0) {
            count = 0;
            first = area.left;
        }
        s->spans.push_back({static_cast<std::int32_t>(first), static_cast<std::int32_t>(count)});
        leftPos += leftStep;
        rightPos += rightStep;
        centre += kOne;
        const float rowY = static_cast<float>(centre) / kOneF;
        if (leftSwitch && switchAt <= centre) {
            // The lower edge is evaluated afresh at this row's centre rather than continued by the
            // upper edge's steps.
            leftPos = TruncPosition(kOneF * (left[1].sx + (rowY - left[1].sy) * left[1].slope));
            leftStep = TruncPosition(left[1].slope * kOneF);
            leftSwitch = false;
        }
        if (rightSwitch && switchAt <= centre) {
            rightPos = TruncPosition(kOneF * (right[1].sx + (rowY - right[1].sy) * right[1].slope));
            rightStep = TruncPosition(right[1].slope * kOneF);
            rightSwitch = false;
        }
    }
    // Every row was cut away by the top and bottom clamps.
    if (s->spans.empty()) return false;

    const std::int32_t firstRow = static_cast<std::int32_t>(yFirst);
    float rhw[3], uq[3], vq[3], z[3];
    for (int i = 0; i < 3; ++i) {
        rhw[i] = v[i].rhw;
        // u·rhw and v·rhw vary linearly across the screen, unlike u and v themselves.
        uq[i] = v[i].u * v[i].rhw;
        vq[i] = v[i].v * v[i].rhw;
        z[i] = v[i].z;
    }
    // The scales 2^26, 2^24 and 2^14 give the fraction bits listed for the set-up's planes.
    s->rhw = FitPlane(rhw, a, b, c, dx1, dy1, dx2, dy2, inverse, v, 67108864.0, firstRow);
    s->u = FitPlane(uq, a, b, c, dx1, dy1, dx2, dy2, inverse, v, 67108864.0, firstRow);
    s->v = FitPlane(vq, a, b, c, dx1, dy1, dx2, dy2, inverse, v, 67108864.0, firstRow);
    s->z = FitPlane(z, a, b, c, dx1, dy1, dx2, dy2, inverse, v, 16777216.0, firstRow);
    for (int k = 0; k < 4; ++k) {
        const float col[3] = {static_cast<float>(v[0].colour[k]), static_cast<float>(v[1].colour[k]),
                              static_cast<float>(v[2].colour[k])};
        s->colour[k] = FitPlane(col, a, b, c, dx1, dy1, dx2, dy2, inverse, v, 16384.0, firstRow);
    }
    s->firstRow = firstRow;
    s->target = target;
    s->depth = depthImage;
    s->texture = texture;
    // A blend image without pixels is dropped rather than refused.
    s->blend = HasPixels(blendImage) ? blendImage : nullptr;
    s->transparent = transparent;
    s->depthWrite = depthWrite;
    s->vertexColour = vertexColour;
    s->mode = inputs.blendMode;
    // Clamped to 0..255, so 300 becomes 255 and -4 becomes 0.
    s->param = static_cast<std::uint32_t>(std::min(std::max(inputs.blendParam, 0), 255));
    s->bright = inputs.brightColour;
    return true;
}
