// The plain blit kernel: clipping, the choice of walk and form, and the generated loops of
// the general and whole-image walks.
#include "media/render/blit_kernel.h"

#include "media/render/blit_loops.h"
#include "media/render/blit_setup.h"

namespace {

// The special forms of the general walk, by parameter and packed-byte flag.
BlitForm GeneralForm(int layout, const BlitChoice& c, bool plane, int packedBytes)
{
    // A blend-graphic plane, a bright colour or a per-pixel alpha source always gets the plain
    // form.
    if (plane || c.bright || c.source == BlitSource::kAlpha) return BlitForm::kPlain;
    if (c.mode == 1) {
        // Mode 1 at parameter 128 takes the halving form; at any other parameter, layout 0 takes
        // the mix form and layout 1 the plain one.
        if (c.param == 128) return BlitForm::kHalve;
        return layout == 0 ? BlitForm::kMix : BlitForm::kPlain;
    }
    // Modes 2 and 3 at parameter 255 skip scaling; layout 1 with packed-byte loops on takes the
    // byte variant of that form.
    if ((c.mode == 2 || c.mode == 3) && c.param == 255) {
        return layout == 1 && packedBytes == 1 ? BlitForm::kUnscaledBytes : BlitForm::kUnscaled;
    }
    return BlitForm::kPlain;
}

} // namespace

void BlitSoftImage(MEMIMG* target, const MEMIMG* source, std::int32_t x, std::int32_t y,
                   std::int32_t transparent, const MEMIMG* plane, const SoftDrawInputs& inputs)
{
    if (!CanBlitImages(target, source)) return;
    if (plane != nullptr && !PlaneCoversSource(plane, source)) return;

    // The rectangle is worked out in 64 bits, so x plus the width cannot overflow. For x = -10, y
    // = 0 and an area starting at 0, the left edge clips to 0, sx = 10, and w is the width minus
    // 10.
    const WideRect area = DrawAreaInside(inputs.drawArea, target->width, target->height);
    const WideRect clipped = ClampRectToArea(
        {x, y, std::int64_t{x} + source->width, std::int64_t{y} + source->height}, area);
    const std::int64_t w = clipped.right - clipped.left;
    const std::int64_t h = clipped.bottom - clipped.top;
    if (w <= 0 || h <= 0) return;
    const std::int64_t sx = clipped.left - x;
    const std::int64_t sy = clipped.top - y;

    BlitChoice choice;
    if (!ChooseBlit(inputs, source, &choice)) return;

    const int layout = source->layout;
    // The run-length walk covers whole rows of the whole image, so it is taken only when nothing
    // is clipped and transparent is exactly 1.
    const bool wholeImage = transparent == 1 && source->wholeImageFlag == 1 &&
                            source->runLengthPlane != nullptr && w == source->width &&
                            h == source->height;
    BlitLoop loop;
    if (wholeImage) {
        loop = blit_loops::FindLoop<BlitWalk::kWholeImage>(layout, choice.source, choice.mode,
                                                           plane != nullptr, choice.bright, true,
                                                           BlitForm::kPlain);
    } else {
        loop = blit_loops::FindLoop<BlitWalk::kGeneral>(
            layout, choice.source, choice.mode, plane != nullptr, choice.bright, transparent != 0,
            GeneralForm(layout, choice, plane != nullptr, inputs.packedByteLoops));
    }
    // When no loop exists for this combination, nothing is drawn.
    if (loop == nullptr) return;

    BlitJob job{};
    job.target = MemImgPixelAddress(*target, clipped.left, clipped.top);
    job.targetPitch = target->pitch;
    // The source is moved to the first visible pixel (sx, sy). The plane is read one byte per
    // pixel at the same offset.
    job.source = PixelAddress(source->pixels, source->pitch, sx, sy, BlitSourceBytes(source));
    job.sourcePitch = source->pitch;
    if (plane != nullptr) {
        job.plane = PixelAddress(plane->pixels, plane->pitch, sx, sy, 1);
        job.planePitch = plane->pitch;
    }
    job.width = static_cast<std::int32_t>(w);
    job.height = static_cast<std::int32_t>(h);
    job.key = source->transparentColour;
    job.palette = source->palette;
    if (wholeImage) {
        job.runs = source->runLengthPlane;
        // The run plane spans width + 5 entries per row. For a 100 by 10 image that is 1050
        // entries.
        job.runsEnd = source->runLengthPlane + (std::int64_t{source->width} + 5) * source->height;
    }
    job.blend = MakeBlendContext(inputs, choice);
    loop(job);
}
