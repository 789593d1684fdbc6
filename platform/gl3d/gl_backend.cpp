// The GL renderer of the Direct3D stand-in's devices.
#include "platform/gl3d/gl_backend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/gl_programs.h"
#include "platform/gl3d/gl_twins.h"

namespace platform::gl3d {
namespace {

// What every device on one context shares: the vertex array and buffers. When the current
// context is not the one they were made on, everything made on the old one is forgotten.
struct SharedObjects {
    void* context = nullptr;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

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
        shared = SharedObjects{};
        shared.context = context;
        gl->GenVertexArrays(1, &shared.vertexArray);
        gl->GenBuffers(1, &shared.vertexBuffer);
        gl->GenBuffers(1, &shared.indexBuffer);
        gl->ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
    return gl;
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
    gl.BindFramebuffer(GL_FRAMEBUFFER, twin.framebuffer);
    gl.Viewport(0, 0, target.Width(), target.Height());
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(static_cast<GLint>(state.viewport.x), static_cast<GLint>(state.viewport.y),
               static_cast<GLsizei>(state.viewport.width), static_cast<GLsizei>(state.viewport.height));
}

class GLBackend final : public DeviceBackend {
public:
    void Draw(const DeviceState& state, std::uint32_t type, std::uint32_t fvf, const void* vertices,
              std::uint32_t count, const std::uint16_t* indices, std::uint32_t indexCount) override;
    void Clear(const DeviceState& state, const ClearRect* rects, std::uint32_t rectCount, std::uint32_t flags,
               std::uint32_t colour, float z) override;
    void Load(ddraw::Surface* destination, int x, int y, ddraw::Surface* source, const ddraw::Rect& area) override;
    void EndScene(const DeviceState&) override {}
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
    DeviceState view = state;
    for (int s = 0; s < kGLStages; ++s) {
        if (textures[s] == 0) {
            view.textures[s] = nullptr;
        }
    }
    const ProgramHandles* program = ProgramFor(*gl, ProgramKeyFor(view, keyed));
    if (program == nullptr) {
        return;
    }
    gl->UseProgram(program->program);
    gl->Uniform2f(program->targetSize, static_cast<float>(target.Width()), static_cast<float>(target.Height()));
    // A line's end points lie on pixel centres, where the rasteriser's diamond rule breaks a tie
    // by direction: a line drawn upward or leftward would lose its first pixel. Moved a
    // sixty-fourth of a pixel off the centre, every line keeps its first pixel and drops its
    // last, whichever way it runs.
    const float shift = type == kPrimLineList || type == kPrimLineStrip ? 0.5f + 1.0f / 64.0f : 0.5f;
    gl->Uniform2f(program->centreShift, shift, shift);
    const std::uint32_t factor = state.renderStates[kRsTextureFactor];
    gl->Uniform4f(program->factor, static_cast<float>((factor >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((factor >> 8) & 0xFF) / 255.0f, static_cast<float>(factor & 0xFF) / 255.0f,
                  static_cast<float>(factor >> 24) / 255.0f);
    gl->Uniform1i(program->alphaRef, static_cast<GLint>(state.renderStates[kRsAlphaRef] & 0xFF));
    for (int s = 0; s < kGLStages; ++s) {
        gl->ActiveTexture(GL_TEXTURE0 + s);
        gl->BindTexture(GL_TEXTURE_2D, textures[s]);
        gl->Uniform1i(program->samplers[s], s);
        if (textures[s] != 0) {
            const std::uint32_t* stage = state.stageStates[s];
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                              stage[kTssMagFilter] == kFilterLinear ? GL_LINEAR : GL_NEAREST);
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                              stage[kTssMinFilter] == kFilterLinear ? GL_LINEAR : GL_NEAREST);
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Address(stage[kTssAddress]));
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Address(stage[kTssAddress]));
        }
    }
    gl->ActiveTexture(GL_TEXTURE0);

    // Blending, depth and culling.
    if (state.renderStates[kRsAlphaBlendEnable] != 0) {
        gl->Enable(GL_BLEND);
        gl->BlendEquation(GL_FUNC_ADD);
        gl->BlendFunc(BlendFactor(state.renderStates[kRsSrcBlend]), BlendFactor(state.renderStates[kRsDestBlend]));
    } else {
        gl->Disable(GL_BLEND);
    }
    if (state.renderStates[kRsZEnable] != 0 && target.ZBuffer() != nullptr) {
        gl->Enable(GL_DEPTH_TEST);
        gl->DepthFunc(DepthFunc(state.renderStates[kRsZFunc]));
        gl->DepthMask(state.renderStates[kRsZWriteEnable] != 0 ? GL_TRUE : GL_FALSE);
    } else {
        gl->Disable(GL_DEPTH_TEST);
    }
    // Rows keep memory order, so a triangle turning counter-clockwise on the screen turns
    // clockwise in GL's frame.
    const std::uint32_t cull = state.renderStates[kRsCullMode];
    if (cull == kCullCounterClockwise || cull == kCullClockwise) {
        gl->Enable(GL_CULL_FACE);
        gl->FrontFace(GL_CCW);
        gl->CullFace(cull == kCullCounterClockwise ? GL_BACK : GL_FRONT);
    } else {
        gl->Disable(GL_CULL_FACE);
    }

    // The vertices as they came.
    const SharedObjects& shared = Shared();
    const std::uint32_t stride = VertexStride(fvf);
    gl->BindVertexArray(shared.vertexArray);
    gl->BindBuffer(GL_ARRAY_BUFFER, shared.vertexBuffer);
    gl->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
    gl->EnableVertexAttribArray(0);
    gl->VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), nullptr);
    gl->EnableVertexAttribArray(1);
    // The diffuse word's bytes are blue, green, red, alpha.
    gl->VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                            reinterpret_cast<const void*>(16));
    std::size_t next = 20;
    if ((fvf & kFvfSpecular) != 0) {
        gl->EnableVertexAttribArray(2);
        gl->VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                                reinterpret_cast<const void*>(next));
        next += 4;
    } else {
        gl->DisableVertexAttribArray(2);
        gl->VertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    const int coordSets = (fvf & kFvfTex2) != 0 ? 2 : (fvf & kFvfTex1) != 0 ? 1 : 0;
    for (int set = 0; set < 2; ++set) {
        if (set < coordSets) {
            gl->EnableVertexAttribArray(3 + set);
            gl->VertexAttribPointer(3 + set, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                    reinterpret_cast<const void*>(next));
            next += 8;
        } else {
            gl->DisableVertexAttribArray(3 + set);
            gl->VertexAttrib4f(3 + set, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    // With one coordinate set, both stages' sets read it.
    if (coordSets == 1) {
        gl->EnableVertexAttribArray(4);
        gl->VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                reinterpret_cast<const void*>(std::size_t{20}));
    }
    if (indices != nullptr) {
        gl->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shared.indexBuffer);
        gl->BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, indices, GL_STREAM_DRAW);
        gl->DrawElements(Primitive(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    } else {
        gl->DrawArrays(Primitive(type), 0, static_cast<GLsizei>(count));
    }
    gl->BindVertexArray(0);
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
    GLbitfield mask = 0;
    if ((flags & kClearTarget) != 0) {
        mask |= GL_COLOR_BUFFER_BIT;
        gl->ClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                       static_cast<float>(colour >> 24) / 255.0f);
    }
    if ((flags & kClearZBuffer) != 0 && target.ZBuffer() != nullptr) {
        mask |= GL_DEPTH_BUFFER_BIT;
        gl->DepthMask(GL_TRUE);
        gl->ClearDepth(z);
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
        gl->Scissor(x1, y1, x2 - x1, y2 - y1);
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
