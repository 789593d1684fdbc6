// Placeholder until the rotated kernel is written: it draws nothing.
#include "media/render/rotated_blit.h"

void BlitSoftImageRotated(MEMIMG*, const MEMIMG*, std::int32_t, std::int32_t, float, float, std::int32_t,
                          std::int32_t, const MEMIMG*, const SoftDrawInputs&)
{
}
