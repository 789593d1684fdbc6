// The presenter on OpenGL 3.3 core, or on SDL's renderer where the window has no GL.
#include "platform/display/presenter.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/signals/stop_signals.h"
#include "platform/window/display_connection.h"
#include "platform/window/native_window.h"

namespace platform {
namespace {

// The GL entry points the presenter calls, looked up once through SDL.
struct GlFunctions {
    PFNGLGETERRORPROC GetError;
    PFNGLGENTEXTURESPROC GenTextures;
    PFNGLDELETETEXTURESPROC DeleteTextures;
    PFNGLBINDTEXTUREPROC BindTexture;
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLTEXPARAMETERIPROC TexParameteri;
    PFNGLTEXIMAGE2DPROC TexImage2D;
    PFNGLTEXSUBIMAGE2DPROC TexSubImage2D;
    PFNGLGETTEXIMAGEPROC GetTexImage;
    PFNGLPIXELSTOREIPROC PixelStorei;
    PFNGLVIEWPORTPROC Viewport;
    PFNGLCLEARCOLORPROC ClearColor;
    PFNGLCLEARPROC Clear;
    PFNGLDISABLEPROC Disable;
    PFNGLCOLORMASKPROC ColorMask;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLDRAWARRAYSPROC DrawArrays;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLUNIFORM2IPROC Uniform2i;
};

template <typename Function>
bool Load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

bool LoadGl(GlFunctions& gl)
{
    return Load(gl.GetError, "glGetError") && Load(gl.GenTextures, "glGenTextures") &&
           Load(gl.DeleteTextures, "glDeleteTextures") && Load(gl.BindTexture, "glBindTexture") &&
           Load(gl.ActiveTexture, "glActiveTexture") && Load(gl.TexParameteri, "glTexParameteri") &&
           Load(gl.TexImage2D, "glTexImage2D") && Load(gl.TexSubImage2D, "glTexSubImage2D") &&
           Load(gl.GetTexImage, "glGetTexImage") && Load(gl.PixelStorei, "glPixelStorei") &&
           Load(gl.Viewport, "glViewport") && Load(gl.ClearColor, "glClearColor") && Load(gl.Clear, "glClear") &&
           Load(gl.Disable, "glDisable") && Load(gl.ColorMask, "glColorMask") &&
           Load(gl.BindFramebuffer, "glBindFramebuffer") && Load(gl.CreateShader, "glCreateShader") &&
           Load(gl.ShaderSource, "glShaderSource") && Load(gl.CompileShader, "glCompileShader") &&
           Load(gl.GetShaderiv, "glGetShaderiv") && Load(gl.DeleteShader, "glDeleteShader") &&
           Load(gl.CreateProgram, "glCreateProgram") && Load(gl.AttachShader, "glAttachShader") &&
           Load(gl.LinkProgram, "glLinkProgram") && Load(gl.GetProgramiv, "glGetProgramiv") &&
           Load(gl.DeleteProgram, "glDeleteProgram") && Load(gl.UseProgram, "glUseProgram") &&
           Load(gl.GetUniformLocation, "glGetUniformLocation") && Load(gl.Uniform1i, "glUniform1i") &&
           Load(gl.GenVertexArrays, "glGenVertexArrays") && Load(gl.DeleteVertexArrays, "glDeleteVertexArrays") &&
           Load(gl.BindVertexArray, "glBindVertexArray") && Load(gl.DrawArrays, "glDrawArrays") &&
           Load(gl.GenFramebuffers, "glGenFramebuffers") && Load(gl.DeleteFramebuffers, "glDeleteFramebuffers") &&
           Load(gl.FramebufferTexture2D, "glFramebufferTexture2D") &&
           Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus") && Load(gl.Uniform2i, "glUniform2i");
}

// One quad over the viewport from the vertex number alone, so no vertex buffer is needed.
constexpr const char* kVertexShader = R"(#version 330 core
out vec2 position;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    position = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 position;
uniform sampler2D frame;
out vec4 colour;
void main()
{
    colour = vec4(texture(frame, position).rgb, 1.0);
}
)";

// Takes an area of a surface's texture (RGBA8, rows in memory order) into the frame texture,
// texel for texel, in the frame's layout: the channels narrowed to the frame's bits exactly as
// a read-back into a 16-bit surface narrows them (rounded to the nearest level), the unused
// bits 0, so the frame equals the one the surface's memory would give.
constexpr const char* kAreaFragmentShader = R"(#version 330 core
uniform sampler2D source;
uniform ivec2 origin;
uniform int frameLayout;  // 0: 8:8:8, 1: 5:6:5, 2: 5:5:5
out vec4 colour;
uint Narrow(uint channel, uint top)
{
    return (channel * top + 127u) / 255u;
}
void main()
{
    vec4 texel = texelFetch(source, origin + ivec2(gl_FragCoord.xy), 0);
    uvec3 c = uvec3(round(clamp(texel.rgb, 0.0, 1.0) * 255.0));
    if (frameLayout == 1) {
        colour = vec4(float(Narrow(c.r, 31u)) / 31.0, float(Narrow(c.g, 63u)) / 63.0, float(Narrow(c.b, 31u)) / 31.0, 0.0);
    } else if (frameLayout == 2) {
        colour = vec4(vec3(Narrow(c.r, 31u), Narrow(c.g, 31u), Narrow(c.b, 31u)) / 31.0, 0.0);
    } else {
        colour = vec4(vec3(c) / 255.0, 0.0);
    }
}
)";

struct GlLayout {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

GlLayout GlLayoutOf(FramePixels format)
{
    switch (format) {
    case FramePixels::Rgb565:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case FramePixels::Rgb555:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case FramePixels::Xrgb8888:
        break;
    }
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
}

Uint32 SdlFormatOf(FramePixels format)
{
    switch (format) {
    case FramePixels::Rgb565:
        return SDL_PIXELFORMAT_RGB565;
    case FramePixels::Rgb555:
        return SDL_PIXELFORMAT_RGB555;
    case FramePixels::Xrgb8888:
        break;
    }
    return SDL_PIXELFORMAT_RGB888;
}

struct Presenter {
    bool started = false;
    SDL_Window* window = nullptr;
    // The GL road.
    SDL_GLContext context = nullptr;
    GlFunctions gl{};
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint texture = 0;
    // Areas of surface textures into the frame texture (made on first use; 0 while none).
    GLuint areaProgram = 0;
    GLuint areaFramebuffer = 0;
    // The renderer road.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* streaming = nullptr;
    std::vector<std::uint8_t> lastPixels;  // the renderer road keeps its last frame here
    // Both: the texture's size and layout (0 x 0: none yet), the swap interval asked for and
    // the one in force (-1: none set yet).
    int width = 0;
    int height = 0;
    FramePixels format = FramePixels::Xrgb8888;
    bool shown = false;
    int wantedInterval = 0;
    int interval = -1;
};

Presenter presenter;

GLuint CompileShader(const GlFunctions& gl, GLenum kind, const char* source)
{
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// A program of the quad's vertex shader and `fragmentSource`; 0 when either fails.
GLuint MakeProgram(const GlFunctions& gl, const char* fragmentSource)
{
    const GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = CompileShader(gl, GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) gl.DeleteShader(vertex);
        if (fragment != 0) gl.DeleteShader(fragment);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

bool MakeGlObjects(Presenter& p)
{
    const GlFunctions& gl = p.gl;
    p.program = MakeProgram(gl, kFragmentShader);
    if (p.program == 0) {
        return false;
    }
    gl.UseProgram(p.program);
    gl.Uniform1i(gl.GetUniformLocation(p.program, "frame"), 0);
    gl.GenVertexArrays(1, &p.vertexArray);
    gl.GenTextures(1, &p.texture);
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return gl.GetError() == GL_NO_ERROR;
}

void DropGlObjects(Presenter& p)
{
    if (p.context == nullptr) {
        return;
    }
    SDL_GL_MakeCurrent(p.window, p.context);
    if (p.texture != 0) p.gl.DeleteTextures(1, &p.texture);
    if (p.vertexArray != 0) p.gl.DeleteVertexArrays(1, &p.vertexArray);
    if (p.program != 0) p.gl.DeleteProgram(p.program);
    if (p.areaProgram != 0) p.gl.DeleteProgram(p.areaProgram);
    if (p.areaFramebuffer != 0) p.gl.DeleteFramebuffers(1, &p.areaFramebuffer);
    p.texture = p.vertexArray = p.program = p.areaProgram = p.areaFramebuffer = 0;
    SDL_GL_MakeCurrent(p.window, nullptr);
    SDL_GL_DeleteContext(p.context);
    p.context = nullptr;
}

bool StartGl(Presenter& p)
{
    if ((SDL_GetWindowFlags(p.window) & SDL_WINDOW_OPENGL) == 0) {
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    p.context = SDL_GL_CreateContext(p.window);
    if (p.context == nullptr) {
        return false;
    }
    if (SDL_GL_MakeCurrent(p.window, p.context) != 0 || !LoadGl(p.gl) || !MakeGlObjects(p)) {
        DropGlObjects(p);
        return false;
    }
    return true;
}

bool StartRenderer(Presenter& p)
{
    p.renderer = SDL_CreateRenderer(p.window, -1, 0);
    return p.renderer != nullptr;
}

// Rows of `frame` into a packed copy.
void CopyPacked(const FrameImage& frame, std::vector<std::uint8_t>& out)
{
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * FrameBytesPerPixel(frame.format);
    out.resize(rowBytes * static_cast<std::size_t>(frame.height));
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(row), frame.pixels + frame.pitch * row, rowBytes);
    }
}

void ApplyInterval(Presenter& p)
{
    if (p.interval == p.wantedInterval) {
        return;
    }
    if (p.context != nullptr) {
        SDL_GL_SetSwapInterval(p.wantedInterval);  // a driver without the choice keeps its own
    } else if (p.renderer != nullptr) {
        SDL_RenderSetVSync(p.renderer, p.wantedInterval);
    }
    p.interval = p.wantedInterval;
}

// Once the window's display connection is lost, or a stop signal came, nothing is drawn into the
// window, by GL above all: the software rasteriser sizes the window's buffer from a query of the
// window that then fails and leaves the size unset, and drew past the buffer it made (a crash
// while the program was ending, its server gone under it). A desktop's logout sends the signal
// as its server goes, and the loss is often first seen inside the swap itself, so the signal
// alone stops the drawing too: the program is ending in order anyway. The frame is dropped; the
// loss or the signal closes the window at the next pump.
bool DisplayGone()
{
    return DisplayConnectionLost() || StopSignalReceived();
}

bool MakeGlCurrent(Presenter& p)
{
    return SDL_GL_GetCurrentContext() == p.context || SDL_GL_MakeCurrent(p.window, p.context) == 0;
}

void PlainGlState(const GlFunctions& gl)
{
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Makes the frame texture `width` x `height` in `format` unless it is already.
void SizeFrameTexture(Presenter& p, int width, int height, FramePixels format)
{
    if (width == p.width && height == p.height && format == p.format) {
        return;
    }
    const GlFunctions& gl = p.gl;
    const GlLayout layout = GlLayoutOf(format);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, layout.internalFormat, width, height, 0, layout.format, layout.type, nullptr);
    p.width = width;
    p.height = height;
    p.format = format;
}

// The GL state the present relies on, set every time: the same context may draw other
// things between two presents.
void UploadGl(Presenter& p, const FrameImage& frame)
{
    const GlFunctions& gl = p.gl;
    const GlLayout layout = GlLayoutOf(frame.format);
    const int bytes = FrameBytesPerPixel(frame.format);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    gl.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gl.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    SizeFrameTexture(p, frame.width, frame.height, frame.format);
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    if (frame.pitch % bytes == 0) {
        const std::int64_t pitch = frame.pitch;
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, pitch % 8 == 0 ? 8 : pitch % 4 == 0 ? 4 : pitch % 2 == 0 ? 2 : 1);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / bytes));
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, layout.format, layout.type, frame.pixels);
    } else {
        // A pitch that is no whole number of pixels: row by row.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        for (int row = 0; row < frame.height; ++row) {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, row, frame.width, 1, layout.format, layout.type,
                             frame.pixels + frame.pitch * row);
        }
    }
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The frame texture, scaled into the window, and the swap.
void DrawFrameTexture(Presenter& p)
{
    const GlFunctions& gl = p.gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    int areaWidth = 0;
    int areaHeight = 0;
    SDL_GL_GetDrawableSize(p.window, &areaWidth, &areaHeight);
    const FramePlace place = FitFrameWithAspect(p.width, p.height, areaWidth, areaHeight);
    if (place.width != areaWidth || place.height != areaHeight) {
        // Black bars; a frame that covers the window needs no clear.
        gl.Viewport(0, 0, areaWidth, areaHeight);
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // GL counts viewport rows from the bottom.
    gl.Viewport(place.x, areaHeight - place.y - place.height, place.width, place.height);
    gl.UseProgram(p.program);
    gl.BindVertexArray(p.vertexArray);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.BindVertexArray(0);
    SDL_GL_SwapWindow(p.window);
}

bool PresentGl(Presenter& p, const FrameImage& frame)
{
    if (!MakeGlCurrent(p)) {
        return false;
    }
    PlainGlState(p.gl);
    UploadGl(p, frame);
    DrawFrameTexture(p);
    return true;
}

// The area program and framebuffer, made on first use; false when GL refuses them.
bool MakeAreaObjects(Presenter& p)
{
    const GlFunctions& gl = p.gl;
    if (p.areaProgram == 0) {
        p.areaProgram = MakeProgram(gl, kAreaFragmentShader);
        if (p.areaProgram == 0) {
            return false;
        }
        gl.UseProgram(p.areaProgram);
        gl.Uniform1i(gl.GetUniformLocation(p.areaProgram, "source"), 0);
    }
    if (p.areaFramebuffer == 0) {
        gl.GenFramebuffers(1, &p.areaFramebuffer);
    }
    return p.areaFramebuffer != 0;
}

// Renders `area` of the surface texture into the frame texture, texel for texel.
bool RenderAreaIntoFrame(Presenter& p, const TextureArea& area, FramePixels format)
{
    const GlFunctions& gl = p.gl;
    if (!MakeAreaObjects(p)) {
        return false;
    }
    SizeFrameTexture(p, area.width, area.height, format);
    gl.BindFramebuffer(GL_FRAMEBUFFER, p.areaFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A GL that cannot draw into 16-bit textures gets an 8-bit one: the narrowed levels
        // are exact in it, and frames uploaded later convert into it just the same.
        gl.BindTexture(GL_TEXTURE_2D, p.texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, area.width, area.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    gl.Viewport(0, 0, area.width, area.height);
    gl.UseProgram(p.areaProgram);
    gl.Uniform2i(gl.GetUniformLocation(p.areaProgram, "origin"), area.x, area.y);
    gl.Uniform1i(gl.GetUniformLocation(p.areaProgram, "frameLayout"),
                 format == FramePixels::Rgb565 ? 1 : format == FramePixels::Rgb555 ? 2 : 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, area.texture);
    gl.BindVertexArray(p.vertexArray);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool PresentWithRenderer(Presenter& p, const FrameImage& frame)
{
    if (p.streaming == nullptr || frame.width != p.width || frame.height != p.height || frame.format != p.format) {
        if (p.streaming != nullptr) {
            SDL_DestroyTexture(p.streaming);
        }
        p.streaming = SDL_CreateTexture(p.renderer, SdlFormatOf(frame.format), SDL_TEXTUREACCESS_STREAMING,
                                        frame.width, frame.height);
        if (p.streaming == nullptr) {
            p.width = p.height = 0;
            return false;
        }
        SDL_SetTextureScaleMode(p.streaming, SDL_ScaleModeNearest);
        p.width = frame.width;
        p.height = frame.height;
        p.format = frame.format;
    }
    if (frame.pitch > INT32_MAX || SDL_UpdateTexture(p.streaming, nullptr, frame.pixels, static_cast<int>(frame.pitch)) != 0) {
        return false;
    }
    CopyPacked(frame, p.lastPixels);
    int areaWidth = 0;
    int areaHeight = 0;
    SDL_GetRendererOutputSize(p.renderer, &areaWidth, &areaHeight);
    const FramePlace place = FitFrameWithAspect(frame.width, frame.height, areaWidth, areaHeight);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, p.streaming, nullptr, &target);
    SDL_RenderPresent(p.renderer);
    return true;
}

}  // namespace

int FrameBytesPerPixel(FramePixels format)
{
    return format == FramePixels::Xrgb8888 ? 4 : 2;
}

FramePlace FitFrameWithAspect(int frameWidth, int frameHeight, int areaWidth, int areaHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return {0, 0, 0, 0};
    }
    // Compared as products so that an exact fit stays exact.
    int width = areaWidth;
    int height = areaHeight;
    if (static_cast<std::int64_t>(areaWidth) * frameHeight <= static_cast<std::int64_t>(areaHeight) * frameWidth) {
        height = static_cast<int>(static_cast<std::int64_t>(frameHeight) * areaWidth / frameWidth);
    } else {
        width = static_cast<int>(static_cast<std::int64_t>(frameWidth) * areaHeight / frameHeight);
    }
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

bool StartPresenter()
{
    if (presenter.started) {
        return true;
    }
    Presenter& p = presenter;
    p.window = SDL_GetWindowFromID(NativeWindowId());
    if (p.window == nullptr) {
        return false;
    }
    if (!StartGl(p) && !StartRenderer(p)) {
        p = Presenter{};
        return false;
    }
    p.started = true;
    ApplyInterval(p);
    return true;
}

void EndPresenter()
{
    Presenter& p = presenter;
    if (!p.started) {
        return;
    }
    DropGlObjects(p);
    if (p.streaming != nullptr) {
        SDL_DestroyTexture(p.streaming);
    }
    if (p.renderer != nullptr) {
        SDL_DestroyRenderer(p.renderer);
    }
    const int wanted = p.wantedInterval;
    p = Presenter{};
    p.wantedInterval = wanted;
}

bool IsPresenterStarted()
{
    return presenter.started;
}

bool PresenterUsesGl()
{
    return presenter.started && presenter.context != nullptr;
}

void SetPresenterVSync(bool wait)
{
    presenter.wantedInterval = wait ? 1 : 0;
    if (presenter.started) {
        ApplyInterval(presenter);
    }
}

bool PresentFrame(const FrameImage& frame)
{
    Presenter& p = presenter;
    const std::int64_t rowBytes = static_cast<std::int64_t>(frame.width) * FrameBytesPerPixel(frame.format);
    if (!p.started || DisplayGone() || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pitch < rowBytes) {
        return false;
    }
    ApplyInterval(p);
    const bool shown = p.context != nullptr ? PresentGl(p, frame) : PresentWithRenderer(p, frame);
    p.shown = p.shown || shown;
    return shown;
}

bool PresentTexture(const TextureArea& area, FramePixels format)
{
    Presenter& p = presenter;
    if (!p.started || DisplayGone() || p.context == nullptr || area.texture == 0 || area.width <= 0 || area.height <= 0 ||
        area.x < 0 || area.y < 0 || area.x > area.textureWidth - area.width ||
        area.y > area.textureHeight - area.height || !MakeGlCurrent(p)) {
        return false;
    }
    ApplyInterval(p);
    PlainGlState(p.gl);
    if (!RenderAreaIntoFrame(p, area, format)) {
        return false;
    }
    DrawFrameTexture(p);
    p.shown = true;
    return true;
}

bool ReadPresentedFrame(ShownFrame* frame)
{
    Presenter& p = presenter;
    if (frame == nullptr || !p.started || !p.shown) {
        return false;
    }
    if (p.context != nullptr && DisplayGone()) {
        return false;  // the frame texture is read through the window's context
    }
    frame->width = p.width;
    frame->height = p.height;
    frame->format = p.format;
    if (p.context == nullptr) {
        frame->pixels = p.lastPixels;
        return true;
    }
    if (SDL_GL_GetCurrentContext() != p.context && SDL_GL_MakeCurrent(p.window, p.context) != 0) {
        return false;
    }
    const GlLayout layout = GlLayoutOf(p.format);
    frame->pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) *
                         static_cast<std::size_t>(FrameBytesPerPixel(p.format)));
    const GlFunctions& gl = p.gl;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.GetTexImage(GL_TEXTURE_2D, 0, layout.format, layout.type, frame->pixels.data());
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    return gl.GetError() == GL_NO_ERROR;
}

}  // namespace platform
