// The software front ends.
#include "media/display/soft/soft_front_ends.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "media/core/number_utils.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/render/blit_kernel_scaled.h"
#include "media/render/rotated_blit.h"
#include "media/render/shape_kernels.h"

namespace {

// 262144 is 1 << 18, so dividing a 14.18 value by it leaves the whole pixels and multiplying a
// pixel count by it gives the fixed-point value.
constexpr std::int32_t kFixedOne = 262144;  // one pixel in 14.18 fixed point

// Saturates instead of wrapping. For example, INT32_MIN - 1 comes back as INT32_MIN and INT32_MAX
// + 1 as INT32_MAX. This lets the frame and line front ends step one pixel from an edge without
// overflow.
std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The whole part of a 14.18 value, truncated toward zero.
std::int32_t WholePixels(std::uint32_t fixed)
{
    // The unsigned sum is read back as signed before dividing, so a corner left of or above the
    // origin stays negative. For example, -1.5 px (-393216) gives -1.
    return static_cast<std::int32_t>(fixed) / kFixedOne;
}

}  // namespace

// Builds the four corners of the scaled, turned box in 14.18 fixed point. It takes their extreme
// whole pixels, then widens the result by 2 on the left and top and by 4 on the right and bottom.
Rect RotatedDrawRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float angle,
                          float scale)
{
    // The negated test also catches a NaN scale. Zero, negative, NaN or infinite scale, or a
    // non-finite angle, all give the empty rectangle.
    if (!(scale > 0.0f) || !std::isfinite(scale) || !std::isfinite(angle)) {
        return Rect{0, 0, 0, 0};
    }
    float sine = 0.0f, cosine = 0.0f;
    SinCosFloat(angle, &sine, &cosine);
    // Sine and cosine are truncated to whole 14.18 steps before use. At angle 0 this gives sa = 0
    // and ca = 262144.
    const float sa = static_cast<float>(FloatToIntTrunc(sine * 262144.0f));
    const float ca = static_cast<float>(FloatToIntTrunc(cosine * 262144.0f));
    // Half the scaled side in pixels. For example, width 64 at scale 1 gives w = 32, and with ca =
    // 262144, caw is 8388608, which is 32 px.
    const float w = static_cast<float>(static_cast<std::uint32_t>(width)) * scale * 0.5f;
    const float h = static_cast<float>(static_cast<std::uint32_t>(height)) * scale * 0.5f;
    const float caw = ca * w, saw = sa * w, cah = ca * h, sah = sa * h;
    // The corners as the kernel makes them, wrapping in 32 bits as its arithmetic does.
    const std::uint32_t fx = static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(kFixedOne);
    const std::uint32_t fy = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(kFixedOne);
    // Truncates the float offset to an integer, then adds the origin in unsigned arithmetic, so an
    // overflowing corner wraps instead of being undefined.
    auto at = [](float value, std::uint32_t origin) {
        return static_cast<std::uint32_t>(FloatToIntTrunc(value)) + origin;
    };
    // Worked case: x=100, y=50, 64x32, angle 0, scale 1. The xs come to 68, 68, 132, 132 px and
    // the ys to 34, 66, 66, 34 px.
    const std::uint32_t xs[4] = {at(-caw + sah, fx), at(-caw - sah, fx), at(caw - sah, fx), at(caw + sah, fx)};
    const std::uint32_t ys[4] = {at(-cah - saw, fy), at(cah - saw, fy), at(cah + saw, fy), at(-cah + saw, fy)};
    std::int32_t minX = WholePixels(xs[0]), maxX = minX, minY = WholePixels(ys[0]), maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, WholePixels(xs[i]));
        maxX = std::max(maxX, WholePixels(xs[i]));
        minY = std::min(minY, WholePixels(ys[i]));
        maxY = std::max(maxY, WholePixels(ys[i]));
    }
    // For the worked case this gives Rect{66, 32, 136, 70}.
    return Rect{minX - 2, minY - 2, maxX + 4, maxY + 4};
}

int RenderStretchedSoft(double x1, double y1, double x2, double y2, GraphicRecord* graphic, int transparent,
                        int /*integer*/, const PieceSource* piece)
{
    if (SoftDrawRefused()) {
        return -1;
    }
    // Whole corners arrive exact either way; others are truncated toward zero.
    const Rect corners{DoubleToIntTrunc(x1), DoubleToIntTrunc(y1), DoubleToIntTrunc(x2), DoubleToIntTrunc(y2)};
    // A piece passed in wins; otherwise the graphic's first piece is used. Without either, the
    // empty PieceSource has null data and the draw stops below.
    const PieceSource source = piece != nullptr                                ? *piece
                               : graphic != nullptr && graphic->pieceCount > 0 ? FindPieceSource(graphic->pieces[0])
                                                                               : PieceSource{};
    if (source.data == nullptr) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    const MEMIMG* plane = GetBlendGraphicMemImg();
    // Software rendering: the kernel draws straight onto the draw-target image with the corners as
    // given, mirrored or not. No pass and no lock are involved.
    if (SoftwareDrawRoad()) {
        MEMIMG view(kMemImgViewOnly);
        const MEMIMG* image = PieceSoftImage(source, &view);
        MEMIMG* target = SoftDrawTargetImage();
        if (image == nullptr || target == nullptr) {
            return -1;
        }
        BlitSoftImageScaled(target, image, &corners, transparent, plane, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(false);
    // The pass road needs an ordered rectangle, so the corners are sorted and their original order
    // is kept as the mirror flags.
    const std::int64_t left = std::min(corners.left, corners.right), right = std::max(corners.left, corners.right);
    const std::int64_t top = std::min(corners.top, corners.bottom), bottom = std::max(corners.top, corners.bottom);
    const bool mirrorX = corners.left > corners.right, mirrorY = corners.top > corners.bottom;
    const std::int64_t w = right - left, h = bottom - top;
    if (w == 0 || h == 0) {
        return -1;
    }
    // With a piece passed in, or with no graphic, the piece's own size is used. Otherwise the
    // graphic's recorded size is used.
    const std::int64_t sourceWidth = piece != nullptr || graphic == nullptr ? source.width : graphic->width;
    const std::int64_t sourceHeight = piece != nullptr || graphic == nullptr ? source.height : graphic->height;
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        return -1;
    }
    // An unmirrored 1:1 draw goes to the integer draw at left/top instead of the scaled kernel.
    if (w == sourceWidth && h == sourceHeight && !mirrorX && !mirrorY) {
        return RenderGraphicAtIntDD(static_cast<int>(left), static_cast<int>(top), source, transparent);
    }
    // 16.16 scale factors in 64 bits: a side of 32768 or more would overflow a 32-bit shift.
    const std::int64_t kx = (w << 16) / sourceWidth;
    const std::int64_t ky = (h << 16) / sourceHeight;
    Rect clipped{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
                 static_cast<std::int32_t>(bottom)};
    // kx or ky is 0 when the destination is over 65536 times narrower than the source. That case
    // is refused along with an empty clip.
    ClipRectangleTo(&clipped, state.drawArea);
    if (IsEmptyRect(clipped) || kx <= 0 || ky <= 0) {
        return -1;
    }
    const std::int64_t clippedWidth = std::int64_t{clipped.right} - clipped.left;
    const std::int64_t clippedHeight = std::int64_t{clipped.bottom} - clipped.top;
    // The first source column under the clipped left edge. For example, with left = -50 clipped to
    // 0 and kx = 131072, sx0 = (50 << 16) / 131072 = 25.
    const std::int64_t sx0 = clipped.left > left ? ((clipped.left - left) << 16) / kx : 0;
    const std::int64_t sy0 = clipped.top > top ? ((clipped.top - top) << 16) / ky : 0;
    // Through the last source column and row the kernel reads for the clipped destination: a
    // rounded-up count from the first one can fall a column short when the first is met late.
    const std::int64_t sw = (((clipped.left - left + clippedWidth - 1) << 16) / kx) - sx0 + 1;
    const std::int64_t sh = (((clipped.top - top + clippedHeight - 1) << 16) / ky) - sy0 + 1;
    std::int64_t sLeft = sx0, sRight = sx0 + sw, sTop = sy0, sBottom = sy0 + sh;
    // A mirrored draw reads the same span counted from the source's far edge. With sourceWidth
    // 100, sx0 25 and sw 75, the span is columns 0 to 75.
    if (mirrorX) {
        sLeft = sourceWidth - (sx0 + sw);
        sRight = sourceWidth - sx0;
    }
    if (mirrorY) {
        sTop = sourceHeight - (sy0 + sh);
        sBottom = sourceHeight - sy0;
    }
    // Held inside the source: a mirrored rectangle can otherwise start before its first column.
    const Rect sourceRect{static_cast<std::int32_t>(std::clamp<std::int64_t>(sLeft, 0, sourceWidth)),
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(sTop, 0, sourceHeight)),
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(sRight, 0, sourceWidth)),
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(sBottom, 0, sourceHeight))};
    // Only the clipped destination and the source span it needs are locked. allowDirectCopy is 0,
    // so this draw never becomes a surface copy.
    if (LockSoftDrawTargets(&source, 0, &sourceRect, clipped, 0, nullptr, nullptr) < 0) {
        return -1;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    // The kernel still gets the unclipped corners, so it maps source to destination exactly as on
    // the software road.
    BlitSoftImageScaled(pass.targetImage, pass.sourceImage, &corners, transparent, plane, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}

int RenderRotatedSoft(float x, float y, double scale, double angle, GraphicRecord* graphic, int transparent, int turn)
{
    // Both roads truncate the centre the same way, so the turned image lands on the same pixel.
    const std::int32_t ix = FloatToIntTrunc(x);
    const std::int32_t iy = FloatToIntTrunc(y);
    // Unlike the stretched draw, there is no piece override: the draw needs a graphic with at
    // least one piece.
    if (SoftDrawRefused() || graphic == nullptr || graphic->pieceCount < 1) {
        return -1;
    }
    const PieceSource source = FindPieceSource(graphic->pieces[0]);
    if (source.data == nullptr) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    const MEMIMG* plane = GetBlendGraphicMemImg();
    // The float angle and scale go both to the kernel and to RotatedDrawRectangle, so the locked
    // area is computed from the values the kernel turns with.
    const auto angleF = static_cast<float>(angle);
    const auto scaleF = static_cast<float>(scale);
    if (SoftwareDrawRoad()) {
        MEMIMG view(kMemImgViewOnly);
        const MEMIMG* image = PieceSoftImage(source, &view);
        MEMIMG* target = SoftDrawTargetImage();
        if (image == nullptr || target == nullptr) {
            return -1;
        }
        BlitSoftImageRotated(target, image, ix, iy, angleF, scaleF, transparent, turn, plane,
                             SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(false);
    // The kernel's own rectangle, margins included, so the pass backs every pixel it writes.
    const Rect dirty = RotatedDrawRectangle(ix, iy, source.width, source.height, angleF, scaleF);
    if (IsEmptyRect(dirty)) {
        return 0;  // a scale the kernel refuses draws nothing on either road
    }
    // The whole piece is offered as the source, since a turned draw can read any of its pixels.
    const Rect whole{0, 0, source.width, source.height};
    if (LockSoftDrawTargets(&source, 0, &whole, dirty, 0, nullptr, nullptr) < 0) {
        return -1;
    }
    SoftDrawPass& pass = TheSoftDrawPass();
    BlitSoftImageRotated(pass.targetImage, pass.sourceImage, ix, iy, angleF, scaleF, transparent, turn, plane,
                         PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}

int RenderFrameSoft(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    const DrawState* state = LinkedDrawState();
    // Without a draw state the lines get a blend parameter of 255.
    const std::int32_t param = state != nullptr ? state->blendParam : 255;
    const auto c = static_cast<std::int32_t>(colour);
    const std::int32_t right = ToInt32(std::int64_t{x2} - 1), bottom = ToInt32(std::int64_t{y2} - 1);
    // Clockwise along the inner edge; each line stops before the next one's start.
    const SoftLineRecord lines[4] = {{x1, y1, right, y1, c, param},
                                     {right, y1, right, bottom, c, param},
                                     {right, bottom, x1, bottom, c, param},
                                     {x1, bottom, x1, y1, c, param}};
    // All four edges go to RenderLinesDD in one call. This front end makes no refusal check of its
    // own.
    return RenderLinesDD(lines, 4);
}

int RenderFilledBoxSoft(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    if (SoftDrawRefused()) {
        return -1;
    }
    const DrawState& state = *LinkedDrawState();
    const Rect box{x1, y1, x2, y2};
    if (SoftwareDrawRoad()) {
        MEMIMG* target = SoftDrawTargetImage();
        if (target == nullptr) {
            return -1;
        }
        FillSoftRect(target, &box, colour, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(false);
    // colourOnly 1 and the address of the local colour let the pass rewrite the colour in the
    // standard layout before FillSoftRect reads it. The caller's value is a copy and is never
    // changed.
    if (LockSoftDrawTargets(nullptr, 0, nullptr, box, 1, &colour, nullptr) < 0) {
        return -1;
    }
    FillSoftRect(TheSoftDrawPass().targetImage, &box, colour, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}

int RenderLineSoft(int x1, int y1, int x2, int y2, std::uint32_t colour)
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
        RasterSoftLine(target, x1, y1, x2, y2, colour, SoftDrawInputsFromState(state));
        return 0;
    }
    FinishDirect3DBeforeDraw(false);
    // The end point is exclusive, so a zero-length line draws nothing. It returns before any lock
    // is taken.
    if (x1 == x2 && y1 == y2) {
        return 0;
    }
    // Covers both end points, one past the larger coordinate, with saturation. For example, (5,8)
    // to (2,3) locks {2, 3, 6, 9}.
    const Rect dirty{std::min(x1, x2), std::min(y1, y2), ToInt32(std::int64_t{std::max(x1, x2)} + 1),
                     ToInt32(std::int64_t{std::max(y1, y2)} + 1)};
    if (LockSoftDrawTargets(nullptr, 0, nullptr, dirty, 1, &colour, nullptr) < 0) {
        return -1;
    }
    RasterSoftLine(TheSoftDrawPass().targetImage, x1, y1, x2, y2, colour, PassDrawInputs(state));
    UnlockSoftDrawTargets();
    return 0;
}
