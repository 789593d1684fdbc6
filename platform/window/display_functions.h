// The display library's functions the window code calls itself (the hooks for a lost connection
// and for refused requests, the server's extensions, the pointer's place, the window's origin)
// and its fixes extension's pointer barriers: loaded by the run-time names the build found, the
// names SDL loads them by, so a hook set or a call made here meets the very connections SDL
// makes. Each table is loaded once, all or nothing. Used by the display connection's watch, the
// log of refused requests and the mouse lock.
#pragma once

#include <SDL_config.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace platform {

#define KELVARIN_DISPLAY_FUNCTIONS(X) \
    X(XSetIOErrorHandler)             \
    X(XSetErrorHandler)               \
    X(XGetErrorText)                  \
    X(XListExtensions)                \
    X(XFreeExtensionList)             \
    X(XQueryExtension)                \
    X(XGetGeometry)                   \
    X(XQueryPointer)                  \
    X(XTranslateCoordinates)          \
    X(XWarpPointer)                   \
    X(XFlush)

#define KELVARIN_FIXES_FUNCTIONS(X)   \
    X(XFixesQueryExtension)           \
    X(XFixesQueryVersion)             \
    X(XFixesCreatePointerBarrier)     \
    X(XFixesDestroyPointerBarrier)

#define KELVARIN_DISPLAY_SLOT(name) decltype(&::name) name = nullptr;

struct DisplayFunctions {
    KELVARIN_DISPLAY_FUNCTIONS(KELVARIN_DISPLAY_SLOT)
};

struct DisplayFixesFunctions {
    KELVARIN_FIXES_FUNCTIONS(KELVARIN_DISPLAY_SLOT)
};

// The per-connection hook for a lost connection came with the display library's version 1.7;
// an older library has the rest.
struct DisplayExitHookFunctions {
    KELVARIN_DISPLAY_SLOT(XSetIOErrorExitHandler)
};

#undef KELVARIN_DISPLAY_SLOT

// Each null when its library, or one of its functions, is not on the machine. The display
// library's own XGetGeometry, not the program's stand-in in front of it.
const DisplayFunctions* LoadDisplayFunctions();
const DisplayFixesFunctions* LoadDisplayFixesFunctions();
const DisplayExitHookFunctions* LoadDisplayExitHook();

}  // namespace platform

#endif
