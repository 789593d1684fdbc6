// Loading the GL entry points through SDL.
#include "platform/gl3d/gl_functions.h"

#include <SDL.h>

#include "platform/gl3d/gl_backend.h"

namespace platform::gl3d {
namespace {

GLFunctions& RealFunctions()
{
    static GLFunctions functions;
    return functions;
}

int (&CallCounts())[kGLCallCount]
{
    static int counts[kGLCallCount] = {};
    return counts;
}

bool& Counting()
{
    static bool counting = false;
    return counting;
}

// An entry point that counts its calls, then calls the real one (looked up at each call, so a
// reload after a new context is followed).
template <int Index, typename Function>
struct Counted;

template <int Index, typename Result, typename... Args>
struct Counted<Index, Result (*)(Args...)> {
    using Real = Result (*)(Args...);
    static Real slot;
    static Result Call(Args... args)
    {
        ++CallCounts()[Index];
        return slot(args...);
    }
};

template <int Index, typename Result, typename... Args>
typename Counted<Index, Result (*)(Args...)>::Real Counted<Index, Result (*)(Args...)>::slot = nullptr;

const GLFunctions* CountingFunctions(const GLFunctions& real)
{
    static GLFunctions counting;
#define KELVARIN_GL_COUNT(type, name)                           \
    Counted<kGLCall##name, type>::slot = real.name;             \
    counting.name = &Counted<kGLCall##name, type>::Call;
    KELVARIN_GL_FUNCTIONS(KELVARIN_GL_COUNT)
#undef KELVARIN_GL_COUNT
    return &counting;
}

const GLFunctions* LoadRealGLFunctions()
{
    GLFunctions& functions = RealFunctions();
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

}  // namespace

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
    const GLFunctions* real = LoadRealGLFunctions();
    if (real == nullptr || !Counting()) {
        return real;
    }
    return CountingFunctions(*real);
}

void SetGLCallCounting(bool on)
{
    Counting() = on;
}

int GLCallCount(GLCall call)
{
    return call >= 0 && call < kGLCallCount ? CallCounts()[call] : 0;
}

void ResetGLCallCounts()
{
    for (int& count : CallCounts()) {
        count = 0;
    }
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
