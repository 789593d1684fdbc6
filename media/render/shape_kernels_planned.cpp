// Placeholders until the flat-colour and rotated kernels are written: they draw nothing.
#include "media/render/rotated_blit.h"
#include "media/render/shape_kernels.h"

void FillSoftRect(MEMIMG*, const Rect*, std::uint32_t, const SoftDrawInputs&) {}

void FillSoftRectCoords(MEMIMG*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
                        const SoftDrawInputs&)
{
}

void RasterSoftLine(MEMIMG*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
                    const SoftDrawInputs&)
{
}

void RasterSoftLineList(MEMIMG*, const SoftLineRecord*, std::int32_t, const SoftDrawInputs&) {}

void BlitSoftImageRotated(MEMIMG*, const MEMIMG*, std::int32_t, std::int32_t, float, float, std::int32_t,
                          std::int32_t, const MEMIMG*, const SoftDrawInputs&)
{
}
