// What the GL renderer last sent to the context it draws on, so a draw sends only the states
// that changed since the one before. Whatever else uses the context (the presenter, a twin's
// upload or read-back, a framebuffer copy) calls ForgetSentState() once it is done, and the
// next draw sends all of its states again.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/gl3d/gl_functions.h"

namespace platform::gl3d {

// Drops what the renderer remembers having sent: the next draw or clear sends every state it
// needs. Cheap; call it after any GL work on the renderer's context that is not the renderer's.
void ForgetSentState();

// The remembered states. Each setter calls GL only when the value differs from the one last
// sent (or nothing is remembered).
class SentState {
public:
    void Forget();
    // Counts the forgets, so caches kept elsewhere (uniforms per program) know when they lapse.
    std::uint64_t Generation() const { return generation_; }

    void Framebuffer(const GLFunctions& gl, GLuint framebuffer);
    void Viewport(const GLFunctions& gl, GLsizei width, GLsizei height);
    // Switches the scissor test on and sets its rectangle.
    void Scissor(const GLFunctions& gl, GLint x, GLint y, GLsizei width, GLsizei height);
    void Program(const GLFunctions& gl, GLuint program);
    // Binds `texture` on `unit`; leaves the active unit where it had to go.
    void Texture(const GLFunctions& gl, int unit, GLuint texture);
    // The filters and wrap of a texture (a texture object's own state), bound on `unit`.
    void TextureSampling(const GLFunctions& gl, int unit, GLuint texture, GLint magFilter, GLint minFilter,
                         GLint wrap);
    void Blend(const GLFunctions& gl, bool on, GLenum source, GLenum destination);
    void DepthTest(const GLFunctions& gl, bool on, GLenum func);
    void DepthMask(const GLFunctions& gl, bool write);
    // `face` is GL_FRONT or GL_BACK, or 0 for no culling.
    void Cull(const GLFunctions& gl, GLenum face);
    void VertexArray(const GLFunctions& gl, GLuint vertexArray);
    void ArrayBuffer(const GLFunctions& gl, GLuint buffer);
    // The values of vertex attributes a format leaves out: specular white, coordinates zero.
    void AbsentAttributes(const GLFunctions& gl);
    void ClearColour(const GLFunctions& gl, std::uint32_t argb);
    void ClearDepth(const GLFunctions& gl, float z);

private:
    static constexpr GLuint kUnknown = 0xFFFFFFFFu;
    static constexpr int kUnits = 4;

    std::uint64_t generation_ = 1;
    GLuint framebuffer_ = kUnknown;
    GLsizei viewport_[2] = {-1, -1};
    GLint scissor_[4] = {-1, -1, -1, -1};
    GLuint program_ = kUnknown;
    GLuint activeUnit_ = kUnknown;
    GLuint textures_[kUnits] = {kUnknown, kUnknown, kUnknown, kUnknown};
    std::unordered_map<GLuint, std::uint64_t> sampling_;
    int blendOn_ = -1;
    bool blendEquation_ = false;
    std::uint64_t blendFunc_ = ~std::uint64_t{0};
    int depthOn_ = -1;
    GLuint depthFunc_ = kUnknown;
    int depthMask_ = -1;
    int cullOn_ = -1;
    bool frontFace_ = false;
    GLuint cullFace_ = kUnknown;
    GLuint vertexArray_ = kUnknown;
    GLuint arrayBuffer_ = kUnknown;
    bool absentAttributes_ = false;
    std::uint64_t clearColour_ = ~std::uint64_t{0};
    std::uint64_t clearDepth_ = ~std::uint64_t{0};
    bool scissorOn_ = false;
};

// The one record of the renderer's context.
SentState& TheSentState();

}  // namespace platform::gl3d
