// Triangles, corners, circles and vertex arrays on the software road.
#include "media/display/software_triangles.h"

#include <algorithm>
#include <limits>

#include "media/core/number_utils.h"
#include "media/display/graphics_core_link.h"
#include "media/display/soft_vertex_bridge.h"
#include "media/display/soft_draw_pass.h"
#include "media/display/software_display.h"
#include "media/render/circle_kernel.h"
#include "media/render/triangle_kernel.h"

namespace {

// True, and the draw answers -1, when no draw state is linked, drawing is suppressed, the software
// display has not started, or noDirectDraw is 0. The callers run this before any other step, so
// later code may dereference LinkedDrawState without a null check.
bool DrawRefused()
{
    const DrawState* state = LinkedDrawState();
    const SoftwareDisplay& display = SoftwareDisplayState();
    return state == nullptr || state->drawingSuppressed != 0 || display.started == 0 || display.noDirectDraw == 0;
}

// Every body is a software image and the kernels draw straight into it; otherwise the draw
// needs the draw pass.
bool SoftwareRoad()
{
    const SoftwareDisplay& display = SoftwareDisplayState();
    // An 8-bit screen depth goes to the draw pass even when rendering in software.
    return display.softwareRender != 0 && display.screenDepth != 8;
}

// The mask screen's image while the mask applies, else the draw target's.
MEMIMG* TargetImage()
{
    // Needs a linked draw state, which DrawRefused has already checked. The mask image is used
    // only when the link provides the maskImage function.
    if (LinkedDrawState()->maskApplies != 0 && CoreLink().maskImage != nullptr) {
        return CoreLink().maskImage();
    }
    return SoftwareDisplayState().targetImage;
}

// The image a graphic's first piece shows: its surface data's image, or a view of the piece's
// area of it set up in `view`. Null when the piece or its software image does not resolve.
const MEMIMG* PieceImage(const GraphicRecord& graphic, MEMIMG* view)
{
    // A graphic with no pieces has no image to show.
    if (graphic.pieceCount < 1) {
        return nullptr;
    }
    const Surface2D* piece = LinkedSurface2D(graphic.pieces[0]);
    SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr || data->softwareImage == 0 || !MemImgHasPixels(&data->image)) {
        return nullptr;
    }
    // A piece that covers its whole surface data uses the data's image itself. Otherwise the view
    // is set up over the piece's rectangle: a 16x16 piece at (16, 0) of 64x16 data gives a 16x16
    // view starting at column 16. The caller owns the view and must keep it alive while the result
    // is in use.
    if (piece->width == data->width && piece->height == data->height) {
        return &data->image;
    }
    DeriveMemImg(view, &data->image, piece->x, piece->y, piece->width, piece->height);
    return view;
}

// Clamps into the 32-bit range, so 3000000000 gives 2147483647 and -3000000000 gives -2147483648.
std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TrianglePassRects TrianglePassRectangles(const SoftTriVertex* vertices)
{
    // The boxes are built in 64 bits so that adding 1 to a coordinate of 2147483647 cannot
    // overflow before ToInt32 clamps it. Vertices (0,0), (10,5), (3,8) give the destination {0, 0,
    // 11, 9}.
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
    // Worked in 64 bits before clamping: x 10, y 20, radius 5 give {4, 14, 16, 26}.
    const std::int64_t r = radius;
    return Rect{ToInt32(x - r - 1), ToInt32(y - r - 1), ToInt32(x + r + 1), ToInt32(y + r + 1)};
}

int RenderTriangleSoft(const SoftTriVertex* vertices, GraphicRecord* graphic, int transparent, std::uint32_t colour)
{
    if (vertices == nullptr || DrawRefused()) {
        return -1;
    }
    // The view lives on this frame because source may point at it until the kernel returns.
    MEMIMG view;
    const MEMIMG* source = nullptr;
    const MEMIMG* maskPlane = nullptr;
    // With no graphic the triangle is filled with colour, without a source image or mask plane.
    if (graphic != nullptr) {
        source = PieceImage(*graphic, &view);
        if (source == nullptr) {
            return -1;
        }
        // The blend graphic's image, if any, goes to the kernel as the mask plane.
        maskPlane = GetBlendGraphicMemImg();
    }
    // The piece is checked before the road, so a graphic whose piece does not resolve answers -1
    // on either road.
    if (!SoftwareRoad()) {
        return -1;  // the draw pass over TrianglePassRectangles
    }
    MEMIMG* target = TargetImage();
    if (target == nullptr) {
        return -1;
    }
    RasterSoftTriangle(target, source, vertices, transparent, maskPlane, colour,
                       SoftDrawInputsFromState(*LinkedDrawState()));
    return 0;
}

int RenderCornersSoft(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                      std::int32_t y3, std::int32_t x4, std::int32_t y4, GraphicRecord* graphic, int transparent)
{
    // A null graphic returns 0 without drawing; there is no solid-colour form of the corner draw.
    if (graphic == nullptr) {
        return 0;
    }
    const std::int32_t w = graphic->width, h = graphic->height;
    // u and v run over the whole graphic: (0,0) top-left, (w,0) top-right, (0,h) bottom-left,
    // (w,h) bottom-right. The first triangle starts at corner 0 and the second at corner 1, so
    // they share the edge from corner 1 to corner 2. Their results are not checked.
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
    // A null corner array draws nothing and returns 0.
    if (corners == nullptr) {
        return 0;
    }
    return RenderCornersSoftF(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], corners[6],
                              corners[7], graphic, transparent);
}

int RenderCircleSoft(int x, int y, int radius, std::uint32_t colour, int fill)
{
    if (DrawRefused()) {
        return -1;
    }
    if (!SoftwareRoad()) {
        return -1;  // the draw pass over CirclePassRectangle
    }
    MEMIMG* target = TargetImage();
    if (target == nullptr) {
        return -1;
    }
    // A negative radius, and a circle whose box misses the draw area, draw nothing.
    RasterSoftCircle(target, x, y, radius, colour, fill, SoftDrawInputsFromState(*LinkedDrawState()));
    // Reached also when the kernel drew nothing, so 0 does not mean pixels changed.
    return 0;
}

int RenderGraphicDeformedSoft(const TexturedVertex* triangles, int count, GraphicRecord* graphic, int transparent,
                              int mode, int depthFlag)
{
    if (DrawRefused()) {
        return -1;
    }
    MEMIMG view;
    // With a null graphic the source stays as SoftVertexDraw's default.
    SoftVertexDraw draw;
    if (graphic != nullptr) {
        draw.source = PieceImage(*graphic, &view);
        if (draw.source == nullptr) {
            return -1;
        }
    }
    if (!SoftwareRoad()) {
        return -1;  // the draw pass
    }
    draw.target = TargetImage();
    if (draw.target == nullptr) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    // Only depthFlag 1 tests depth, against the draw target's second image; any other value draws
    // with no depth image.
    draw.depthImage = depthFlag == 1 ? SoftwareDisplayState().secondImage : nullptr;
    draw.blendImage = GetBlendGraphicMemImg();
    draw.transparent = transparent;
    // Any mode but 1 turns on vertex colours and piece depth writes and takes depth writes from
    // the draw state's zWrite; mode 1 leaves these fields at SoftVertexDraw's defaults.
    if (mode != 1) {
        draw.depthWrite = state.zWrite;
        draw.pieceDepthWrite = 1;
        draw.vertexColour = 1;
    }
    DrawSoftVertexTriangles(draw, triangles, count, SoftDrawInputsFromState(state));
    return 0;
}
