// Free-corner and triangle-list draws of texture graphics.
#include "media/display/d3d/quad_draws_3d.h"

#include <cmath>

#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/image_draw_frame_3d.h"
#include "media/display/d3d/image_draws_3d.h"
#include "media/display/d3d/texture_pieces.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/d3d_types.h"

namespace gl = platform::gl3d;

namespace {

// A two-dimensional position in target pixels; the corner maths below uses it for both points and
// edge vectors.
struct Point {
    float x, y;
};

// The z part of the cross product: its sign gives the turn from a to b. For a=(1,0) and b=(0,1) it
// is 1, with the two swapped it is -1, and it is 0 for parallel vectors.
float Cross(Point a, Point b)
{
    return a.x * b.y - a.y * b.x;
}

Point Minus(Point a, Point b)
{
    return Point{a.x - b.x, a.y - b.y};
}

// The grid of a piece that is no parallelogram: eight rows from the left edge to the right
// edge, eight vertices along each, stepped by the f32 seventh so the last lands on the corner
// as closely as the steps allow.
void DrawPieceGrid(const Point p[4], const Surface3DData& piece)
{
    // Eight vertices on a line span seven gaps, so each edge is cut in sevenths.
    constexpr float kSeventh = 1.0f / 7.0f;
    const Direct3DState& state = TheDirect3DState();
    // Texture coordinates run from corner 0 to corner 3 of the piece: u across each row and v down
    // the rows.
    const float uLeft = piece.corners[0].u;
    const float vTop = piece.corners[0].v;
    const float uStep = (piece.corners[3].u - uLeft) * kSeventh;
    const float vStep = (piece.corners[3].v - vTop) * kSeventh;
    // The row ends walk down the left edge (p[0] to p[2]) and the right edge (p[1] to p[3]) in
    // seven equal steps.
    const Point leftStep{(p[2].x - p[0].x) * kSeventh, (p[2].y - p[0].y) * kSeventh};
    const Point rightStep{(p[3].x - p[1].x) * kSeventh, (p[3].y - p[1].y) * kSeventh};
    // Sixty-four vertices in row-major order: vertex (row i, column j) sits at i * 8 + j.
    TexturedVertex grid[64];
    Point left = p[0];
    Point right = p[1];
    float v = vTop;
    for (int i = 0; i < 8; ++i) {
        // The step is worked out again for each row because the rows of a quad that is not a
        // parallelogram differ in length. With left (0,0) and right (70,0) the step is (10,0), and
        // column 7 lands at 70.
        const Point step{(right.x - left.x) * kSeventh, (right.y - left.y) * kSeventh};
        Point at = left;
        float u = uLeft;
        for (int j = 0; j < 8; ++j) {
            grid[i * 8 + j] = TexturedVertex{at.x, at.y, state.drawZ, 1.0f, state.diffuseColour, u, v};
            at.x += step.x;
            at.y += step.y;
            u += uStep;
        }
        left.x += leftStep.x;
        left.y += leftStep.y;
        right.x += rightStep.x;
        right.y += rightStep.y;
        v += vStep;
    }
    // The grid goes out as an 8-by-8 vertex block on the current device.
    DrawTexturedGrid3D(state.currentDevice, 8, 8, grid);
}

// The graphic's first piece, null when it is not a live one.
const Surface3DData* FirstPiece(const GraphicRecord* graphic)
{
    // A graphic with no pieces, or no graphic at all, gives null rather than reading pieces[0].
    return graphic != nullptr && graphic->pieceCount > 0 ? LookupSurface3DData(graphic->pieces[0]) : nullptr;
}

}  // namespace

void DrawQuadPiece3D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     ObjectHandle handle)
{
    const Surface3DData* piece = LookupSurface3DData(handle);
    PieceTexture3D texture{};
    Device3DState* record = CurrentDevice3D();
    // A missing piece, a missing device record or a piece with no texture ends the call without
    // drawing anything.
    if (piece == nullptr || record == nullptr || !PieceTextureOf(piece, texture)) {
        return;
    }
    const int id = TheDirect3DState().currentDevice;
    // The stage texture is set, and the pending states applied, only when the device does not
    // already hold this texture.
    if (record->texture != texture.surface) {
        SetStageTexture3D(id, texture.surface);
        ApplyDirtyStates3D(id);
    }
    // The corners come in the order top-left, top-right, bottom-left, bottom-right.
    const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    const Point top = Minus(p[1], p[0]);
    const Point bottom = Minus(p[3], p[2]);
    const Point left = Minus(p[2], p[0]);
    const Point right = Minus(p[3], p[1]);
    // The top edge must match the bottom edge, and the left edge must match the right edge, within
    // one pixel in x and in y. With p = (0,0), (100,0), (10,50), (110,50) both pairs match; moving
    // p[3] to (120,50) makes the bottom edge (110,0), so the quad goes to the grid.
    const bool parallelogram = std::fabs(top.x - bottom.x) < 1.0f && std::fabs(top.y - bottom.y) < 1.0f &&
                               std::fabs(left.x - right.x) < 1.0f && std::fabs(left.y - right.y) < 1.0f;
    if (!parallelogram) {
        DrawPieceGrid(p, *piece);
        return;
    }
    const Direct3DState& state = TheDirect3DState();
    // Each corner carries its target position, the piece's u and v, and the piece corner's x and y
    // scaled by the blend texture's inverse size as a second coordinate set.
    ImageCorner3D corners[4];
    for (int c = 0; c < 4; ++c) {
        const TexturedVertex& k = piece->corners[c];
        corners[c] = ImageCorner3D{p[c].x, p[c].y, k.u, k.v, k.x * state.blendTextureInvWidth,
                                   k.y * state.blendTextureInvHeight};
    }
    // Both triangles facing the other way round (a mirrored quad): their second and third
    // vertices change places.
    const float a = Cross(Minus(p[1], p[0]), Minus(p[2], p[0]));
    // Corner 3 gets the same winding test as corner 0; the flag is passed only when both tests are
    // zero or negative.
    const float b = Cross(Minus(p[2], p[3]), Minus(p[1], p[3]));
    WritePieceQuad3D(texture, corners, a <= 0.0f && b <= 0.0f);
}

int RenderGraphicQuadD3D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         GraphicRecord* graphic, int transparent)
{
    // -1 is returned when there is no Direct3D object or no graphic. A suspended draw returns 0
    // and draws nothing.
    if (TheDirect3DState().direct3D == nullptr || graphic == nullptr) {
        return -1;
    }
    if (Drawing3DSuspended()) {
        return 0;
    }
    const DrawState& draw = DrawStateFor3D();
    // With a blend graphic set, the whole-pixel strip path takes over, and each corner is
    // converted with TruncateToInt32.
    if (draw.blendGraphic != -1) {
        return RenderGraphicQuadBlendD3D(TruncateToInt32(x1), TruncateToInt32(y1), TruncateToInt32(x2),
                                         TruncateToInt32(y2), TruncateToInt32(x3), TruncateToInt32(y3),
                                         TruncateToInt32(x4), TruncateToInt32(y4), graphic, transparent);
    }
    // Every path after a successful begin returns through EndImageDraw3D, except a missing piece
    // below.
    if (BeginImageDraw3D(graphic, ImageDrawBaseFlags3D(transparent)) != 0) {
        return -1;
    }
    // Corners move by the window client rectangle's left and top.
    const auto offsetX = static_cast<float>(draw.windowClientRect.left);
    const auto offsetY = static_cast<float>(draw.windowClientRect.top);
    const Point p[4] = {{x1 + offsetX, y1 + offsetY}, {x2 + offsetX, y2 + offsetY}, {x3 + offsetX, y3 + offsetY},
                        {x4 + offsetX, y4 + offsetY}};
    // A single piece takes the whole quad as it is.
    if (graphic->pieceCount == 1) {
        DrawQuadPiece3D(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, graphic->pieces[0]);
        return EndImageDraw3D();
    }
    // Each piece's corners placed bilinearly in the quad.
    const float invWidth = 1.0f / static_cast<float>(graphic->width);
    const float invHeight = 1.0f / static_cast<float>(graphic->height);
    auto place = [&](const TexturedVertex& corner) {
        const float s = corner.x * invWidth;
        const float t = corner.y * invHeight;
        const Point l{p[0].x + t * (p[2].x - p[0].x), p[0].y + t * (p[2].y - p[0].y)};
        const Point r{p[1].x + t * (p[3].x - p[1].x), p[1].y + t * (p[3].y - p[1].y)};
        return Point{l.x + s * (r.x - l.x), l.y + s * (r.y - l.y)};
    };
    // Pieces past kMaxGraphicPieces are never read, whatever pieceCount says.
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        if (piece == nullptr) {
            return -1;
        }
        Point q[4];
        for (int c = 0; c < 4; ++c) {
            q[c] = place(piece->corners[c]);
        }
        DrawQuadPiece3D(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y, graphic->pieces[i]);
    }
    return EndImageDraw3D();
}

int RenderGraphicQuadBlendD3D(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, GraphicRecord* graphic,
                              int transparent)
{
    // When the top edge is level and the left and right edges are upright, the quad is a plain
    // rectangle and goes to the stretched draw. For example (10,20), (90,20), (10,60), (90,60)
    // becomes a stretch from (10,20) to (90,60).
    if (x1 == x3 && x2 == x4 && y1 == y2 && y3 == y4) {
        return RenderGraphicStretchedD3D(x1, y1, x4, y4, graphic, transparent, 1);
    }
    Direct3DState& state = TheDirect3DState();
    // Width and height must be positive because both divide in the corner mappings below.
    if (state.direct3D == nullptr || graphic == nullptr || graphic->width <= 0 || graphic->height <= 0) {
        return -1;
    }
    if (Drawing3DSuspended()) {
        return 0;
    }
    // This draw issues its own DrawPrimitive calls: what is batched goes first.
    FlushVertexBatch(state.currentDevice);
    const DrawState& draw = DrawStateFor3D();
    const auto offsetX = static_cast<float>(draw.windowClientRect.left);
    const auto offsetY = static_cast<float>(draw.windowClientRect.top);
    const Point p[4] = {{static_cast<float>(x1) + offsetX, static_cast<float>(y1) + offsetY},
                        {static_cast<float>(x2) + offsetX, static_cast<float>(y2) + offsetY},
                        {static_cast<float>(x3) + offsetX, static_cast<float>(y3) + offsetY},
                        {static_cast<float>(x4) + offsetX, static_cast<float>(y4) + offsetY}};
    // kDraw3DIntegral is added to the usual flags for this whole-pixel path.
    if (BeginImageDraw3D(graphic, ImageDrawBaseFlags3D(transparent) | kDraw3DIntegral) != 0) {
        return -1;
    }
    const auto w = static_cast<float>(graphic->width);
    const auto h = static_cast<float>(graphic->height);
    // Corners on or above the diagonal follow the top and left edges, the others the bottom
    // and right edges, so each edge of the call is met exactly.
    auto upperLeft = [&](float px, float py) {
        // Graphic pixel (px, py) steps from p[0] along the top edge per pixel of width and along
        // the left edge per pixel of height, less half a pixel. With w = 100, p[0] = (0,0) and
        // p[1] = (200,0), pixel (50,0) lands at (99.5, -0.5).
        return Point{p[0].x - 0.5f + px * (p[1].x - p[0].x) / w + py * (p[2].x - p[0].x) / h,
                     p[0].y - 0.5f + px * (p[1].y - p[0].y) / w + py * (p[2].y - p[0].y) / h};
    };
    auto lowerRight = [&](float px, float py) {
        // This mapping works back from p[3]: px - w and py - h are zero or negative and step along
        // the bottom edge (p[2] to p[3]) and the right edge (p[1] to p[3]). Pixel (w,h) lands on
        // p[3] less half a pixel.
        return Point{p[3].x - 0.5f + (px - w) * (p[3].x - p[2].x) / w + (py - h) * (p[3].x - p[1].x) / h,
                     p[3].y - 0.5f + (px - w) * (p[3].y - p[2].y) / w + (py - h) * (p[3].y - p[1].y) / h};
    };
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        PieceTexture3D texture{};
        if (piece == nullptr || !PieceTextureOf(piece, texture)) {
            return -1;
        }
        // The record is reached by reference, so the texture check reads the device's current
        // state on each piece.
        Device3DState& record = state.devices[state.currentDevice];
        if (record.texture != texture.surface) {
            SetStageTexture3D(state.currentDevice, texture.surface);
            ApplyDirtyStates3D(state.currentDevice);
        }
        Point at[4];
        for (int c = 0; c < 4; ++c) {
            const TexturedVertex& k = piece->corners[c];
            // The piece's diagonal flag chooses which of the two mappings places each corner.
            at[c] = piece->diagonal[c] != 0 ? upperLeft(k.x, k.y) : lowerRight(k.x, k.y);
        }
        const float a = Cross(Minus(at[1], at[0]), Minus(at[2], at[0]));
        const float b = Cross(Minus(at[2], at[3]), Minus(at[1], at[3]));
        int order[4] = {0, 1, 2, 3};
        // A negative winding, or a zero one with b zero or negative, swaps vertices 1 and 2. The
        // strip then runs 0, 2, 1, 3 so both triangles keep one facing.
        if (a < 0.0f || (a == 0.0f && b <= 0.0f)) {
            order[1] = 2;
            order[2] = 1;
        }
        // Only the plain textured kind and the blend kind are drawn. A device record of any other
        // vertex kind draws nothing for this piece.
        const std::uint32_t kind = record.vertexKind;
        if (kind == kTexturedVertexKind) {
            TexturedVertex strip[4];
            for (int n = 0; n < 4; ++n) {
                const TexturedVertex& k = piece->corners[order[n]];
                // Plain vertices keep the piece corner's rhw. The blend form below uses 1.0 and a
                // white second colour, and puts the scaled corner position before the piece's u
                // and v.
                strip[n] = TexturedVertex{at[order[n]].x, at[order[n]].y, state.drawZ, k.rhw, state.diffuseColour,
                                          k.u, k.v};
            }
            record.device->DrawPrimitive(gl::kPrimTriangleStrip, VertexKindFvf(kind), strip, 4, 0);
        } else if (kind == kBlendVertexKind) {
            BlendTexturedVertex strip[4];
            for (int n = 0; n < 4; ++n) {
                const TexturedVertex& k = piece->corners[order[n]];
                strip[n] = BlendTexturedVertex{at[order[n]].x,
                                               at[order[n]].y,
                                               state.drawZ,
                                               1.0f,
                                               state.diffuseColour,
                                               0xFFFFFFFFu,
                                               k.x * state.blendTextureInvWidth,
                                               k.y * state.blendTextureInvHeight,
                                               k.u,
                                               k.v};
            }
            record.device->DrawPrimitive(gl::kPrimTriangleStrip, VertexKindFvf(kind), strip, 4, 0);
        }
    }
    return EndImageDraw3D();
}

int RenderGraphicDeformedD3D(const TexturedVertex* vertices, int triangleCount, GraphicRecord* graphic,
                             int transparent)
{
    Direct3DState& state = TheDirect3DState();
    // The triangle count is capped so that triangleCount * 3 fits an int32: INT32_MAX / 3 is
    // 715827882, and three times that is 2147483646.
    if (state.direct3D == nullptr || vertices == nullptr || triangleCount < 0 || triangleCount > INT32_MAX / 3) {
        return -1;
    }
    if (Drawing3DSuspended()) {
        return 0;
    }
    // The scene is begun before the device record is used.
    BeginSceneIfNeeded();
    Device3DState* record = CurrentDevice3D();
    if (record == nullptr || record->device == nullptr) {
        return -1;
    }
    const int id = state.currentDevice;
    // A bound blend texture, or a forced apply, is cleared only after the batched vertices go out,
    // and the blend states are then marked dirty.
    if (record->blendTexture != nullptr || record->forceApply != 0) {
        FlushVertexBatch(id);
        SetBlendTexture3D(id, nullptr, -1, -1);
        record->blendStatesDirty = 1;
    }
    const Surface3DData* piece = nullptr;
    PieceTexture3D texture{};
    // Without a graphic, piece stays null and texture stays value-initialised; that is what goes
    // to the stage and the state preparation, the untextured case.
    if (graphic != nullptr) {
        piece = FirstPiece(graphic);
        if (piece == nullptr || !PieceTextureOf(piece, texture)) {
            return -1;
        }
    }
    SetStageTexture3D(id, texture.surface);
    PrepareDrawStates3D(piece, (transparent != 0 ? kDraw3DTransparent : 0u) | kDraw3DGouraud | kDraw3DPerspective |
                                   kDraw3DColourModulate | kDraw3DAlphaModulate);
    // Anything still batched is drawn first, because the triangle list goes straight to the
    // device.
    FlushVertexBatch(id);
    // Zero triangles draw nothing but still end the draw; the vertex count is three per triangle.
    if (triangleCount > 0) {
        record->device->DrawPrimitive(gl::kPrimTriangleList, gl::kFvfTexturedVertex, vertices,
                                      static_cast<std::uint32_t>(triangleCount) * 3, 0);
    }
    return EndImageDraw3D();
}
