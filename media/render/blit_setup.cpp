// Shared set-up of the blit kernels: image checks, the blend choice and the table rows.
#include "media/render/blit_setup.h"

#include <algorithm>

#include "media/render/blend_tables.h"

namespace {

// An image counts as drawable only when it is non-null, carries the expected magic value, has a
// pixel buffer and has positive width and height.
bool IsDrawableImage(const MEMIMG* image)
{
    return image != nullptr && image->magic == kMemImgMagic && image->pixels != nullptr &&
           image->width > 0 && image->height > 0;
}

} // namespace

bool CanBlitImages(const MEMIMG* target, const MEMIMG* source)
{
    // Both images must share one layout, and the target may have neither a palette nor an alpha
    // flag; a palette source also needs its palette pointer.
    if (!IsDrawableImage(target) || !IsDrawableImage(source)) return false;
    if (source->layout != target->layout || target->paletteFlag != 0 || target->alphaFlag != 0)
        return false;
    if (source->paletteFlag != 0 && source->palette == nullptr) return false;
    return target->layout == kLayoutRgb565 || target->layout == kLayoutXrgb8888;
}

bool PlaneCoversSource(const MEMIMG* plane, const MEMIMG* source)
{
    // Pitch is compared directly with the source width, so the plane must be at least as wide in
    // those units and at least as tall.
    return IsDrawableImage(plane) && plane->pitch >= source->width &&
           plane->height >= source->height;
}

bool ChooseBlit(const SoftDrawInputs& inputs, const MEMIMG* source, BlitChoice* choice)
{
    const auto mode = static_cast<std::uint32_t>(inputs.blendMode);
    if (mode > 4) return false;
    // Out-of-range params are clamped, so 300 becomes 255 and -5 becomes 0.
    const auto param = static_cast<std::uint32_t>(std::clamp(inputs.blendParam, 0, 255));
    // The palette flag wins over the alpha flag when both are set.
    choice->source = source->paletteFlag ? BlitSource::kPalette
                     : source->alphaFlag ? BlitSource::kAlpha
                                         : BlitSource::kDirect;
    choice->mode = static_cast<int>(mode);
    choice->param = param;
    choice->bright = !IsWhiteBright(inputs.brightColour);
    // Mode 1 at full strength (param 255) is turned into mode 0.
    if (mode == 1 && param == 255) choice->mode = 0;
    // A false return can leave choice partly filled in.
    if (param == 0 && (mode == 1 || mode == 2)) return false;
    if (param == 0 && mode == 3 && choice->source != BlitSource::kPalette) return false;
    return true;
}

BlendContext MakeBlendContext(const SoftDrawInputs& inputs, const BlitChoice& choice)
{
    BlendContext x{};
    const std::uint32_t b = inputs.brightColour;
    // Each colour byte picks its own row, so 0x00FF8040 picks rows 0x40, 0x80 and 0xFF.
    x.brightRow[0] = ProductTable[b & 0xFF];
    x.brightRow[1] = ProductTable[(b >> 8) & 0xFF];
    x.brightRow[2] = ProductTable[(b >> 16) & 0xFF];
    x.scaleRow = ProductTable[choice.param];
    x.diffRow = WeightedDiffCentre(static_cast<int>(choice.param));
    // The mix table is indexed by the top six bits of param, so 255 selects block 63.
    x.mixBlock = SixBitMixTable[choice.param >> 2];
    x.factors = MaskFactorTable;
    x.param = choice.param;
    x.bright = b & 0xFFFFFF;
    return x;
}

int BlitSourceBytes(const MEMIMG* source)
{
    // The byte count depends on the layout and on both the palette and alpha flags.
    return MemImgBytesPerPixel(source->layout, source->paletteFlag, source->alphaFlag);
}
