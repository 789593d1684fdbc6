// The recorder of the Direct3D stand-in: every device call with its arguments and, for draws,
// the vertex and index bytes as they were sent. Tests switch it on and read it back; the
// program leaves it off, so nothing is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gl3d/d3d_types.h"

namespace platform::gl3d {

enum class CallOp : std::uint32_t {
    kSetRenderState,         // a = state, b = value
    kSetTextureStageState,   // a = stage, b = state, c = value
    kSetTexture,             // a = stage, object = texture surface
    kBeginScene,
    kEndScene,
    kDrawPrimitive,          // a = type, b = vertex format, c = vertex count; vertices
    kDrawIndexedPrimitive,   // a = type, b = vertex format, c = vertex count, d = index count
    kSetViewport,            // viewport
    kSetRenderTarget,        // object = surface
    kSetTransform,           // a = kind, matrix
    kClear,                  // a = flags, b = colour, c = rectangle count; rects
    kLoad,                   // object = destination, source = source surface
};

struct CallRecord {
    CallOp op{};
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    const void* object = nullptr;
    const void* source = nullptr;
    float z = 0.0f;
    Viewport viewport;
    float matrix[16] = {};
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<ClearRect> rects;
};

class CallRecorder {
public:
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    void Add(CallRecord record)
    {
        if (enabled_) {
            calls_.push_back(std::move(record));
        }
    }
    const std::vector<CallRecord>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    std::size_t Count(CallOp op) const;
    // The render states sent, in order, as (state, value) pairs.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> RenderStates() const;
    // The draws only, in order.
    std::vector<const CallRecord*> Draws() const;

private:
    bool enabled_ = false;
    std::vector<CallRecord> calls_;
};

// The one recorder every device of the process writes to.
CallRecorder& TheCallRecorder();

// One vertex field read back from recorded bytes (tests).
float VertexFloat(const CallRecord& draw, std::uint32_t vertex, std::uint32_t byteOffset);
std::uint32_t VertexWord(const CallRecord& draw, std::uint32_t vertex, std::uint32_t byteOffset);

}  // namespace platform::gl3d
