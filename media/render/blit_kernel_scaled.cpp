// The scaled blit kernel: normalising and clipping the rectangle, the 16.16 stepping set-up
// and the generated loops of the scaled walk.
#include "media/render/blit_kernel_scaled.h"

#include <utility>

#include "media/render/blit_kernel.h"
#include "media/render/blit_loops.h"
#include "media/render/blit_setup.h"

void BlitSoftImageScaled(MEMIMG* target, const MEMIMG* source, const Rect* destination,
                         std::int32_t transparent, const MEMIMG* plane,
                         const SoftDrawInputs& inputs)
{
    // Swapped edges mean a mirrored draw. For left 50 and right 10, the edges become 10 and 50,
    // xDirection becomes -1 and w is 40.
    if (destination == nullptr) return;
    std::int64_t left = destination->left, right = destination->right;
    std::int64_t top = destination->top, bottom = destination->bottom;
    int xDirection = 1, yDirection = 1;
    if (left > right) {
        std::swap(left, right);
        xDirection = -1;
    }
    if (top > bottom) {
        std::swap(top, bottom);
        yDirection = -1;
    }
    const std::int64_t w = right - left, h = bottom - top;
    // An empty rectangle returns before the images are checked.
    if (w == 0 || h == 0) return;
    if (!CanBlitImages(target, source)) return;
    // At the source's own size and unmirrored, the plain kernel does the work, with its own plane
    // check and clipping.
    if (w == source->width && h == source->height && xDirection == 1 && yDirection == 1) {
        BlitSoftImage(target, source, static_cast<std::int32_t>(left),
                      static_cast<std::int32_t>(top), transparent, plane, inputs);
        return;
    }
    if (plane != nullptr && !PlaneCoversSource(plane, source)) return;

    // 16.16 destination pixels per source pixel; at least 1, as a source side is below 65536.
    const std::int64_t ratioX = (w << 16) / source->width;
    // For w = 200 and a source width of 100, ratioX is 131072, that is 2.0.
    const std::int64_t ratioY = (h << 16) / source->height;

    const WideRect area = DrawAreaInside(inputs.drawArea, target->width, target->height);
    const WideRect clipped = ClampRectToArea({left, top, right, bottom}, area);
    const std::int64_t columns = clipped.right - clipped.left;
    const std::int64_t rows = clipped.bottom - clipped.top;
    if (columns <= 0 || rows <= 0) return;

    BlitChoice choice;
    if (!ChooseBlit(inputs, source, &choice)) return;
    // The byte form is used only for mode 3 at parameter 255 in layout 1 with packed-byte loops,
    // and only with no plane, no bright colour and no alpha source.
    const bool unmodified = plane == nullptr && !choice.bright && choice.source != BlitSource::kAlpha;
    const BlitForm form = unmodified && choice.mode == 3 && choice.param == 255 &&
                                  source->layout == 1 && inputs.packedByteLoops == 1
                              ? BlitForm::kUnscaledBytes
                              : BlitForm::kPlain;
    const BlitLoop loop = blit_loops::FindLoop<BlitWalk::kScaled>(
        source->layout, choice.source, choice.mode, plane != nullptr, choice.bright,
        transparent != 0, form);
    // When no loop exists for this combination, nothing is drawn.
    if (loop == nullptr) return;

    // A clipped draw starts exactly where the unclipped stepping is at the first visible pixel.
    const std::int64_t u = (clipped.left - left) << 16;
    const std::int64_t v = (clipped.top - top) << 16;
    // These are the source column and row under the first visible pixel. With 30 pixels clipped at
    // ratioX 131072, u is 1966080 and the column is 15.
    const std::int64_t column = u / ratioX;
    const std::int64_t row = v / ratioY;

    BlitJob job{};
    job.target = MemImgPixelAddress(*target, clipped.left, clipped.top);
    job.targetPitch = target->pitch;
    // The source and plane start at their first pixel; the loop finds its place from column0, row0
    // and the steps.
    job.source = source->pixels;
    job.sourcePitch = source->pitch;
    if (plane != nullptr) {
        job.plane = plane->pixels;
        job.planePitch = plane->pitch;
    }
    job.width = static_cast<std::int32_t>(columns);
    job.height = static_cast<std::int32_t>(rows);
    job.key = source->transparentColour;
    job.palette = source->palette;
    // A mirrored draw counts from the far edge. For width 100 and column 15 it starts at 84 and
    // steps by -1.
    job.column0 = xDirection < 0 ? source->width - 1 - column : column;
    job.row0 = yDirection < 0 ? source->height - 1 - row : row;
    job.columnStep = xDirection;
    job.rowStep = yDirection;
    job.ratioX = ratioX;
    job.ratioY = ratioY;
    // This is what remains, in 16.16, of the span the first visible pixel falls in. With nothing
    // clipped u % ratioX is 0, so the whole ratio remains. With 31 pixels clipped at 131072 the
    // remainder is 65536, so 65536 remains.
    job.firstColumnError = ratioX - u % ratioX;
    job.firstRowError = ratioY - v % ratioY;
    job.blend = MakeBlendContext(inputs, choice);
    loop(job);
}
