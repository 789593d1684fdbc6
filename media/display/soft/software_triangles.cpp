// Triangles, corners and circles on the software road and through the draw pass.
#include "media/display/soft/software_triangles.h"

#include <algorithm>
#include <limits>

#include "media/core/number_utils.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/render/circle_kernel.h"
#include "media/render/triangle_kernel.h"

namespace {

std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TrianglePassRects TrianglePassRectangles(const SoftTriVertex* vertices)
{
    std::int64_t minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    std::int64_t minU = vertices[0].u, maxU = minU, minV = vertices[0].v, maxV = minV;
    for (int i = 1; i < 3; ++i) {
        minX = std::min<std::int64_t>(minX, vertices[i].x);
        maxX = std::max<std::int64_t>(maxX, vertices[i].x);
        minY = std::min<std::int64_t>(minY, vertices[i].y);
        maxY = std::max<std::int64_t>(maxY, vertices[i].y);
        minU = std::min<std::int64_t>(minU, vertices[i].u);
        maxU = std::max<std::int64_t>(maxU, vertices[i].u);
        minV = std::min<std::int64_t>(minV, vertices[i].v);
        maxV = std::max<std::int64_t>(maxV, vertices[i].v);
    }
    return {Rect{ToInt32(minX), ToInt32(minY), ToInt32(maxX + 1), ToInt32(maxY + 1)},
            Rect{ToInt32(minU), ToInt32(minV), ToInt32(maxU + 1), ToInt32(maxV + 1)}};
}

Rect CirclePassRectangle(std::int32_t x, std::int32_t y, std::int32_t radius)
{
    const std::int64_t r = radius;
    return Rect{ToInt32(x - r - 1), ToInt32(y - r - 1), ToInt32(x + r + 1), ToInt32(y + r + 1)};
}

int RenderTriangleSoft(const SoftTriVertex* vertices, GraphicRecord* graphic, int transparent, std::uint32_t colour)
{
    if (vertices == nullptr || SoftDrawRefused()) {
        return -1;
    }
    PieceSource found;
    const MEMIMG* maskPlane = nullptr;
    if (graphic != nullptr) {
        found = FindPieceSource(graphic->pieceCount > 0 ? graphic->pieces[0] : -1);
        if (found.data == nullptr) {
            return -1;
        }
        maskPlane = GetBlendGraphicMemImg();
    }
    const PieceSource* piece = found.data != nullptr ? &found : nullptr;
    const DrawState& state = *LinkedDrawState();
    if (SoftwareDrawRoad()) {
        MEMIMG view(kMemImgViewOnly);
        const MEMIMG* source = nullptr;
        if (piece != nullptr) {
            source = PieceSoftImage(*piece, &view);
            if (source == nullptr) {
                return -1;
            }
        }
        MEMIMG* target = SoftDrawTargetImage();
        if (target == nullptr) {
            return -1;
        }
        RasterSoftTriangle(target, source, vertices, transparent, maskPlane, colour, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(false);
    // The whole piece backs the source: texels near an edge can be read just outside the box
    // of the vertices' u and v, which alone would leave them outside the locked or copied area.
    const TrianglePassRects rects = TrianglePassRectangles(vertices);
    const Rect whole{0, 0, piece != nullptr ? piece->width : 0, piece != nullptr ? piece->height : 0};
    // A flat colour goes to the pass too, so a converted screen gets it in the kernels' layout.
    if (LockSoftDrawTargets(piece, 0, piece != nullptr ? &whole : nullptr, rects.destination, 0,
                            piece == nullptr ? &colour : nullptr, nullptr) < 0) {
        return -1;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    RasterSoftTriangle(pass.targetImage, piece != nullptr ? pass.sourceImage : nullptr, vertices, transparent,
                       maskPlane, colour, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}

int RenderCornersSoft(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                      std::int32_t y3, std::int32_t x4, std::int32_t y4, GraphicRecord* graphic, int transparent)
{
    if (graphic == nullptr) {
        return 0;
    }
    const std::int32_t w = graphic->width, h = graphic->height;
    const SoftTriVertex corners[4] = {{x1, y1, 0, 0}, {x2, y2, w, 0}, {x3, y3, 0, h}, {x4, y4, w, h}};
    RenderTriangleSoft(&corners[0], graphic, transparent, 0);
    RenderTriangleSoft(&corners[1], graphic, transparent, 0);
    return 0;
}

int RenderCornersSoftF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       GraphicRecord* graphic, int transparent)
{
    // Out of range or not a number gives the most negative int, which the kernel refuses.
    return RenderCornersSoft(FloatToIntTrunc(x1), FloatToIntTrunc(y1), FloatToIntTrunc(x2), FloatToIntTrunc(y2),
                             FloatToIntTrunc(x3), FloatToIntTrunc(y3), FloatToIntTrunc(x4), FloatToIntTrunc(y4),
                             graphic, transparent);
}

int RenderCornersSoftArray(const float corners[8], GraphicRecord* graphic, int transparent)
{
    if (corners == nullptr) {
        return 0;
    }
    return RenderCornersSoftF(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], corners[6],
                              corners[7], graphic, transparent);
}

int RenderCircleSoft(int x, int y, int radius, std::uint32_t colour, int fill)
{
    if (SoftDrawRefused()) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    if (SoftwareDrawRoad()) {
        MEMIMG* target = SoftDrawTargetImage();
        if (target == nullptr) {
            return -1;
        }
        // A radius of 0 draws the centre here; a negative one, and a circle whose box misses the
        // draw area, draw nothing.
        RasterSoftCircle(target, x, y, radius, colour, fill, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(false);
    // Here a radius of 0 draws nothing; a negative one has no box to lock and draws nothing.
    if (radius <= 0) {
        return 0;
    }
    if (LockSoftDrawTargets(nullptr, 0, nullptr, CirclePassRectangle(x, y, radius), 1, &colour, nullptr) < 0) {
        return -1;
    }
    RasterSoftCircle(TheSoftDrawPass().targetImage, x, y, radius, colour, fill, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}
