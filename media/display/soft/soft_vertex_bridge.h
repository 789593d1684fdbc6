// Hands the display's vertex arrays (28-byte records, three per triangle) to the vertex-array
// triangle kernel. The software road's deformed draw calls it; it keeps the kernel's own vertex
// type out of the files that see the graphics records.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

// What every triangle of one vertex-array draw is drawn with.
struct SoftVertexDraw {
    MEMIMG* target = nullptr;
    MEMIMG* depthImage = nullptr;
    const MEMIMG* source = nullptr;
    const MEMIMG* blendImage = nullptr;
    std::int32_t transparent = 0;
    std::int32_t depthWrite = 0;
    std::int32_t pieceDepthWrite = 0;
    std::int32_t vertexColour = 0;
    std::int32_t depthClip = 0;
};

// Draws `triangleCount` triangles from `vertices`, three 28-byte records each, one after the
// other. A null array or a count below 1 draws nothing.
void DrawSoftVertexTriangles(const SoftVertexDraw& draw, const void* vertices, int triangleCount,
                             const SoftDrawInputs& inputs);
