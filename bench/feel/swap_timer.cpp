// Measures a program's presents from outside, the same way for ours and its bare peer: loaded
// with LD_PRELOAD, it notes the monotonic time of each SDL_GL_SwapWindow (and each
// SDL_RenderPresent) in the file KELVARIN_SWAP_TIMES names, one line of nanoseconds each.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

FILE* g_out = nullptr;

void Note()
{
    if (g_out == nullptr) {
        const char* path = std::getenv("KELVARIN_SWAP_TIMES");
        if (path == nullptr || (g_out = std::fopen(path, "w")) == nullptr) {
            return;
        }
        std::setvbuf(g_out, nullptr, _IOLBF, 0);
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(g_out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

}  // namespace

extern "C" {

void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*) = nullptr;
    if (real == nullptr) {
        real = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    }
    real(window);
    Note();
}

void SDL_RenderPresent(void* renderer)
{
    static void (*real)(void*) = nullptr;
    if (real == nullptr) {
        real = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    }
    real(renderer);
    Note();
}

}  // extern "C"
