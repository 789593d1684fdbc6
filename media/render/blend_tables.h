// The blend lookup tables of the software kernels: products, weighted differences and 6-bit
// mixes (fixed, built once at graphics start) and the blend-graphic mask factors (rebuilt
// whenever the blend graphic or its parameters are set). Read by every blending kernel.
#pragma once

#include <cstdint>

struct GraphicRecord;

// ProductTable[r][j] = floor(j * r / 255): row r scales an 8-bit value (or a 5- or 6-bit
// field) by r / 255. Rows are 1 KB apart.
extern std::int32_t ProductTable[256][256];

// WeightedDiffTable[p][255 + d] = trunc(d * p / 255) for d in -255..255; entry 511 stays 0.
// Kernels index row p from its centre (WeightedDiffCentre) by a signed difference.
extern std::int32_t WeightedDiffTable[256][512];

// SixBitMixTable[o][s * 64 + d] = floor((s * o + d * (63 - o)) / 63) for 0..63 each.
extern std::uint8_t SixBitMixTable[64][64 * 64];

// MaskFactorTable[i]: the weight 0..255 at which a pixel whose blend-graphic byte is i is
// drawn. All zero until the first BuildMaskFactorTable.
extern std::uint8_t MaskFactorTable[256];

// Fills WeightedDiffTable, ProductTable and SixBitMixTable; the contents never differ, so
// building again changes nothing.
void BuildBlendLookupTables();

// Refills MaskFactorTable for a blend graphic's border parameter and border range (each held
// to 0..255). The record is not read. Returns 0.
int BuildMaskFactorTable(const GraphicRecord* blendGraphic, int parameter, int range);

// The centre of row p of WeightedDiffTable, indexed by a difference -255..255.
inline const std::int32_t* WeightedDiffCentre(int p)
{
    return &WeightedDiffTable[p][255];
}
