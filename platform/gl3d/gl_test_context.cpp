// The offscreen GL context.
#include "platform/gl3d/gl_test_context.h"

#include <SDL.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KELVARIN_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KELVARIN_LSAN 1
#endif
#endif

#include "platform/gl3d/gl_backend.h"

namespace platform::gl3d {

namespace {

// The GL driver keeps allocations of its own for the life of the process and is unloaded
// before the leak checker runs, so they cannot be told apart from ours: what this thread
// allocates while the context lives is not counted (the tests' own leaks are checked by the
// same tests on the recorder, without GL).
void IgnoreAllocations(bool ignore)
{
#ifdef KELVARIN_LSAN
    if (ignore) {
        __lsan_disable();
    } else {
        __lsan_enable();
    }
#else
    (void)ignore;
#endif
}

}  // namespace

OffscreenGLContext::OffscreenGLContext()
{
    IgnoreAllocations(true);
    // Mesa's software rasteriser draws on the calling thread: no driver threads outlive a test.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no offscreen video: ") + SDL_GetError();
            return;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("gl3d", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        why_ = std::string("no GL window: ") + SDL_GetError();
        return;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        why_ = std::string("no GL 3.3 context: ") + SDL_GetError();
        return;
    }
    context_ = context;
    if (!HasGL33Context()) {
        why_ = "the context is older than GL 3.3";
        SDL_GL_DeleteContext(context);
        context_ = nullptr;
    }
}

OffscreenGLContext::~OffscreenGLContext()
{
    struct EndIgnoring {
        ~EndIgnoring() { IgnoreAllocations(false); }
    } endIgnoring;
    if (context_ != nullptr) {
        ForgetRendererObjects();
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
    // The video system and its GL driver stay loaded for the rest of the process: a driver
    // unloaded before exit leaves its own allocations unattributable to the leak checker, and
    // the next context starts faster.
}

}  // namespace platform::gl3d
