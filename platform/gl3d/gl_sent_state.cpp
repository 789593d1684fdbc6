// The renderer's record of the GL states it sent.
#include "platform/gl3d/gl_sent_state.h"

#include <cstring>

namespace platform::gl3d {

// One record per process, made on first use; the renderer's setters and the generation checks in
// SendUniforms all go through it.
SentState& TheSentState()
{
    static SentState state;
    return state;
}

void ForgetSentState()
{
    TheSentState().Forget();
}

void SentState::Forget()
{
    // Every field returns to its unknown value and the sampling map empties, but the count goes
    // on: generation 1 becomes 2, so uniform records made under 1 lapse.
    const std::uint64_t next = generation_ + 1;
    *this = SentState{};
    generation_ = next;
}

void SentState::Framebuffer(const GLFunctions& gl, GLuint framebuffer)
{
    // The unknown start value never equals a name GL hands out, so the first call after a Forget
    // always binds.
    if (framebuffer_ != framebuffer) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        framebuffer_ = framebuffer;
    }
}

void SentState::Viewport(const GLFunctions& gl, GLsizei width, GLsizei height)
{
    if (viewport_[0] != width || viewport_[1] != height) {
        gl.Viewport(0, 0, width, height);
        viewport_[0] = width;
        viewport_[1] = height;
    }
}

void SentState::Scissor(const GLFunctions& gl, GLint x, GLint y, GLsizei width, GLsizei height)
{
    // The scissor test is only ever switched on here. Once on, it stays on in the record until a
    // Forget, after which the next call enables it again.
    if (!scissorOn_) {
        gl.Enable(GL_SCISSOR_TEST);
        scissorOn_ = true;
    }
    if (scissor_[0] != x || scissor_[1] != y || scissor_[2] != width || scissor_[3] != height) {
        gl.Scissor(x, y, width, height);
        scissor_[0] = x;
        scissor_[1] = y;
        scissor_[2] = width;
        scissor_[3] = height;
    }
}

void SentState::Program(const GLFunctions& gl, GLuint program)
{
    if (program_ != program) {
        gl.UseProgram(program);
        program_ = program;
    }
}

void SentState::Texture(const GLFunctions& gl, int unit, GLuint texture)
{
    // Units outside 0..3 are ignored without any GL call.
    if (unit < 0 || unit >= kUnits || textures_[unit] == texture) {
        return;
    }
    if (activeUnit_ != static_cast<GLuint>(unit)) {
        gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit_ = static_cast<GLuint>(unit);
    }
    gl.BindTexture(GL_TEXTURE_2D, texture);
    textures_[unit] = texture;
}

void SentState::TextureSampling(const GLFunctions& gl, int unit, GLuint texture, GLint magFilter, GLint minFilter,
                                GLint wrap)
{
    // Mag filter shifted 40 bits, min filter 20 and wrap in the low bits are combined with XOR
    // into one number. It is remembered per texture name rather than per unit, because filters and
    // wrap are the texture object's own state.
    const std::uint64_t packed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(magFilter)) << 40 ^
                                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(minFilter)) << 20 ^
                                 static_cast<std::uint32_t>(wrap);
    auto found = sampling_.find(texture);
    if (found != sampling_.end() && found->second == packed) {
        return;
    }
    Texture(gl, unit, texture);
    // Texture returns early when the texture is already bound on the unit, without selecting that
    // unit. The active unit is therefore checked again before TexParameteri, which acts on the
    // active unit's binding.
    if (activeUnit_ != static_cast<GLuint>(unit)) {
        gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit_ = static_cast<GLuint>(unit);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    sampling_[texture] = packed;
}

void SentState::Blend(const GLFunctions& gl, bool on, GLenum source, GLenum destination)
{
    if (blendOn_ != static_cast<int>(on)) {
        if (on) {
            gl.Enable(GL_BLEND);
        } else {
            gl.Disable(GL_BLEND);
        }
        blendOn_ = on ? 1 : 0;
    }
    if (!on) {
        return;
    }
    // The equation is sent once per generation, and only once blending is on.
    if (!blendEquation_) {
        gl.BlendEquation(GL_FUNC_ADD);
        blendEquation_ = true;
    }
    // Source sits in the high 32 bits and destination in the low, so one comparison covers both
    // factors. While blending is off the function is left alone and its record stays valid.
    const std::uint64_t func = std::uint64_t{source} << 32 | destination;
    if (blendFunc_ != func) {
        gl.BlendFunc(source, destination);
        blendFunc_ = func;
    }
}

void SentState::DepthTest(const GLFunctions& gl, bool on, GLenum func)
{
    if (depthOn_ != static_cast<int>(on)) {
        if (on) {
            gl.Enable(GL_DEPTH_TEST);
        } else {
            gl.Disable(GL_DEPTH_TEST);
        }
        depthOn_ = on ? 1 : 0;
    }
    // The depth function is sent only while the test is on; the remembered one holds across off
    // and on.
    if (on && depthFunc_ != func) {
        gl.DepthFunc(func);
        depthFunc_ = func;
    }
}

void SentState::DepthMask(const GLFunctions& gl, bool write)
{
    if (depthMask_ != static_cast<int>(write)) {
        gl.DepthMask(write ? GL_TRUE : GL_FALSE);
        depthMask_ = write ? 1 : 0;
    }
}

void SentState::Cull(const GLFunctions& gl, GLenum face)
{
    const bool on = face != 0;
    if (cullOn_ != static_cast<int>(on)) {
        if (on) {
            gl.Enable(GL_CULL_FACE);
        } else {
            gl.Disable(GL_CULL_FACE);
        }
        cullOn_ = on ? 1 : 0;
    }
    if (!on) {
        return;
    }
    // The front face is set to counter-clockwise once per generation.
    if (!frontFace_) {
        gl.FrontFace(GL_CCW);
        frontFace_ = true;
    }
    if (cullFace_ != face) {
        gl.CullFace(face);
        cullFace_ = face;
    }
}

void SentState::VertexArray(const GLFunctions& gl, GLuint vertexArray)
{
    if (vertexArray_ != vertexArray) {
        gl.BindVertexArray(vertexArray);
        vertexArray_ = vertexArray;
    }
}

void SentState::ArrayBuffer(const GLFunctions& gl, GLuint buffer)
{
    if (arrayBuffer_ != buffer) {
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        arrayBuffer_ = buffer;
    }
}

void SentState::AbsentAttributes(const GLFunctions& gl)
{
    // Current attribute values belong to the context, not to a vertex array.
    if (!absentAttributes_) {
        // Locations 2, 3 and 4 are the specular colour and the two coordinate sets of
        // VertexSource's layout.
        gl.VertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        gl.VertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 1.0f);
        gl.VertexAttrib4f(4, 0.0f, 0.0f, 0.0f, 1.0f);
        absentAttributes_ = true;
    }
}

void SentState::ClearColour(const GLFunctions& gl, std::uint32_t argb)
{
    // The record is 64 bits and starts all ones, which no 32-bit colour equals, so the first call
    // always sends. Example: 0x80FF0000 sends red 1.0, green 0, blue 0 and alpha 128/255.
    if (clearColour_ != argb) {
        gl.ClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
        clearColour_ = argb;
    }
}

void SentState::ClearDepth(const GLFunctions& gl, float z)
{
    std::uint32_t bits = 0;
    // The depth is compared by bit pattern, copied with memcpy; the all-ones 64-bit start again
    // makes the first call send.
    std::memcpy(&bits, &z, sizeof bits);
    if (clearDepth_ != bits) {
        gl.ClearDepth(z);
        clearDepth_ = bits;
    }
}

}  // namespace platform::gl3d
