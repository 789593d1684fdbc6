/*
 * Turns three integer vertices into the fixed data of an edge walk. SetupSoftTriangleWalk rejects
 * out-of-range values, converts positions to 14.18 fixed point at pixel centres, solves the affine
 * texture gradients from the two edges leaving the leftmost vertex, and splits the triangle into
 * left and right side segments from the vertices sorted by row. WalkSoftTriangle then steps those
 * segments row by row.
 */
#include "media/render/triangle_walk.h"

#include <utility>

#include "media/core/number_utils.h"

namespace {

constexpr std::int32_t kOne = 262144;
constexpr std::int32_t kHalf = 131072;

// With every value in -8192..8191, value * kOne plus kHalf stays within a 32-bit int: 8191 *
// 262144 + 131072 = 2147352576.
bool InFixedRange(std::int64_t value)
{
    return value >= -8192 && value <= 8191;
}

// The exchange sort of the vertex indices by a key; equal keys keep their order.
void SortIndices(const std::int32_t key[3], int order[3])
{
    order[0] = 0;
    order[1] = 1;
    order[2] = 2;
    for (int i = 0; i < 2; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (key[order[i]] > key[order[j]]) std::swap(order[i], order[j]);
}

std::int32_t Gradient(std::int64_t numerator, std::int64_t det)
{
    return DoubleToIntTrunc(static_cast<double>(numerator) * 262144.0 / static_cast<double>(det));
}

// A segment from start position xs (row ys) to xe (row ye); false when it has no row.
bool MakeSegment(std::int32_t xs, std::int32_t ys, std::int32_t xe, std::int32_t ye,
                 SoftTriangleWalk::Segment* s)
{
    // Both rows carry the same half-pixel offset, so the difference divides exactly: ys 3.5 and ye
    // 7.5 give 4 rows, and xs 10.5 to xe 20.5 then steps 2.5 pixels per row, truncated toward zero
    // in 14.18.
    const std::int32_t rows = (ye - ys) / kOne;
    if (rows == 0) return false;
    *s = {xs, (xe - xs) / rows, rows};
    return true;
}

} // namespace

bool SetupSoftTriangleWalk(const SoftTriVertex* v, const WideRect& clip, SoftTriangleWalk* w)
{
    for (int i = 0; i < 3; ++i) {
        if (!InFixedRange(v[i].x) || !InFixedRange(v[i].y) || !InFixedRange(v[i].u) ||
            !InFixedRange(v[i].v))
            return false;
        const SoftTriVertex& o = v[(i + 1) % 3];
        if (!InFixedRange(std::int64_t{o.x} - v[i].x) || !InFixedRange(std::int64_t{o.y} - v[i].y) ||
            !InFixedRange(std::int64_t{o.u} - v[i].u) || !InFixedRange(std::int64_t{o.v} - v[i].v))
            return false;
    }
    std::int32_t X[3], Y[3], U[3], V[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = v[i].x * kOne + kHalf;
        Y[i] = v[i].y * kOne + kHalf;
        U[i] = v[i].u * kOne;
        V[i] = v[i].v * kOne;
    }
    int byX[3], byY[3];
    SortIndices(X, byX);
    SortIndices(Y, byY);

    const int a0 = byX[0], a1 = byX[1], a2 = byX[2];
    // Edges from the leftmost vertex a0 in whole pixels; det is their cross product and is zero
    // only for collinear vertices.
    const std::int64_t dx1 = (X[a1] - X[a0]) / kOne, dy1 = (Y[a1] - Y[a0]) / kOne;
    const std::int64_t du1 = (U[a1] - U[a0]) / kOne, dv1 = (V[a1] - V[a0]) / kOne;
    const std::int64_t dx2 = (X[a2] - X[a0]) / kOne, dy2 = (Y[a2] - Y[a0]) / kOne;
    const std::int64_t du2 = (U[a2] - U[a0]) / kOne, dv2 = (V[a2] - V[a0]) / kOne;
    const std::int64_t det = dy1 * dx2 - dy2 * dx1;
    if (det == 0) return false;
    // Solves du = gux*dx + guy*dy for both edges: A(0,0,u 0), C(0,4,u 0), B(4,0,u 8) give dy1 4,
    // du2 8 and det 16, so gux is 32/16 = 2 texels per pixel, stored as 524288.
    w->gux = Gradient(dy1 * du2 - dy2 * du1, det);
    w->guy = Gradient(du1 * dx2 - dx1 * du2, det);
    w->gvx = Gradient(dy1 * dv2 - dy2 * dv1, det);
    w->gvy = Gradient(dv1 * dx2 - dx1 * dv2, det);
    w->rx = X[a0] / kOne;
    w->ry = Y[a0] / kOne;
    w->uRef = U[a0];
    w->vRef = V[a0];

    const int t = byY[0], m = byY[1], b = byY[2];
    w->leftCount = w->rightCount = 1;
    if (Y[t] == Y[m]) {
        const int rightTop = X[t] > X[m] ? t : m;
        const int leftTop = rightTop == t ? m : t;
        if (!MakeSegment(X[leftTop], Y[leftTop], X[b], Y[b], &w->left[0]) ||
            !MakeSegment(X[rightTop], Y[rightTop], X[b], Y[b], &w->right[0]))
            return false;
    } else if (Y[m] == Y[b]) {
        const int leftEnd = X[m] > X[b] ? b : m;
        const int rightEnd = leftEnd == b ? m : b;
        if (!MakeSegment(X[t], Y[t], X[leftEnd], Y[leftEnd], &w->left[0]) ||
            !MakeSegment(X[t], Y[t], X[rightEnd], Y[rightEnd], &w->right[0]))
            return false;
    } else {
        const double h1 = static_cast<double>(Y[m] - Y[t]) / kOne;
        const double h2 = static_cast<double>(Y[b] - Y[t]) / kOne;
        const double sShort = static_cast<double>(X[m] - X[t]) / kOne / h1;
        const double sLong = static_cast<double>(X[b] - X[t]) / kOne / h2;
        // When the long edge t-b moves further right per row than t-m, the middle vertex lies on
        // the left, so the left side gets two segments.
        if (sLong > sShort) {
            w->leftCount = 2;
            if (!MakeSegment(X[t], Y[t], X[m], Y[m], &w->left[0]) ||
                !MakeSegment(X[m], Y[m], X[b], Y[b], &w->left[1]) ||
                !MakeSegment(X[t], Y[t], X[b], Y[b], &w->right[0]))
                return false;
        } else {
            w->rightCount = 2;
            if (!MakeSegment(X[t], Y[t], X[m], Y[m], &w->right[0]) ||
                !MakeSegment(X[m] + 1, Y[m], X[b], Y[b], &w->right[1]) ||
                !MakeSegment(X[t], Y[t], X[b], Y[b], &w->left[0]))
                return false;
        }
    }
    // The walk jumps back to middleRow when the left side moves to its second segment.
    w->firstRow = Y[t] / kOne;
    w->middleRow = Y[m] / kOne;
    w->clip = clip;
    return true;
}
