// The offscreen GL context.
#include "platform/gl3d/gl_test_context.h"

#include <SDL.h>

#include "platform/gl3d/gl_backend.h"

namespace platform::gl3d {

OffscreenGLContext::OffscreenGLContext()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no offscreen video: ") + SDL_GetError();
            return;
        }
        startedVideo_ = true;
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
    if (context_ != nullptr) {
        ForgetRendererObjects();
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
    if (startedVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

}  // namespace platform::gl3d
