// The entry of the vertex-array triangle rasteriser and its depth clip. The clip runs in 32-bit
// floats as written; this file is built without contracting multiply-adds.
#include "media/core/number_utils.h"
#include "media/render/vertex_triangle.h"

namespace {

// A polygon corner during the clip, with the mark of a corner made by the far cut.
struct ClipVertex {
    SoftPolyVertex v;
    bool farMade;
};

// Pieces of a piece are clipped again only this many times; a corner the far cut made already
// counts as inside, so only rounding of the other corners can ask for more.
constexpr int kClipLevels = 4;

struct TriangleCall {
    MEMIMG* target;
    MEMIMG* depthImage;
    const MEMIMG* source;
    std::int32_t transparent;
    const MEMIMG* blendImage;
    const SoftDrawInputs& inputs;
};

void DrawTriangle(const TriangleCall& call, const ClipVertex* corners, std::int32_t depthWrite,
                  std::int32_t pieceDepthWrite, std::int32_t vertexColour, std::int32_t depthClip,
                  int level);

std::uint8_t MixByte(std::uint8_t s, std::uint8_t e, std::int32_t t8)
{
    return static_cast<std::uint8_t>((s * 256 + (e - s) * t8) >> 8);
}

// The corner where the edge from the outside end s to the inside end e meets the plane.
ClipVertex Intersect(const ClipVertex& s, const ClipVertex& e, bool farPlane)
{
    ClipVertex out{};
    float t;
    if (farPlane) {
        const float zs = s.v.z / s.v.rhw, ze = e.v.z / e.v.rhw;
        t = (1.0f - zs) / (ze - zs);
    } else {
        t = (-1.0f / (e.v.z - s.v.z)) * s.v.z;
    }
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    out.v.x = lerp(s.v.x, e.v.x);
    out.v.y = lerp(s.v.y, e.v.y);
    out.v.z = farPlane ? lerp(s.v.z, e.v.z) : 0.0f;
    out.v.rhw = lerp(s.v.rhw, e.v.rhw);   // w while clipping
    out.v.u = lerp(s.v.u, e.v.u);
    out.v.v = lerp(s.v.v, e.v.v);
    const std::int32_t t8 = FloatToIntTrunc(t * 255.0f) & 0xFF;
    for (int k = 0; k < 4; ++k) out.v.colour[k] = MixByte(s.v.colour[k], e.v.colour[k], t8);
    out.farMade = farPlane || (s.farMade && e.farMade);
    return out;
}

int ClipPass(const ClipVertex* in, int n, ClipVertex* out, bool farPlane)
{
    auto outside = [farPlane](const ClipVertex& c) {
        return farPlane ? c.v.z > c.v.rhw : c.v.z < 0.0f;
    };
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        const bool aOut = outside(a), bOut = outside(b);
        if (aOut && bOut) continue;
        if (!aOut) {
            out[count++] = a;
            if (bOut) out[count++] = Intersect(b, a, farPlane);
        } else {
            out[count++] = Intersect(a, b, farPlane);
        }
    }
    return count;
}

// Cuts the triangle to depth 0..1 and draws the pieces; false when nothing is outside, so the
// caller goes on with the set-up.
bool ClipAndDraw(const TriangleCall& call, const ClipVertex* corners, std::int32_t pieceDepthWrite,
                 int level)
{
    int outsideCount = 0;
    for (int i = 0; i < 3; ++i) {
        const float z = corners[i].v.z;
        if (!corners[i].farMade && (z < 0.0f || z > 1.0f)) ++outsideCount;
    }
    if (outsideCount == 0) return false;
    if (outsideCount == 3) return true;

    ClipVertex first[7], second[7];
    for (int i = 0; i < 3; ++i) {
        first[i] = corners[i];
        const float w = 1.0f / first[i].v.rhw;
        first[i].v.rhw = w;
        first[i].v.x *= w;
        first[i].v.y *= w;
        first[i].v.z *= w;
    }
    const int afterFar = ClipPass(first, 3, second, true);
    const int n = ClipPass(second, afterFar, first, false);
    if (n < 3) return true;
    for (int i = 0; i < n; ++i) {
        const float rhw = 1.0f / first[i].v.rhw;
        first[i].v.rhw = rhw;
        first[i].v.x *= rhw;
        first[i].v.y *= rhw;
        first[i].v.z *= rhw;
    }
    DrawTriangle(call, &first[0], pieceDepthWrite, 0, 1, 1, level + 1);
    for (int k = 3; k < n; ++k) {
        const ClipVertex piece[3] = {first[k], first[0], first[k - 1]};
        DrawTriangle(call, piece, pieceDepthWrite, 0, 1, 1, level + 1);
    }
    return true;
}

void DrawTriangle(const TriangleCall& call, const ClipVertex* corners, std::int32_t depthWrite,
                  std::int32_t pieceDepthWrite, std::int32_t vertexColour, std::int32_t depthClip,
                  int level)
{
    if (depthClip == 1 && level < kClipLevels && ClipAndDraw(call, corners, pieceDepthWrite, level)) return;
    const SoftPolyVertex v[3] = {corners[0].v, corners[1].v, corners[2].v};
    thread_local SoftTriangleSetup setup;
    if (!SetupSoftVertexTriangle(call.target, call.depthImage, call.source, v, call.transparent,
                                 call.blendImage, depthWrite, vertexColour, call.inputs, &setup))
        return;
    RunSoftSpanLoop(setup);
}

} // namespace

void RasterSoftVertexTriangle(MEMIMG* target, MEMIMG* depthImage, const MEMIMG* source,
                              const SoftPolyVertex* vertices, std::int32_t transparent,
                              const MEMIMG* blendImage, std::int32_t depthWrite,
                              std::int32_t pieceDepthWrite, std::int32_t vertexColour,
                              std::int32_t depthClip, const SoftDrawInputs& inputs)
{
    if (vertices == nullptr) return;
    const TriangleCall call{target, depthImage, source, transparent, blendImage, inputs};
    const ClipVertex corners[3] = {{vertices[0], false}, {vertices[1], false}, {vertices[2], false}};
    DrawTriangle(call, corners, depthWrite, pieceDepthWrite, vertexColour, depthClip, 0);
}
