// The GL renderer of the Direct3D stand-in's devices.
#include "platform/gl3d/gl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/gl_programs.h"
#include "platform/gl3d/gl_sent_state.h"
#include "platform/gl3d/gl_twins.h"

namespace platform::gl3d {
namespace {

// A buffer the draws stream their vertices or indices through: each draw's bytes go after the
// last draw's, and when the buffer is full its storage is renewed (the old storage stays with
// the draws still reading it) and writing starts over at the front.
struct StreamBuffer {
    GLuint name = 0;
    GLsizeiptr size = 0;
    GLsizeiptr used = 0;
};

// The vertex array of one vertex format, reading the vertex stream from its start.
struct FormatArray {
    std::uint32_t fvf = 0;
    GLuint vertexArray = 0;
};

// What every device on one context shares: the vertex arrays and the streams. When the current
// context is not the one they were made on, everything made on the old one is forgotten.
struct SharedObjects {
    void* context = nullptr;
    StreamBuffer vertices;
    StreamBuffer indices;
    std::vector<FormatArray> formats;
};

constexpr GLsizeiptr kVertexStreamBytes = GLsizeiptr{1} << 20;
constexpr GLsizeiptr kIndexStreamBytes = GLsizeiptr{1} << 18;

SharedObjects& Shared()
{
    static SharedObjects shared;
    return shared;
}

const GLFunctions* Ready()
{
    const GLFunctions* gl = LoadGLFunctions();
    if (gl == nullptr) {
        return nullptr;
    }
    SharedObjects& shared = Shared();
    void* context = SDL_GL_GetCurrentContext();
    if (context != shared.context) {
        ForgetAllTwins();
        ForgetAllPrograms();
        ForgetSentState();
        shared = SharedObjects{};
        shared.context = context;
        gl->GenBuffers(1, &shared.vertices.name);
        gl->GenBuffers(1, &shared.indices.name);
        gl->ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
    return gl;
}

// Writes `bytes` of `data` into the stream bound at `target`, at a multiple of `align`;
// answers where they went.
GLintptr Stream(const GLFunctions& gl, GLenum target, StreamBuffer& stream, const void* data, GLsizeiptr bytes,
                GLsizeiptr align, GLsizeiptr initialSize)
{
    GLsizeiptr at = (stream.used + align - 1) / align * align;
    if (stream.size == 0 || at > stream.size - bytes) {
        GLsizeiptr size = std::max(stream.size, initialSize);
        while (size < bytes) {
            size *= 2;
        }
        gl.BufferData(target, size, nullptr, GL_STREAM_DRAW);
        stream.size = size;
        at = 0;
    }
    gl.BufferSubData(target, at, bytes, data);
    stream.used = at + bytes;
    return at;
}

// The vertex array of a format, made on first use with the vertex stream and the index stream
// bound, so a draw only binds it.
GLuint FormatVertexArray(const GLFunctions& gl, SharedObjects& shared, std::uint32_t fvf)
{
    for (const FormatArray& format : shared.formats) {
        if (format.fvf == fvf) {
            return format.vertexArray;
        }
    }
    SentState& sent = TheSentState();
    FormatArray format;
    format.fvf = fvf;
    gl.GenVertexArrays(1, &format.vertexArray);
    sent.VertexArray(gl, format.vertexArray);
    sent.ArrayBuffer(gl, shared.vertices.name);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shared.indices.name);
    const auto stride = static_cast<GLsizei>(VertexStride(fvf));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(1);
    // The diffuse word's bytes are blue, green, red, alpha.
    gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    std::size_t next = 20;
    if ((fvf & kFvfSpecular) != 0) {
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(next));
        next += 4;
    }
    const int coordSets = (fvf & kFvfTex2) != 0 ? 2 : (fvf & kFvfTex1) != 0 ? 1 : 0;
    for (int set = 0; set < coordSets; ++set) {
        gl.EnableVertexAttribArray(3 + set);
        gl.VertexAttribPointer(3 + set, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(next));
        next += 8;
    }
    // With one coordinate set, both stages' sets read it.
    if (coordSets == 1) {
        gl.EnableVertexAttribArray(4);
        gl.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(std::size_t{20}));
    }
    shared.formats.push_back(format);
    return format.vertexArray;
}

GLenum BlendFactor(std::uint32_t factor)
{
    switch (factor) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
        return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
        return GL_DST_COLOR;
    case kBlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum DepthFunc(std::uint32_t func)
{
    static const GLenum funcs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func < 9 ? funcs[func] : GL_ALWAYS;
}

GLenum Primitive(std::uint32_t type)
{
    switch (type) {
    case kPrimPointList:
        return GL_POINTS;
    case kPrimLineList:
        return GL_LINES;
    case kPrimLineStrip:
        return GL_LINE_STRIP;
    case kPrimTriangleList:
        return GL_TRIANGLES;
    case kPrimTriangleStrip:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLE_FAN;
    }
}

GLint Address(std::uint32_t mode)
{
    switch (mode) {
    case kAddressWrap:
        return GL_REPEAT;
    case kAddressMirror:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

// The target's framebuffer bound, drawn over whole, with the device viewport as the scissor.
void BindTarget(const GLFunctions& gl, const DeviceState& state, ddraw::Surface& target)
{
    const GLTwinObjects& twin = TargetTwin(gl, target);
    SentState& sent = TheSentState();
    sent.Framebuffer(gl, twin.framebuffer);
    sent.Viewport(gl, target.Width(), target.Height());
    sent.Scissor(gl, static_cast<GLint>(state.viewport.x), static_cast<GLint>(state.viewport.y),
                 static_cast<GLsizei>(state.viewport.width), static_cast<GLsizei>(state.viewport.height));
}

class GLBackend final : public DeviceBackend {
public:
    void Draw(const DeviceState& state, std::uint32_t type, std::uint32_t fvf, const void* vertices,
              std::uint32_t count, const std::uint16_t* indices, std::uint32_t indexCount) override;
    void Clear(const DeviceState& state, const ClearRect* rects, std::uint32_t rectCount, std::uint32_t flags,
               std::uint32_t colour, float z) override;
    void Load(ddraw::Surface* destination, int x, int y, ddraw::Surface* source, const ddraw::Rect& area) override;
    // Between scenes other users may have the context (the presenter, read-backs).
    void BeginScene(const DeviceState&) override { ForgetSentState(); }
    void EndScene(const DeviceState&) override { ForgetSentState(); }
};

void GLBackend::Draw(const DeviceState& state, std::uint32_t type, std::uint32_t fvf, const void* vertices,
                     std::uint32_t count, const std::uint16_t* indices, std::uint32_t indexCount)
{
    const GLFunctions* gl = Ready();
    if (gl == nullptr || state.renderTarget == nullptr) {
        return;
    }
    ddraw::Surface& target = *state.renderTarget;
    // Textures first: a texture that is newest on the GPU stays there.
    bool keyed[kGLStages] = {};
    GLuint textures[kGLStages] = {};
    for (int s = 0; s < kGLStages; ++s) {
        ddraw::Surface* texture = state.textures[s];
        if (texture != nullptr && texture != &target && state.stageStates[s][kTssColorOp] != kTopDisable) {
            const GLTwinObjects& twin = UploadedTwin(*gl, *texture);
            textures[s] = twin.texture;
            keyed[s] = twin.keyed;
        }
    }
    BindTarget(*gl, state, target);
    // A stage whose texture is not drawn from reads as untextured.
    ProgramKey key = ProgramKeyFor(state, keyed);
    for (int s = 0; s < kGLStages; ++s) {
        if (textures[s] == 0) {
            key.stages[s].textured = 0;
            key.stages[s].keyed = 0;
        }
    }
    ProgramHandles* program = ProgramFor(*gl, key);
    if (program == nullptr) {
        return;
    }
    SentState& sent = TheSentState();
    UniformValues uniforms;
    uniforms.targetSize[0] = static_cast<float>(target.Width());
    uniforms.targetSize[1] = static_cast<float>(target.Height());
    // A line's end points lie on pixel centres, where the rasteriser's diamond rule breaks a tie
    // by direction: a line drawn upward or leftward would lose its first pixel. Moved a
    // sixty-fourth of a pixel off the centre, every line keeps its first pixel and drops its
    // last, whichever way it runs.
    const float shift = type == kPrimLineList || type == kPrimLineStrip ? 0.5f + 1.0f / 64.0f : 0.5f;
    uniforms.centreShift[0] = shift;
    uniforms.centreShift[1] = shift;
    const std::uint32_t factor = state.renderStates[kRsTextureFactor];
    uniforms.factor[0] = static_cast<float>((factor >> 16) & 0xFF) / 255.0f;
    uniforms.factor[1] = static_cast<float>((factor >> 8) & 0xFF) / 255.0f;
    uniforms.factor[2] = static_cast<float>(factor & 0xFF) / 255.0f;
    uniforms.factor[3] = static_cast<float>(factor >> 24) / 255.0f;
    uniforms.alphaRef = static_cast<GLint>(state.renderStates[kRsAlphaRef] & 0xFF);
    SendUniforms(*gl, *program, uniforms);
    for (int s = 0; s < kGLStages; ++s) {
        // A unit the program does not read keeps whatever it holds.
        if (textures[s] == 0) {
            continue;
        }
        const std::uint32_t* stage = state.stageStates[s];
        sent.Texture(*gl, s, textures[s]);
        sent.TextureSampling(*gl, s, textures[s], stage[kTssMagFilter] == kFilterLinear ? GL_LINEAR : GL_NEAREST,
                             stage[kTssMinFilter] == kFilterLinear ? GL_LINEAR : GL_NEAREST,
                             Address(stage[kTssAddress]));
    }

    // Blending, depth and culling.
    // An added draw's colour comes scaled by its alpha from the program (see FragmentSource).
    sent.Blend(*gl, state.renderStates[kRsAlphaBlendEnable] != 0,
               key.addsScaled != 0 ? GL_ONE : BlendFactor(state.renderStates[kRsSrcBlend]),
               BlendFactor(state.renderStates[kRsDestBlend]));
    const bool depth = state.renderStates[kRsZEnable] != 0 && target.ZBuffer() != nullptr;
    sent.DepthTest(*gl, depth, DepthFunc(state.renderStates[kRsZFunc]));
    if (depth) {
        sent.DepthMask(*gl, state.renderStates[kRsZWriteEnable] != 0);
    }
    // Rows keep memory order, so a triangle turning counter-clockwise on the screen turns
    // clockwise in GL's frame.
    const std::uint32_t cull = state.renderStates[kRsCullMode];
    sent.Cull(*gl, cull == kCullCounterClockwise ? GL_BACK : cull == kCullClockwise ? GL_FRONT : 0);

    // The vertices as they came, streamed after the previous draw's; the draw starts at their
    // first vertex.
    SharedObjects& shared = Shared();
    const std::uint32_t stride = VertexStride(fvf);
    sent.VertexArray(*gl, FormatVertexArray(*gl, shared, fvf));
    sent.ArrayBuffer(*gl, shared.vertices.name);
    sent.AbsentAttributes(*gl);
    const GLintptr at = Stream(*gl, GL_ARRAY_BUFFER, shared.vertices, vertices,
                               static_cast<GLsizeiptr>(count) * stride, stride, kVertexStreamBytes);
    const auto first = static_cast<GLint>(at / stride);
    if (indices != nullptr) {
        // The index stream is bound in every format's vertex array.
        const GLintptr from = Stream(*gl, GL_ELEMENT_ARRAY_BUFFER, shared.indices, indices,
                                     static_cast<GLsizeiptr>(indexCount) * 2, 4, kIndexStreamBytes);
        gl->DrawElementsBaseVertex(Primitive(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                                   reinterpret_cast<const void*>(from), first);
    } else {
        gl->DrawArrays(Primitive(type), first, static_cast<GLsizei>(count));
    }
    MarkDrawnOnGpu(target);
}

void GLBackend::Clear(const DeviceState& state, const ClearRect* rects, std::uint32_t rectCount,
                      std::uint32_t flags, std::uint32_t colour, float z)
{
    const GLFunctions* gl = Ready();
    if (gl == nullptr || state.renderTarget == nullptr) {
        return;
    }
    ddraw::Surface& target = *state.renderTarget;
    BindTarget(*gl, state, target);
    SentState& sent = TheSentState();
    GLbitfield mask = 0;
    if ((flags & kClearTarget) != 0) {
        mask |= GL_COLOR_BUFFER_BIT;
        sent.ClearColour(*gl, colour);
    }
    if ((flags & kClearZBuffer) != 0 && target.ZBuffer() != nullptr) {
        mask |= GL_DEPTH_BUFFER_BIT;
        sent.DepthMask(*gl, true);
        sent.ClearDepth(*gl, z);
    }
    if (mask == 0) {
        return;
    }
    const Viewport& vp = state.viewport;
    const ClearRect whole{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.x + vp.width),
                          static_cast<int>(vp.y + vp.height)};
    const std::uint32_t n = rectCount == 0 ? 1 : rectCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ClearRect& r = rectCount == 0 ? whole : rects[i];
        const int x1 = std::max(r.x1, whole.x1);
        const int y1 = std::max(r.y1, whole.y1);
        const int x2 = std::min(r.x2, whole.x2);
        const int y2 = std::min(r.y2, whole.y2);
        if (x1 >= x2 || y1 >= y2) {
            continue;
        }
        sent.Scissor(*gl, x1, y1, x2 - x1, y2 - y1);
        gl->Clear(mask);
    }
    MarkDrawnOnGpu(target);
}

void GLBackend::Load(ddraw::Surface* destination, int x, int y, ddraw::Surface* source, const ddraw::Rect& area)
{
    const GLFunctions* gl = Ready();
    if (gl == nullptr) {
        return;
    }
    const GLTwinObjects& from = TargetTwin(*gl, *source);
    const GLuint read = from.framebuffer;
    const GLTwinObjects& to = TargetTwin(*gl, *destination);
    gl->BindFramebuffer(GL_READ_FRAMEBUFFER, read);
    gl->BindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    gl->Disable(GL_SCISSOR_TEST);
    gl->BlitFramebuffer(area.left, area.top, area.right, area.bottom, x, y, x + area.Width(), y + area.Height(),
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    ForgetSentState();
    MarkDrawnOnGpu(*destination);
}

}  // namespace

std::unique_ptr<DeviceBackend> MakeGLBackend()
{
    if (Ready() == nullptr) {
        return nullptr;
    }
    return std::make_unique<GLBackend>();
}

void ForgetRendererObjects()
{
    ForgetAllTwins();
    ForgetAllPrograms();
    ForgetSentState();
    Shared() = SharedObjects{};
}

bool IsRendererContextCurrent()
{
    return Shared().context != nullptr && SDL_GL_GetCurrentContext() == Shared().context;
}

int GLProgramCount()
{
    return CachedProgramCount();
}

}  // namespace platform::gl3d
