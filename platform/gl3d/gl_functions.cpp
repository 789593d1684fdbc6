// Loading the GL entry points through SDL.
#include "platform/gl3d/gl_functions.h"

#include <SDL.h>

#include "platform/gl3d/gl_backend.h"

namespace platform::gl3d {

bool HasGL33Context()
{
    if (SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (getIntegerv == nullptr) {
        return false;
    }
    GLint major = 0;
    GLint minor = 0;
    getIntegerv(GL_MAJOR_VERSION, &major);
    getIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= 3);
}

const GLFunctions* LoadGLFunctions()
{
    static GLFunctions functions;
    static bool loaded = false;
    // The entry points belong to the GL library of the context they were loaded with; a new
    // context (after the video system restarted) may bring the library back elsewhere.
    static void* loadedWith = nullptr;
    void* context = SDL_GL_GetCurrentContext();
    if (loaded && context == loadedWith) {
        return &functions;
    }
    loaded = false;
    if (!HasGL33Context()) {
        return nullptr;
    }
    loadedWith = context;
    bool complete = true;
#define KELVARIN_GL_LOAD(type, name)                                                   \
    functions.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));       \
    complete = complete && functions.name != nullptr;
    KELVARIN_GL_FUNCTIONS(KELVARIN_GL_LOAD)
#undef KELVARIN_GL_LOAD
    loaded = complete;
    return complete ? &functions : nullptr;
}

int GLMaxTextureSize()
{
    const GLFunctions* gl = LoadGLFunctions();
    if (gl == nullptr) {
        return 0;
    }
    GLint size = 0;
    gl->GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

}  // namespace platform::gl3d
