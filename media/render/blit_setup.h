// The set-up that the plain and scaled blit kernels share: checks of the images, the blend
// choice read once from the draw inputs, the table rows of one call, and the loop lookup.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_blend.h"
#include "media/render/soft_draw_inputs.h"

// The blend of one call after the parameter rules: mode 1 at 255 becomes mode 0.
struct BlitChoice {
    int mode;
    BlitSource source;
    bool bright;
    std::uint32_t param;
};

// True when source and target can be drawn one onto the other: both set up with pixels, the
// same layout 0 or 1, and a target without palette or per-pixel alpha.
bool CanBlitImages(const MEMIMG* target, const MEMIMG* source);

// True when the blend-graphic plane (one byte per source pixel) covers the source.
bool PlaneCoversSource(const MEMIMG* plane, const MEMIMG* source);

// The blend of a call; false when it draws nothing (mode above 4; alpha and add at parameter
// 0; subtract at parameter 0 unless the source has a palette, which is drawn with a zero source).
bool ChooseBlit(const SoftDrawInputs& inputs, const MEMIMG* source, BlitChoice* choice);

// The table rows of one call.
BlendContext MakeBlendContext(const SoftDrawInputs& inputs, const BlitChoice& choice);

// Bytes per pixel of a source: 1 with a palette, 4 with alpha or in layout 1, else 2.
int BlitSourceBytes(const MEMIMG* source);
