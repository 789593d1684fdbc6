// The blend lookup tables: every entry is a truncated quotient computed on its own.
#include "media/render/blend_tables.h"

#include <algorithm>

alignas(64) std::int32_t ProductTable[256][256];
alignas(64) std::int32_t WeightedDiffTable[256][512];
alignas(64) std::uint8_t SixBitMixTable[64][64 * 64];
alignas(64) std::uint8_t MaskFactorTable[256];

void BuildBlendLookupTables()
{
    for (int p = 0; p < 256; ++p) {
        for (int d = -255; d <= 255; ++d) WeightedDiffTable[p][255 + d] = d * p / 255;
    }
    for (int r = 0; r < 256; ++r) {
        for (int j = 0; j < 256; ++j) ProductTable[r][j] = j * r / 255;
    }
    for (int o = 0; o < 64; ++o) {
        for (int s = 0; s < 64; ++s) {
            for (int d = 0; d < 64; ++d)
                SixBitMixTable[o][s * 64 + d] = static_cast<std::uint8_t>((s * o + d * (63 - o)) / 63);
        }
    }
}

int BuildMaskFactorTable(const GraphicRecord*, int parameter, int range)
{
    // Held to 0..255 here too: a range of -1 would divide by zero.
    parameter = std::clamp(parameter, 0, 255);
    range = std::clamp(range, 0, 255);
    const int n = range + 1;
    const int q = 65536 / n;
    const int base = 256 - (q + 256) * parameter / 256;
    for (int i = 0; i < 256; ++i)
        MaskFactorTable[i] = static_cast<std::uint8_t>(std::clamp(256 * i / n + base, 0, 255));
    return 0;
}
