// The recorder of the Direct3D stand-in, and the vertex sizes the draws are copied by.
#include "platform/gl3d/call_recorder.h"

#include <cstring>

namespace platform::gl3d {

// The strides follow the vertex layouts. A colour vertex is four position floats and one diffuse
// word (16 + 4 = 20 bytes). A textured vertex adds one pair of texture floats (28). A blend vertex
// adds a specular word and two coordinate pairs (40). Any other format gives 0, and the device
// treats 0 as a layout it cannot copy and rejects the draw.
std::uint32_t VertexStride(std::uint32_t fvf)
{
    switch (fvf) {
    case kFvfColourVertex:
        return 20;
    case kFvfTexturedVertex:
        return 28;
    case kFvfBlendVertex:
        return 40;
    default:
        return 0;
    }
}

// Only whole primitives count and leftover vertices are dropped. For example, 7 vertices make 2
// triangles in a list and 5 in a strip or fan. A result of 0 makes the device refuse the draw.
std::uint32_t PrimitiveCount(std::uint32_t type, std::uint32_t vertexCount)
{
    switch (type) {
    case kPrimPointList:
        return vertexCount;
    case kPrimLineList:
        return vertexCount / 2;
    case kPrimLineStrip:
        // The guard keeps the unsigned subtraction from wrapping when the strip has fewer than two
        // vertices.
        return vertexCount >= 2 ? vertexCount - 1 : 0;
    case kPrimTriangleList:
        return vertexCount / 3;
    case kPrimTriangleStrip:
    case kPrimTriangleFan:
        return vertexCount >= 3 ? vertexCount - 2 : 0;
    default:
        return 0;
    }
}

std::size_t CallRecorder::Count(CallOp op) const
{
    std::size_t count = 0;
    for (const CallRecord& call : calls_) {
        count += call.op == op ? 1 : 0;
    }
    return count;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> CallRecorder::RenderStates() const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> states;
    for (const CallRecord& call : calls_) {
        if (call.op == CallOp::kSetRenderState) {
            states.emplace_back(call.a, call.b);
        }
    }
    return states;
}

// The pointers point into calls_, so they are valid only until the next Add or Clear, because
// push_back may move the vector.
std::vector<const CallRecord*> CallRecorder::Draws() const
{
    std::vector<const CallRecord*> draws;
    for (const CallRecord& call : calls_) {
        if (call.op == CallOp::kDrawPrimitive || call.op == CallOp::kDrawIndexedPrimitive) {
            draws.push_back(&call);
        }
    }
    return draws;
}

CallRecorder& TheCallRecorder()
{
    // A function-local static is made on its first use and shared by every device in the process.
    static CallRecorder recorder;
    return recorder;
}

float VertexFloat(const CallRecord& draw, std::uint32_t vertex, std::uint32_t byteOffset)
{
    // The offset uses the stride of the draw's recorded format in b. Vertex 2 of a textured draw
    // at byte 16 reads from 2 * 28 + 16 = 72. A read past the copied bytes gives 0 instead of
    // touching memory, and that includes a draw that was recorded while copying was off, whose
    // vertex bytes are empty.
    const std::size_t at = static_cast<std::size_t>(vertex) * VertexStride(draw.b) + byteOffset;
    float value = 0.0f;
    if (at + 4 <= draw.vertices.size()) {
        std::memcpy(&value, draw.vertices.data() + at, 4);
    }
    return value;
}

// This works like VertexFloat but returns the raw 32 bits, for packed colour words.
std::uint32_t VertexWord(const CallRecord& draw, std::uint32_t vertex, std::uint32_t byteOffset)
{
    const std::size_t at = static_cast<std::size_t>(vertex) * VertexStride(draw.b) + byteOffset;
    std::uint32_t value = 0;
    if (at + 4 <= draw.vertices.size()) {
        std::memcpy(&value, draw.vertices.data() + at, 4);
    }
    return value;
}

}  // namespace platform::gl3d
