// Point, stretched and rotated draws of texture graphics.
#include "media/display/image_draws_3d.h"

#include <cmath>

#include "media/display/device_state_3d.h"
#include "media/display/graphics_core_link.h"
#include "media/display/texture_pieces.h"
#include "platform/gl3d/d3d_types.h"

namespace gl = platform::gl3d;

namespace {

// One corner as written: position, piece texture coordinates, blend texture coordinates.
struct Corner {
    // Positions are in device pixels after scale and window offset. blendU/blendV are pixel
    // offsets times the blend texture's inverse size.
    float x, y, u, v, blendU, blendV;
};

// A piece's texture surface and its size in texels. The size turns clamp distances into
// texture-coordinate steps.
struct PieceTexture {
    D3DSurface* surface;
    float width, height;
};

// Fails for a null piece or when its surface data link does not resolve; callers then end the draw
// with -1.
bool TextureOf(const Surface3DData* piece, PieceTexture& out)
{
    const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr) {
        return false;
    }
    out = PieceTexture{static_cast<D3DSurface*>(data->surface), static_cast<float>(data->width),
                       static_cast<float>(data->height)};
    return true;
}

// The first steps every draw shares: 0 to go on, else the result to return (1 for 0).
int Frame(const GraphicRecord* graphic, std::uint32_t flags)
{
    BeginSceneIfNeeded();
    // The first piece's record sets the draw states for the whole graphic. With no pieces, or with
    // an unresolved first piece, the draw ends with -1 before any vertex is written.
    const Surface3DData* first = graphic->pieceCount > 0 ? LookupSurface3DData(graphic->pieces[0]) : nullptr;
    if (first == nullptr) {
        return -1;
    }
    PrepareDrawStates3D(first, flags);
    return 0;
}

int EndFrame()
{
    const Direct3DState& state = TheDirect3DState();
    // The device scene is ended here only while the front screen is the target. With any other
    // target the scene stays open across draws.
    if (state.frontScreenTarget != 0) {
        EndDeviceScene3D(state.currentDevice);
    }
    return 0;
}

// The six vertices of one piece: V0 top-left, V1 top-right, V2 bottom-left, V3 bottom-right,
// V4 bottom-left, V5 top-right; the diffuse colour only on V0 and V3 (flat shading reads no
// other).
bool WritePiece(const PieceTexture& texture, const Corner corners[4])
{
    Direct3DState& state = TheDirect3DState();
    Device3DState& record = state.devices[state.currentDevice];
    // The stage texture is set only when it differs from the device's current one, so consecutive
    // pieces on one texture skip the change.
    if (record.texture != texture.surface) {
        SetStageTexture3D(state.currentDevice, texture.surface);
    }
    // Pending blend or texture state changes are applied before vertices are reserved, so this
    // piece is drawn with them.
    if (record.blendStatesDirty != 0 || record.textureDirty != 0) {
        ApplyDirtyStates3D(state.currentDevice);
    }
    // The colour-only vertex layout has no texture coordinates, so the piece is skipped and still
    // counts as written.
    if (record.vertexKind == kColourVertexKind) {
        return true;
    }
    // Reserves room for two triangles. A null reservation fails the piece, and with it the draw.
    void* at = ReserveVertices3D(gl::kPrimTriangleList, 6);
    if (at == nullptr) {
        return false;
    }
    // Both triangles share the diagonal from corner 1 to corner 2. The corners must therefore be
    // ordered top-left, top-right, bottom-left, bottom-right.
    static const int kOrder[6] = {0, 1, 2, 3, 2, 1};
    // All six vertices share one depth, taken from the device state.
    const float z = state.drawZ;
    if (record.vertexKind == kTexturedVertexKind) {
        auto* v = static_cast<TexturedVertex*>(at);
        for (int i = 0; i < 6; ++i) {
            const Corner& c = corners[kOrder[i]];
            v[i].x = c.x;
            v[i].y = c.y;
            v[i].z = z;
            v[i].u = c.u;
            v[i].v = c.v;
        }
        v[0].colour = state.diffuseColour;
        v[3].colour = state.diffuseColour;
    } else {
        auto* v = static_cast<BlendTexturedVertex*>(at);
        for (int i = 0; i < 6; ++i) {
            const Corner& c = corners[kOrder[i]];
            v[i].x = c.x;
            v[i].y = c.y;
            v[i].z = z;
            v[i].blendU = c.blendU;
            v[i].blendV = c.blendV;
            v[i].u = c.u;
            v[i].v = c.v;
        }
        v[0].diffuse = state.diffuseColour;
        v[3].diffuse = state.diffuseColour;
    }
    // The reservation is committed only after all six vertices are filled.
    CommitVertices3D(6);
    return true;
}

// Moves a corner inside the clamp rectangle, moving its texture coordinates with it by
// `perPixelU`/`perPixelV` of the piece texture and the blend texture per pixel moved.
void Clamp(Corner& c, float left, float top, float right, float bottom, float pieceU, float pieceV, float blendU,
           float blendV)
{
    // The axes are handled separately, so a corner past two edges lands on the rectangle's corner.
    // Example: left 10, x 6, pieceU 0.01 gives d = 4, so u rises by 0.04 and x becomes 10.
    if (c.x < left) {
        const float d = left - c.x;
        c.u += d * pieceU;
        c.blendU += d * blendU;
        c.x = left;
    } else if (c.x > right) {
        const float d = c.x - right;
        c.u -= d * pieceU;
        c.blendU -= d * blendU;
        c.x = right;
    }
    if (c.y < top) {
        const float d = top - c.y;
        c.v += d * pieceV;
        c.blendV += d * blendV;
        c.y = top;
    } else if (c.y > bottom) {
        const float d = c.y - bottom;
        c.v -= d * pieceV;
        c.blendV -= d * blendV;
        c.y = bottom;
    }
}

std::int32_t Truncate(double value)
{
    // NaN fails both comparisons, so it gives INT32_MIN like any value outside the int32 range.
    // Other values truncate toward zero, e.g. -2.7 gives -2.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

// The shared body of the point and stretched draws: origin (X, Y), scale (sx, sy), the
// integer rectangle for the inside and outside tests, and the clamp rectangle.
int DrawPlaced(GraphicRecord* graphic, std::uint32_t flags, float originX, float originY, float sx, float sy,
               int left, int top, int right, int bottom, float clampShift)
{
    const Direct3DState& state = TheDirect3DState();
    const DrawState& draw = DrawStateFor3D();
    // Frame runs before the cull test below, so the first piece's states are prepared even when
    // nothing is drawn.
    if (int frame = Frame(graphic, flags); frame != 0) {
        return frame;
    }
    const Rect& area = draw.drawArea;
    // When the whole integer rectangle lies in the draw area, no corner needs clamping.
    const bool inside = left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom;
    // A rectangle wholly left of, above, below or right of the area draws nothing and returns 0.
    // Touching only an edge, e.g. right equal to area.left, counts as outside.
    if (right <= area.left || bottom <= area.top || top >= area.bottom || left >= area.right) {
        return 0;
    }
    // The draw area is moved into the window-client space of the corner positions and shifted by
    // clampShift: 0 for point draws, -0.5 for stretched ones.
    const float clampLeft = static_cast<float>(area.left) + clampShift + static_cast<float>(draw.windowClientRect.left);
    const float clampTop = static_cast<float>(area.top) + clampShift + static_cast<float>(draw.windowClientRect.top);
    const float clampRight = static_cast<float>(area.right) + clampShift + static_cast<float>(draw.windowClientRect.left);
    const float clampBottom =
        static_cast<float>(area.bottom) + clampShift + static_cast<float>(draw.windowClientRect.top);
    // Pieces beyond kMaxGraphicPieces are ignored. A piece that fails to resolve returns -1 after
    // earlier pieces were already written.
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        PieceTexture texture{};
        if (piece == nullptr || !TextureOf(piece, texture)) {
            return -1;
        }
        Corner corners[4];
        for (int c = 0; c < 4; ++c) {
            const TexturedVertex& k = piece->corners[c];
            // Corner offsets are scaled and moved to the origin. The blend coordinates use the
            // unscaled offset times the blend texture's inverse size.
            corners[c] = Corner{originX + sx * k.x, originY + sy * k.y, k.u, k.v,
                                k.x * state.blendTextureInvWidth, k.y * state.blendTextureInvHeight};
        }
        if (!inside) {
            // A clamp by d pixels moves the texture by d over the scaled texture size; with a
            // negative scale the amounts turn round, which keeps a mirrored mapping exact.
            const float pieceU = 1.0f / (texture.width * sx);
            // Example: a 256-texel-wide texture stretched by 2 gives pieceU = 1/512, so clamping 8
            // pixels moves u by 1/64.
            const float pieceV = 1.0f / (texture.height * sy);
            const float blendU = state.blendTextureInvWidth / sx;
            const float blendV = state.blendTextureInvHeight / sy;
            for (Corner& corner : corners) {
                Clamp(corner, clampLeft, clampTop, clampRight, clampBottom, pieceU, pieceV, blendU, blendV);
            }
        }
        if (!WritePiece(texture, corners)) {
            return -1;
        }
    }
    return EndFrame();
}

// The front end's transparency: the piece's colour key, alpha test or alpha channel apply only
// when it asks for them; otherwise every texel is drawn.
std::uint32_t TransparentFlag(int transparent)
{
    return transparent != 0 ? kDraw3DTransparent : 0u;
}

// Every draw kind takes its Z use from the draw state's zWrite setting.
std::uint32_t ZFlag()
{
    const DrawState& draw = DrawStateFor3D();
    return draw.zWrite != 0 ? kDraw3DUseZ : 0u;
}

// While suspended, each draw returns 0 before touching the device.
bool Suspended()
{
    return TheDirect3DState().drawingSuspended != 0;
}

}  // namespace

int RenderGraphicD3D(double x, double y, GraphicRecord* graphic, int transparent, int integral)
{
    // Fails with -1 when there is no Direct3D object, no current device or no graphic. This is
    // checked before suspension, so suspension does not hide these cases.
    if (TheDirect3DState().direct3D == nullptr || CurrentDevice3D() == nullptr || graphic == nullptr) {
        return -1;
    }
    if (Suspended()) {
        return 0;
    }
    // For non-integral draws the value goes through float and Truncate, which maps out-of-range
    // values to INT32_MIN.
    const int xi = integral == 1 ? static_cast<int>(x) : Truncate(static_cast<float>(x));
    const int yi = integral == 1 ? static_cast<int>(y) : Truncate(static_cast<float>(y));
    // Integral draws are placed on whole pixels. Others keep the fraction: x = 10.7 draws from
    // 10.7 while the cull rectangle starts at 10.
    const float xf = integral == 1 ? static_cast<float>(xi) : static_cast<float>(x);
    const float yf = integral == 1 ? static_cast<float>(yi) : static_cast<float>(y);
    const DrawState& draw = DrawStateFor3D();
    // Half a pixel is subtracted, the usual Direct3D alignment of texel centres to pixel centres,
    // and the window client offset moves the origin into device coordinates.
    const float originX = xf - 0.5f + static_cast<float>(draw.windowClientRect.left);
    const float originY = yf - 0.5f + static_cast<float>(draw.windowClientRect.top);
    const std::uint32_t flags = TransparentFlag(transparent) | (integral == 1 ? kDraw3DIntegral : 0u) | ZFlag();
    // Scale 1 and no clamp shift. The cull rectangle is the graphic's own size at the integer
    // position.
    return DrawPlaced(graphic, flags, originX, originY, 1.0f, 1.0f, xi, yi, xi + graphic->width, yi + graphic->height,
                      0.0f);
}

int RenderGraphicStretchedD3D(double x1, double y1, double x2, double y2, GraphicRecord* graphic, int transparent,
                              int integral)
{
    // The scale below divides by the graphic's size, so a zero or negative size fails first.
    if (TheDirect3DState().direct3D == nullptr || graphic == nullptr || graphic->width <= 0 || graphic->height <= 0) {
        return -1;
    }
    if (Suspended()) {
        return 0;
    }
    const bool whole = integral == 1;
    const int x1i = whole ? static_cast<int>(x1) : Truncate(static_cast<float>(x1));
    const int y1i = whole ? static_cast<int>(y1) : Truncate(static_cast<float>(y1));
    const int x2i = whole ? static_cast<int>(x2) : Truncate(static_cast<float>(x2));
    const int y2i = whole ? static_cast<int>(y2) : Truncate(static_cast<float>(y2));
    // A target of zero width or height fails. Reversed corners (x2 < x1) are accepted and give a
    // negative scale, which mirrors the graphic.
    if (x1i == x2i || y1i == y2i) {
        return -1;
    }
    const float x1f = whole ? static_cast<float>(x1i) : static_cast<float>(x1);
    const float y1f = whole ? static_cast<float>(y1i) : static_cast<float>(y1);
    const float x2f = whole ? static_cast<float>(x2i) : static_cast<float>(x2);
    const float y2f = whole ? static_cast<float>(y2i) : static_cast<float>(y2);
    const DrawState& draw = DrawStateFor3D();
    // Example: width 32 drawn from x 10 to 74 gives sx = 2. From 74 to 10 it gives -2.
    const float sx = (x2f - x1f) / static_cast<float>(graphic->width);
    const float sy = (y2f - y1f) / static_cast<float>(graphic->height);
    const float originX = x1f - 0.5f + static_cast<float>(draw.windowClientRect.left);
    const float originY = y1f - 0.5f + static_cast<float>(draw.windowClientRect.top);
    // Unlike the point draw, a whole-coordinate stretch is not marked integral when textureFilter
    // is 1.
    const std::uint32_t flags =
        TransparentFlag(transparent) | (whole && draw.textureFilter != 1 ? kDraw3DIntegral : 0u) | ZFlag();
    // min and max normalise the cull rectangle, so mirrored stretches are culled like others. The
    // -0.5 clamp shift matches the half-pixel origin shift.
    return DrawPlaced(graphic, flags, originX, originY, sx, sy, std::min(x1i, x2i), std::min(y1i, y2i),
                      std::max(x1i, x2i), std::max(y1i, y2i), -0.5f);
}

int RenderGraphicRotatedD3D(float x, float y, double scale, double angle, GraphicRecord* graphic, int transparent,
                            int turn)
{
    const Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || graphic == nullptr) {
        return -1;
    }
    if (Suspended()) {
        return 0;
    }
    // Zero scale fails, but only after the suspension test, so a suspended draw with scale 0 still
    // returns 0.
    if (scale == 0.0) {
        return -1;
    }
    const DrawState& draw = DrawStateFor3D();
    // Here the origin is where the graphic's centre (cx, cy) lands, not its top-left.
    float originX = x + static_cast<float>(draw.windowClientRect.left);
    float originY = y + static_cast<float>(draw.windowClientRect.top);
    if (int frame = Frame(graphic, TransparentFlag(transparent) | ZFlag()); frame != 0) {
        return frame;
    }
    const bool rotated = angle != 0.0;
    float sine = 0.0f;
    float cosine = 1.0f;
    // An angle of exactly 0 skips sin, cos and the rotation terms.
    if (rotated) {
        const auto a = static_cast<float>(angle);
        sine = std::sin(a);
        cosine = std::cos(a);
    }
    const int w = graphic->width;
    const int h = graphic->height;
    float cx = static_cast<float>(w) * 0.5f;
    float cy = static_cast<float>(h) * 0.5f;
    bool symmetric = true;
    // At scale 1 the half-pixel shift depends on parity. Both sides even shifts the origin; both
    // odd leaves it. With mixed parity the even axis's centre moves back half a pixel, e.g. 32 x
    // 17 gives cx 15.5, cy 8.5 and no symmetry.
    if (scale == 1.0) {
        if (w % 2 == 0 && h % 2 == 0) {
            originX -= 0.5f;
            originY -= 0.5f;
        } else if (w % 2 != h % 2) {
            symmetric = false;
            if (w % 2 == 0) {
                cx -= 0.5f;
            }
            if (h % 2 == 0) {
                cy -= 0.5f;
            }
        }
    } else {
        originX -= 0.5f;
        originY -= 0.5f;
    }
    // turn 1 negates the x scale, mirroring the graphic horizontally before rotation.
    const float sx = static_cast<float>(scale) * (turn == 1 ? -1.0f : 1.0f);
    const auto sy = static_cast<float>(scale);
    // Scales the offset from the centre, then rotates it and adds the origin. With y growing
    // downward, a positive angle turns the graphic clockwise on screen.
    auto place = [&](float px, float py, float& outX, float& outY) {
        const float p = (px - cx) * sx;
        const float q = (py - cy) * sy;
        if (!rotated) {
            outX = originX + p;
            outY = originY + q;
        } else {
            outX = originX + p * cosine - q * sine;
            outY = originY + p * sine + q * cosine;
        }
    };
    // A single piece with a symmetric centre computes only its top corners. The bottom corners are
    // their reflections through the origin, which keeps the quad symmetric about it.
    const bool reflect = graphic->pieceCount == 1 && symmetric;
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        PieceTexture texture{};
        if (piece == nullptr || !TextureOf(piece, texture)) {
            return -1;
        }
        Corner corners[4];
        for (int c = 0; c < 4; ++c) {
            const TexturedVertex& k = piece->corners[c];
            // Positions start at 0 and are filled either by place or, for reflected bottom
            // corners, after this loop.
            corners[c] = Corner{0, 0, k.u, k.v, k.x * state.blendTextureInvWidth, k.y * state.blendTextureInvHeight};
            if (!reflect || c < 2) {
                place(k.x, k.y, corners[c].x, corners[c].y);
            }
        }
        if (reflect) {
            // The bottom corners mirror the top ones through the centre.
            corners[3].x = 2 * originX - corners[0].x;
            corners[3].y = 2 * originY - corners[0].y;
            corners[2].x = 2 * originX - corners[1].x;
            corners[2].y = 2 * originY - corners[1].y;
        }
        if (!WritePiece(texture, corners)) {
            return -1;
        }
    }
    return EndFrame();
}
