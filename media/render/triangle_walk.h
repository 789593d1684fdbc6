// The edge walk of the integer-vertex triangle kernel: vertices in 14.18 fixed point, the
// texture gradients, the two sides' segments and the rows with their clipped spans. The
// generated loops of the kernel and the tests' reference draw from the same walk.
#pragma once

#include <cstdint>

#include "media/render/soft_draw_inputs.h"

// One vertex of an integer triangle: target column and row, source column and row.
struct SoftTriVertex {
    std::int32_t x, y, u, v;
};

// What stays fixed over a triangle: texture gradients and reference point (14.18 per pixel),
// the segments of both sides and the clip rectangle (inside the target).
struct SoftTriangleWalk {
    std::int32_t gux = 0, guy = 0, gvx = 0, gvy = 0;
    std::int32_t rx = 0, ry = 0, uRef = 0, vRef = 0;
    struct Segment {
        std::int32_t start, step, rows;
    };
    Segment left[2] = {}, right[2] = {};
    int leftCount = 0, rightCount = 0;
    std::int32_t firstRow = 0, middleRow = 0;
    WideRect clip{0, 0, 0, 0};
};

// Sets up the walk; false when the triangle draws nothing (a coordinate or a difference out of
// -8192..8191, collinear vertices, or a side segment without a row).
bool SetupSoftTriangleWalk(const SoftTriVertex* v, const WideRect& clip, SoftTriangleWalk* walk);

// Calls span(row, x, count, u, v) for every visible span, x and count already clipped, u and v
// the 14.18 texture position of the span's first pixel; after each pixel the loops add gux and
// gvx. Rows come top to bottom, as the sides give them.
template <class Span>
void WalkSoftTriangle(const SoftTriangleWalk& w, Span&& span)
{
    constexpr std::int32_t kOne = 262144;
    int li = 0, ri = 0;
    std::int32_t xl18 = w.left[0].start, xr18 = w.right[0].start;
    std::int32_t leftRows = w.left[0].rows, rightRows = w.right[0].rows;
    std::int32_t row = w.firstRow;
    for (;;) {
        std::int64_t xl = xl18 / kOne;
        const std::int64_t xr = xr18 / kOne;
        std::int64_t count = xr - xl + 1;
        if (xl < w.clip.left) {
            count -= w.clip.left - xl;
            xl = w.clip.left;
        }
        if (row >= w.clip.top && row < w.clip.bottom && xl < w.clip.right && count > 0) {
            if (count > w.clip.right - xl) count = w.clip.right - xl;
            const std::uint32_t dy = static_cast<std::uint32_t>(row) - static_cast<std::uint32_t>(w.ry);
            const std::uint32_t dx = static_cast<std::uint32_t>(xl) - static_cast<std::uint32_t>(w.rx);
            const std::uint32_t u = static_cast<std::uint32_t>(w.uRef) + dy * static_cast<std::uint32_t>(w.guy) +
                                    dx * static_cast<std::uint32_t>(w.gux);
            const std::uint32_t v = static_cast<std::uint32_t>(w.vRef) + dy * static_cast<std::uint32_t>(w.gvy) +
                                    dx * static_cast<std::uint32_t>(w.gvx);
            span(row, static_cast<std::int32_t>(xl), static_cast<std::int32_t>(count), u, v);
        }
        xl18 += w.left[li].step;
        xr18 += w.right[ri].step;
        ++row;
        --leftRows;
        --rightRows;
        if (leftRows <= 0) {
            if (li + 1 >= w.leftCount) return;
            ++li;
            xl18 = w.left[li].start;
            row = w.middleRow;
            leftRows = w.left[li].rows;
        }
        if (rightRows <= 0) {
            if (ri + 1 >= w.rightCount) return;
            ++ri;
            xr18 = w.right[ri].start;
            rightRows = w.right[ri].rows;
        }
    }
}
