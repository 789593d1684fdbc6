// The GL 3.3 core entry points the Direct3D stand-in renders with, loaded once per process
// through SDL from the context current on this thread.
#pragma once

#include <GL/glcorearb.h>

namespace platform::gl3d {

// Every GL entry point the renderer uses, listed once as a pointer type from glcorearb and a name
// without the "gl" prefix; the same list is expanded into the table's members, the call numbers,
// the loader and the counting wrappers, so adding one line adds all four at once. The loader looks
// each name up as "gl" followed by the name, and a single lookup that answers null makes
// LoadGLFunctions answer null for the whole table. So an entry point that a GL 3.3 core context
// does not offer would shut the renderer off everywhere.
#define KELVARIN_GL_FUNCTIONS(X)                                                     \
    X(PFNGLGETSTRINGPROC, GetString)                                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                             \
    X(PFNGLGETERRORPROC, GetError)                                                   \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                             \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                       \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                               \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                         \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                         \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                               \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                           \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                   \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                             \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                   \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                             \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                     \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                             \
    X(PFNGLVIEWPORTPROC, Viewport)                                                   \
    X(PFNGLSCISSORPROC, Scissor)                                                     \
    X(PFNGLENABLEPROC, Enable)                                                       \
    X(PFNGLDISABLEPROC, Disable)                                                     \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                 \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                 \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                 \
    X(PFNGLCULLFACEPROC, CullFace)                                                   \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                 \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                               \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                               \
    X(PFNGLCLEARPROC, Clear)                                                         \
    X(PFNGLCREATESHADERPROC, CreateShader)                                           \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                           \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                         \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                             \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                   \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                         \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                 \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                         \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                               \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                 \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                 \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                 \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                     \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                               \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                     \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                               \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                         \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                               \
    X(PFNGLBUFFERDATAPROC, BufferData)                                               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                   \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                       \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                               \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                           \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                       \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                         \
    X(PFNGLFLUSHPROC, Flush)

// One function pointer per table entry, called as gl->Name(...). The loaded table lives in a
// single static copy that is refilled when the current context changes. While counting is on, a
// second static copy holds the counting wrappers, which pass each call on to the loaded pointers.
struct GLFunctions {
// Every pointer starts null, so a table that has not been loaded holds no stale addresses, and the
// loader's check against null can tell a missing entry point.
#define KELVARIN_GL_MEMBER(type, name) type name = nullptr;
    // The members follow the table's order, which is also the order the loader fills them in.
    KELVARIN_GL_FUNCTIONS(KELVARIN_GL_MEMBER)
#undef KELVARIN_GL_MEMBER
};

// The entry points, loaded on first use; null when no GL 3.3 context is current or an entry
// point is missing.
const GLFunctions* LoadGLFunctions();

// One number per entry point, in the table's order (kGLCall + the entry point's name).
enum GLCall : int {
// Each entry gets a number from its place in the table, starting at 0. For example, GetString is
// 0, GetIntegerv is 1 and GetError is 2. The counting wrapper is a template keyed on this number,
// so each entry point has its own counter slot in CallCounts and its own static pointer to the
// real function.
#define KELVARIN_GL_INDEX(type, name) kGLCall##name,
    // kGLCallCount follows the last entry, so it equals the number of entries and sizes the counts
    // array. GLCallCount answers 0 for any number outside 0 to kGLCallCount minus 1.
    KELVARIN_GL_FUNCTIONS(KELVARIN_GL_INDEX)
#undef KELVARIN_GL_INDEX
    kGLCallCount
};

// A test aid: while counting is on, LoadGLFunctions hands out entry points that count each
// call before passing it on (tables handed out before still work, uncounted).
void SetGLCallCounting(bool on);
// The calls of one entry point counted since the last reset.
int GLCallCount(GLCall call);
// Sets every entry point's count to zero and leaves the counting switch as it is. A counting
// wrapper adds to its count on each call whether or not counting is still on, so a counting table
// that a caller kept goes on adding after SetGLCallCounting(false). The wrappers' real pointers
// are rewritten on each LoadGLFunctions call made while counting is on, so they follow a reload
// after a new context.
void ResetGLCallCounts();

}  // namespace platform::gl3d
