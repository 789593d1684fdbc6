// The display's vertex records copied into the kernel's.
#include "media/display/soft/soft_vertex_bridge.h"

#include <cstring>

#include "media/render/vertex_triangle.h"

void DrawSoftVertexTriangles(const SoftVertexDraw& draw, const void* vertices, int triangleCount,
                             const SoftDrawInputs& inputs)
{
    if (vertices == nullptr || triangleCount < 1) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    for (int i = 0; i < triangleCount; ++i) {
        // The display's TexturedVertex and the kernel's SoftPolyVertex share field order and size:
        // copied, not cast, so neither type is read through the other.
        SoftPolyVertex triangle[3];
        std::memcpy(triangle, bytes + static_cast<std::size_t>(i) * sizeof triangle, sizeof triangle);
        RasterSoftVertexTriangle(draw.target, draw.depthImage, draw.source, triangle, draw.transparent,
                                 draw.blendImage, draw.depthWrite, draw.pieceDepthWrite, draw.vertexColour,
                                 draw.depthClip, inputs);
    }
}
