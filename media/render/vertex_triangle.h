// The vertex-array triangle rasteriser: one triangle of three 28-byte vertices (position,
// depth, rhw, four colour bytes, texture coordinates) onto a software image, perspective
// textured, depth tested and optionally clipped to depth 0..1. The display back end's
// deformed-graphic draw calls it once per triangle; the tests reach the set-up and the span
// loops through the declarations below.
#pragma once

#include <cstdint>
#include <vector>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

struct SoftPolyVertex {
    float x, y, z, rhw;
    std::uint8_t colour[4];   // c0 (blue), c1 (green), c2 (red), c3 (vertex alpha)
    float u, v;
};
static_assert(sizeof(SoftPolyVertex) == 28);

// Draws the triangle `vertices` into `target`. depthImage (16-bit depths, the target's size) is
// tested per pixel and written when depthWrite is set; a null source draws a white 8x8 texture;
// transparent skips keyed texels; blendImage weights texels by the mask factor of its byte at
// the texel; vertexColour picks the loops that modulate by the vertex colours and blend by the
// vertex alpha (else the draw state's bright colour and parameter apply); depthClip exactly 1
// first cuts the triangle to depth 0..1 and draws the pieces with pieceDepthWrite. Nothing is
// reported; what cannot be drawn is left undrawn.
void RasterSoftVertexTriangle(MEMIMG* target, MEMIMG* depthImage, const MEMIMG* source,
                              const SoftPolyVertex* vertices, std::int32_t transparent,
                              const MEMIMG* blendImage, std::int32_t depthWrite,
                              std::int32_t pieceDepthWrite, std::int32_t vertexColour,
                              std::int32_t depthClip, const SoftDrawInputs& inputs);

// One row of a triangle's spans, already clipped to the draw area.
struct SoftSpanRow {
    std::int32_t first;
    std::int32_t count;
};

// A plane in fixed point: value at x = 0 and the centre of the first row, steps per pixel and
// per row.
struct SoftPlane {
    std::int32_t row = 0, dx = 0, dy = 0;
};

// Everything the span loops read for one triangle.
struct SoftTriangleSetup {
    std::vector<SoftSpanRow> spans;   // one per row from firstRow
    std::int32_t firstRow = 0;
    SoftPlane rhw, u, v, z, colour[4];   // 26, 26, 26, 24 and 14 fraction bits
    MEMIMG* target = nullptr;
    MEMIMG* depth = nullptr;
    const MEMIMG* texture = nullptr;
    const MEMIMG* blend = nullptr;
    std::int32_t transparent = 0;
    std::int32_t depthWrite = 0;
    std::int32_t vertexColour = 0;
    std::int32_t mode = 0;
    std::uint32_t param = 0;
    std::uint32_t bright = 0xFFFFFF;
};

// The set-up of a triangle that needs no depth clip: image checks, the white texture for a null
// source, rejections, planes, spans. False when nothing is to be drawn.
bool SetupSoftVertexTriangle(MEMIMG* target, MEMIMG* depthImage, const MEMIMG* source,
                             const SoftPolyVertex* vertices, std::int32_t transparent,
                             const MEMIMG* blendImage, std::int32_t depthWrite,
                             std::int32_t vertexColour, const SoftDrawInputs& inputs,
                             SoftTriangleSetup* setup);

// Picks the span loop of a set-up triangle once and runs it over every row.
void RunSoftSpanLoop(const SoftTriangleSetup& setup);

// The white 8x8 texture of an untextured triangle, one per layout (0 or 1; null otherwise).
const MEMIMG* WhiteSoftTexture(std::int32_t layout);
