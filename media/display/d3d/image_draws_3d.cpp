// Point, stretched and rotated draws of texture graphics.
#include "media/display/d3d/image_draws_3d.h"

#include <cmath>

#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/image_draw_frame_3d.h"
#include "media/display/d3d/texture_pieces.h"

namespace {

// Moves one coordinate of a corner into [low, high], moving its texture coordinate and its
// blend texture coordinate with it by `perPixel` and `blendPerPixel` per pixel moved.
void ClampAxis(float& at, float& texture, float& blend, float low, float high, float perPixel, float blendPerPixel)
{
    // Builds the corners for the point, stretched and rotated texture-graphic draws and passes
    // each piece to WritePieceQuad3D. A draw that is suspended returns 0 before any work. The
    // point and stretched draws turn their coordinates into an origin, a scale and an integer
    // rectangle. They then share DrawPlaced, which culls against the draw area and clamps corners
    // only for a graphic that straddles the area's edge. The rotated draw places corners about a
    // centre with a rotate-and-scale lambda and does no clamping. All three work inside
    // BeginImageDraw3D and EndImageDraw3D. Example: at -3, low 0 and perPixel 0.01 moves texture
    // by +0.03 and sets at to 0.
    if (at < low) {
        const float d = low - at;
        texture += d * perPixel;
        blend += d * blendPerPixel;
        at = low;
    } else if (at > high) {
        const float d = at - high;
        texture -= d * perPixel;
        blend -= d * blendPerPixel;
        at = high;
    }
}

// Moves a corner inside the clamp rectangle, moving its texture coordinates with it by
// `pieceU`/`pieceV` of the piece texture and `blendU`/`blendV` of the blend texture per pixel
// moved.
void Clamp(ImageCorner3D& c, float left, float top, float right, float bottom, float pieceU, float pieceV, float blendU,
           float blendV)
{
    ClampAxis(c.x, c.u, c.blendU, left, right, pieceU, blendU);
    ClampAxis(c.y, c.v, c.blendV, top, bottom, pieceV, blendV);
}

// The shared body of the point and stretched draws: origin (X, Y), scale (sx, sy), the
// integer rectangle for the inside and outside tests, and the clamp rectangle.
int DrawPlaced(GraphicRecord* graphic, std::uint32_t flags, float originX, float originY, float sx, float sy,
               int left, int top, int right, int bottom, float clampShift)
{
    const Direct3DState& state = TheDirect3DState();
    const DrawState& draw = DrawStateFor3D();
    // The frame begins before the visibility test, so a scene may be started even when nothing is
    // drawn.
    if (int frame = BeginImageDraw3D(graphic, flags); frame != 0) {
        return frame;
    }
    const Rect& area = draw.drawArea;
    // A rectangle wholly inside the area skips clamping; one wholly outside returns 0.
    const bool inside = left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom;
    if (right <= area.left || bottom <= area.top || top >= area.bottom || left >= area.right) {
        return 0;
    }
    // The clamp rectangle is the draw area moved into window coordinates by the client offset,
    // plus clampShift: 0 for point draws and -0.5 for stretched ones.
    const float clampLeft = static_cast<float>(area.left) + clampShift + static_cast<float>(draw.windowClientRect.left);
    const float clampTop = static_cast<float>(area.top) + clampShift + static_cast<float>(draw.windowClientRect.top);
    const float clampRight = static_cast<float>(area.right) + clampShift + static_cast<float>(draw.windowClientRect.left);
    const float clampBottom =
        static_cast<float>(area.bottom) + clampShift + static_cast<float>(draw.windowClientRect.top);
    // Pieces stop at kMaxGraphicPieces; a missing piece returns -1 after earlier pieces have
    // already been batched.
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        PieceTexture3D texture{};
        if (piece == nullptr || !PieceTextureOf(piece, texture)) {
            return -1;
        }
        ImageCorner3D corners[4];
        for (int c = 0; c < 4; ++c) {
            const TexturedVertex& k = piece->corners[c];
            // Piece corners are in graphic pixels: position scales about the origin, and the blend
            // coordinates divide those pixels by the blend texture size.
            corners[c] = ImageCorner3D{originX + sx * k.x, originY + sy * k.y, k.u, k.v,
                                k.x * state.blendTextureInvWidth, k.y * state.blendTextureInvHeight};
        }
        if (!inside) {
            // A clamp by d pixels moves the texture by d over the scaled texture size; with a
            // negative scale the amounts turn round, which keeps a mirrored mapping exact.
            const float pieceU = 1.0f / (texture.width * sx);
            const float pieceV = 1.0f / (texture.height * sy);
            const float blendU = state.blendTextureInvWidth / sx;
            const float blendV = state.blendTextureInvHeight / sy;
            for (ImageCorner3D& corner : corners) {
                Clamp(corner, clampLeft, clampTop, clampRight, clampBottom, pieceU, pieceV, blendU, blendV);
            }
        }
        if (!WritePieceQuad3D(texture, corners)) {
            return -1;
        }
    }
    return EndImageDraw3D();
}

}  // namespace

int RenderGraphicD3D(double x, double y, GraphicRecord* graphic, int transparent, int integral)
{
    if (TheDirect3DState().direct3D == nullptr || CurrentDevice3D() == nullptr || graphic == nullptr) {
        return -1;
    }
    if (Drawing3DSuspended()) {
        return 0;
    }
    // With integral equal to 1, both the integer and float positions are the plain int cast: 10.7
    // gives 10 and 10.0. Otherwise the float keeps 10.7, and only the cull rectangle uses the
    // truncated 10.
    const int xi = integral == 1 ? static_cast<int>(x) : TruncateToInt32(static_cast<float>(x));
    const int yi = integral == 1 ? static_cast<int>(y) : TruncateToInt32(static_cast<float>(y));
    const float xf = integral == 1 ? static_cast<float>(xi) : static_cast<float>(x);
    const float yf = integral == 1 ? static_cast<float>(yi) : static_cast<float>(y);
    const DrawState& draw = DrawStateFor3D();
    // The half-pixel shift and the client offset move the origin into window coordinates.
    const float originX = xf - 0.5f + static_cast<float>(draw.windowClientRect.left);
    const float originY = yf - 0.5f + static_cast<float>(draw.windowClientRect.top);
    const std::uint32_t flags = ImageDrawBaseFlags3D(transparent) | (integral == 1 ? kDraw3DIntegral : 0u);
    // The cull rectangle is the graphic's own size placed at the truncated position, and the scale
    // is 1.
    return DrawPlaced(graphic, flags, originX, originY, 1.0f, 1.0f, xi, yi, xi + graphic->width, yi + graphic->height,
                      0.0f);
}

int RenderGraphicStretchedD3D(double x1, double y1, double x2, double y2, GraphicRecord* graphic, int transparent,
                              int integral)
{
    if (TheDirect3DState().direct3D == nullptr || graphic == nullptr || graphic->width <= 0 || graphic->height <= 0) {
        return -1;
    }
    if (Drawing3DSuspended()) {
        return 0;
    }
    const bool whole = integral == 1;
    const int x1i = whole ? static_cast<int>(x1) : TruncateToInt32(static_cast<float>(x1));
    const int y1i = whole ? static_cast<int>(y1) : TruncateToInt32(static_cast<float>(y1));
    const int x2i = whole ? static_cast<int>(x2) : TruncateToInt32(static_cast<float>(x2));
    const int y2i = whole ? static_cast<int>(y2) : TruncateToInt32(static_cast<float>(y2));
    // A zero-width or zero-height target returns -1 before the scale divides by it.
    if (x1i == x2i || y1i == y2i) {
        return -1;
    }
    const float x1f = whole ? static_cast<float>(x1i) : static_cast<float>(x1);
    const float y1f = whole ? static_cast<float>(y1i) : static_cast<float>(y1);
    const float x2f = whole ? static_cast<float>(x2i) : static_cast<float>(x2);
    const float y2f = whole ? static_cast<float>(y2i) : static_cast<float>(y2);
    const DrawState& draw = DrawStateFor3D();
    // Reversed corners give a negative scale, which mirrors the graphic: width 32 with x1 100 and
    // x2 36 gives sx -2.
    const float sx = (x2f - x1f) / static_cast<float>(graphic->width);
    const float sy = (y2f - y1f) / static_cast<float>(graphic->height);
    const float originX = x1f - 0.5f + static_cast<float>(draw.windowClientRect.left);
    const float originY = y1f - 0.5f + static_cast<float>(draw.windowClientRect.top);
    // The integral flag is added only when the texture filter is not 1.
    const std::uint32_t flags =
        ImageDrawBaseFlags3D(transparent) | (whole && draw.textureFilter != 1 ? kDraw3DIntegral : 0u);
    // The cull rectangle is rebuilt with min and max, so reversed corners still cull correctly.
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
    if (Drawing3DSuspended()) {
        return 0;
    }
    if (scale == 0.0) {
        return -1;
    }
    const DrawState& draw = DrawStateFor3D();
    // The given point is the graphic's centre after the client offset.
    float originX = x + static_cast<float>(draw.windowClientRect.left);
    float originY = y + static_cast<float>(draw.windowClientRect.top);
    if (int frame = BeginImageDraw3D(graphic, ImageDrawBaseFlags3D(transparent)); frame != 0) {
        return frame;
    }
    // An angle of 0 skips the trigonometry and keeps sine 0 and cosine 1.
    const bool rotated = angle != 0.0;
    float sine = 0.0f;
    float cosine = 1.0f;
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
    // At scale 1 both-even sizes shift the origin by half a pixel, and both-odd sizes are left
    // alone. Mixed parity moves the even side's centre back half a pixel instead and turns off the
    // reflection: w 32 and h 31 give cx 15.5 and cy 15.5.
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
    // turn equal to 1 mirrors the graphic horizontally by negating only the x scale.
    const float sx = static_cast<float>(scale) * (turn == 1 ? -1.0f : 1.0f);
    const auto sy = static_cast<float>(scale);
    // Offsets a graphic point from the centre, scales it, then rotates it about the origin.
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
    // The reflection is used only for a symmetric one-piece graphic; there, corners 0 and 1 are
    // placed, and corners 2 and 3 are derived below.
    const bool reflect = graphic->pieceCount == 1 && symmetric;
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
        PieceTexture3D texture{};
        if (piece == nullptr || !PieceTextureOf(piece, texture)) {
            return -1;
        }
        ImageCorner3D corners[4];
        for (int c = 0; c < 4; ++c) {
            const TexturedVertex& k = piece->corners[c];
            // Texture coordinates are copied as they are, since the rotated draw never clamps.
            corners[c] = ImageCorner3D{0, 0, k.u, k.v, k.x * state.blendTextureInvWidth, k.y * state.blendTextureInvHeight};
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
        if (!WritePieceQuad3D(texture, corners)) {
            return -1;
        }
    }
    return EndImageDraw3D();
}
