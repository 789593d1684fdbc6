// The DirectDraw and software draw paths.
#include "media/display/soft/draw_paths_dd.h"

#include <algorithm>
#include <limits>

#include "media/core/number_utils.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/display/soft/soft_vertex_bridge.h"
#include "media/render/blit_kernel.h"

namespace {

std::int32_t ToInt32(std::int64_t value)
{
    // Clamps instead of wrapping: 2147483648 gives 2147483647, and anything below the int range
    // gives its least value.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The bounding box of every vertex, one pixel wider on each side, as the pass locks it. An
// empty list leaves it empty.
Rect VertexBox(const TexturedVertex* triangles, int count)
{
    float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
    for (int i = 0; i < count * 3; ++i) {
        minX = std::min(minX, triangles[i].x);
        minY = std::min(minY, triangles[i].y);
        maxX = std::max(maxX, triangles[i].x);
        maxY = std::max(maxY, triangles[i].y);
    }
    // Truncated toward zero, widened before the one-pixel margin so the edge of the int range
    // cannot overflow, then clamped back. Vertices at x 10.7 and 30.2 give left 9, right 31.
    return Rect{ToInt32(std::int64_t{FloatToIntTrunc(minX)} - 1), ToInt32(std::int64_t{FloatToIntTrunc(minY)} - 1),
                ToInt32(std::int64_t{FloatToIntTrunc(maxX)} + 1), ToInt32(std::int64_t{FloatToIntTrunc(maxY)} + 1)};
}

}  // namespace

bool SoftDrawRefused()
{
    // No linked draw state also refuses, so callers past this check may dereference
    // LinkedDrawState().
    const DrawState* state = LinkedDrawState();
    return state == nullptr || state->drawingSuppressed != 0 || TheDisplayState().drawingRefused != 0 ||
           !DrawDisplayUp();
}

PieceSource FindPieceSource(ObjectHandle surface2D)
{
    // Handle to piece to surface data; a break anywhere in the chain returns the default source.
    Surface2D* piece = LinkedSurface2D(surface2D);
    SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    return data != nullptr ? SourceOfPiece(*piece, *data) : PieceSource{};
}

const MEMIMG* PieceSoftImage(const PieceSource& source, MEMIMG* view)
{
    SurfaceData& data = *source.data;
    // A DirectDraw body, or a software image without pixels, has no image on this road.
    if (data.softwareImage == 0 || !MemImgHasPixels(&data.image)) {
        return nullptr;
    }
    // A piece the size of its data is the whole image; a 16 x 16 piece of a 64 x 64 image gets a
    // view starting at its x and y, valid only while the caller's view lives.
    if (source.width == data.width && source.height == data.height) {
        return &data.image;
    }
    DeriveMemImg(view, &data.image, source.x, source.y, source.width, source.height);
    return view;
}

int RenderGraphicDD(double x, double y, GraphicRecord* graphic, int transparent, int /*integer*/)
{
    const DrawRoad& road = ActiveDrawRoad();
    // The pending Direct3D vertices are drawn before the checks, so they come before this graphic
    // even when it is refused.
    if (road.flushCurrentVertexBatch != nullptr) {
        road.flushCurrentVertexBatch();
    }
    if (graphic == nullptr || graphic->pieceCount < 1) {
        return -1;
    }
    // Whole positions arrive exact either way; others are truncated toward zero (10.9 draws at
    // 10, -0.5 at 0), and one outside the int range at the most negative int, off any target.
    return RenderGraphicAtIntDD(DoubleToIntTrunc(x), DoubleToIntTrunc(y), FindPieceSource(graphic->pieces[0]),
                                transparent);
}

// Both roads take the same position; only the pass road clips here, locking just the visible
// rectangle of target and source.
int RenderGraphicAtIntDD(int x, int y, const PieceSource& source, int transparent)
{
    if (SoftDrawRefused() || source.data == nullptr) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    // Looked for only when a blend graphic is set: this is the path of every sprite.
    const MEMIMG* plane = state.blendGraphic == -1 ? nullptr : GetBlendGraphicMemImg();
    if (SoftwareDrawRoad()) {
        // The view lives in this frame; image may point into it, and it is used before the return.
        MEMIMG view(kMemImgViewOnly);
        const MEMIMG* image = PieceSoftImage(source, &view);
        MEMIMG* target = SoftDrawTargetImage();
        if (image == nullptr || target == nullptr) {
            return -1;
        }
        BlitSoftImage(target, image, x, y, transparent, plane, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(true);
    // Clipped to the draw area, with the same cut taken off the source: x = -5, width 20, area
    // from 0 gives destination 0..15 and source columns 5..20.
    Rect destination{x, y, ToInt32(std::int64_t{x} + source.width), ToInt32(std::int64_t{y} + source.height)};
    ClipRectangleTo(&destination, state.drawArea);
    if (IsEmptyRect(destination)) {
        // Nothing visible counts as drawn.
        return 0;
    }
    const Rect area{destination.left - x, destination.top - y, destination.right - x, destination.bottom - y};
    if (LockSoftDrawTargets(&source, 1, &area, destination, 0, nullptr, nullptr) < 0) {
        return -1;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    // In a direct copy the pass does the work and its result is returned as is.
    if (pass.directCopy != 0) {
        return RunDirectCopy(transparent);
    }
    BlitSoftImage(pass.targetImage, pass.sourceImage, x, y, transparent, plane, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}

int RenderGraphicDeformedDD(const TexturedVertex* triangles, int count, GraphicRecord* graphic, int transparent,
                            int variant, int zFlag)
{
    if (SoftDrawRefused()) {
        return -1;
    }
    PieceSource piece;
    if (graphic != nullptr) {
        // A graphic that names no usable piece refuses the draw; a null graphic goes on
        // untextured.
        piece = FindPieceSource(graphic->pieceCount > 0 ? graphic->pieces[0] : -1);
        if (piece.data == nullptr) {
            return -1;
        }
    }
    const PieceSource* source = piece.data != nullptr ? &piece : nullptr;
    const DrawState& state = *LinkedDrawState();
    SoftVertexDraw draw;
    // The depth image, with its deferred clear, is fetched only when the draw tests depth.
    draw.depthImage = zFlag == 1 ? DepthImageForDraw() : nullptr;
    draw.blendImage = GetBlendGraphicMemImg();
    draw.transparent = transparent;
    if (SoftwareDrawRoad()) {
        MEMIMG view(kMemImgViewOnly);
        if (source != nullptr) {
            draw.source = PieceSoftImage(*source, &view);
            if (draw.source == nullptr) {
                return -1;
            }
        }
        draw.target = SoftDrawTargetImage();
        if (draw.target == nullptr) {
            return -1;
        }
        // Variant 1 leaves the write flags at their defaults; otherwise the software road writes
        // depth as the draw state's zWrite says, while the pass road below always writes it.
        if (variant != 1) {
            draw.depthWrite = state.zWrite;
            draw.pieceDepthWrite = 1;
            draw.vertexColour = 1;
        }
        DrawSoftVertexTriangles(draw, triangles, count, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(true);
    // The locked area is the triangles' box, or an empty rectangle when there are none.
    const Rect box = triangles != nullptr && count > 0 ? VertexBox(triangles, count) : Rect{0, 0, 0, 0};
    const Rect whole{0, 0, piece.width, piece.height};
    if (LockSoftDrawTargets(source, 0, source != nullptr ? &whole : nullptr, box, 0, nullptr, nullptr) < 0) {
        return -1;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    draw.target = pass.targetImage;
    draw.source = source != nullptr ? pass.sourceImage : nullptr;
    // Only the pass road clips by depth.
    draw.depthClip = 1;
    if (variant != 1) {
        draw.depthWrite = 1;
        draw.pieceDepthWrite = 1;
    }
    DrawSoftVertexTriangles(draw, triangles, count, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}

int RenderLinesDD(const SoftLineRecord* records, int count)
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
        RasterSoftLineList(target, records, count, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(true);
    // Box with exclusive right and bottom: a line from (3, 4) to (10, 2) gives left 3, top 2,
    // right 11, bottom 5. Kept in 64 bits so the +1 cannot overflow; with no records left exceeds
    // right and the box is empty.
    std::int64_t left = 1000000, top = 1000000, right = -1000000, bottom = -1000000;
    for (int i = 0; records != nullptr && i < count; ++i) {
        const SoftLineRecord& line = records[i];
        left = std::min<std::int64_t>({left, line.x1, line.x2});
        top = std::min<std::int64_t>({top, line.y1, line.y2});
        right = std::max<std::int64_t>({right, std::int64_t{line.x1} + 1, std::int64_t{line.x2} + 1});
        bottom = std::max<std::int64_t>({bottom, std::int64_t{line.y1} + 1, std::int64_t{line.y2} + 1});
    }
    const Rect box{ToInt32(left), ToInt32(top), ToInt32(right), ToInt32(bottom)};
    if (LockSoftDrawTargets(nullptr, 0, nullptr, box, 0, nullptr, nullptr) < 0) {
        return -1;
    }
    RasterSoftLineList(TheSoftDrawPass().targetImage, records, count, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}
