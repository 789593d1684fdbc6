// Pointer barriers through the display library's fixes extension, loaded at run time as SDL
// loads it.
#include "platform/window/pointer_barriers.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>

#include "platform/window/display_functions.h"
#include "platform/window/pointer_hold_area.h"

namespace platform {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

struct Libraries {
    const DisplayFunctions* display = nullptr;
    const DisplayFixesFunctions* fixes = nullptr;
};

bool Load(Libraries* libraries)
{
    libraries->display = LoadDisplayFunctions();
    libraries->fixes = libraries->display != nullptr ? LoadDisplayFixesFunctions() : nullptr;
    return libraries->fixes != nullptr;
}

struct Barriers {
    // The connection and window the answers below are for; barriers belong to the connection.
    Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;  // of the window's screen
    bool offered = false;
    // The screen's size as last asked, and the client area's origin at the last asking: the
    // size is asked again when the window moves or the video reports a change of the displays.
    bool screenKnown = false;
    ScreenSize screen;
    bool originKnown = false;
    ScreenPlace origin;
    // What the barriers up were made for; none are made for an empty area.
    bool up = false;
    HeldArea area;
    ScreenSize madeFor;
    std::array<PointerBarrier, 4> ids{};
};

Barriers barriers;
// The displays changed since the screen's size was last asked (set from the video's events).
bool displaysChanged = false;

bool X11Window(SDL_Window* window, Display** display, ::Window* xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

// Pointer barriers came with version 5 of the extension.
bool ServerOffersBarriers(const DisplayFixesFunctions& fixes, Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return fixes.XFixesQueryExtension(display, &eventBase, &errorBase) == True &&
           fixes.XFixesQueryVersion(display, &major, &minor) != 0 && major >= 5;
}

void TakeDown(const Libraries& x)
{
    if (!barriers.up) {
        return;
    }
    if (!barriers.area.Empty()) {
        for (const PointerBarrier id : barriers.ids) {
            x.fixes->XFixesDestroyPointerBarrier(barriers.display, id);
        }
        x.display->XFlush(barriers.display);
    }
    barriers.up = false;
}

// Whether `window`'s server offers barriers, asked once for each window: the state is the
// window's from here, another window's barriers taken down.
bool OfferedForWindow(SDL_Window* window)
{
    Libraries x;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!Load(&x) || !X11Window(window, &display, &xwindow)) {
        return false;
    }
    if (display != barriers.display || xwindow != barriers.window) {
        // Another window on the same connection: its barriers go. A connection of its own means
        // the old one was forgotten with its window.
        if (display == barriers.display) {
            TakeDown(x);
        }
        barriers = Barriers{};
        barriers.display = display;
        barriers.window = xwindow;
        barriers.offered = ServerOffersBarriers(*x.fixes, display);
    }
    return barriers.offered;
}

// The screen's size, asked of the server when it may have changed: false when the server
// cannot say.
bool KnowScreen(const Libraries& x, ScreenPlace origin)
{
    if (barriers.screenKnown && !displaysChanged && barriers.originKnown && origin == barriers.origin) {
        return true;
    }
    ::Window root = barriers.root;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (root == 0 && x.display->XGetGeometry(barriers.display, barriers.window, &root, &left, &top, &width, &height,
                                             &border, &depth) == 0) {
        return false;
    }
    if (x.display->XGetGeometry(barriers.display, root, &root, &left, &top, &width, &height, &border, &depth) == 0) {
        return false;
    }
    barriers.root = root;
    barriers.screen = ScreenSize{static_cast<int>(width), static_cast<int>(height)};
    barriers.screenKnown = true;
    displaysChanged = false;
    return true;
}

// Where the pointer is, and where the window's client area is, from one question to the server:
// false when it cannot say. `onScreen` is false when the pointer is on another screen of the
// display, where it holds no place of ours (the origin then costs a second question).
bool AskPointerAndOrigin(const Libraries& x, ScreenPlace* pointer, bool* onScreen, ScreenPlace* origin)
{
    ::Window root = 0, child = 0;
    int inWindowX = 0, inWindowY = 0;
    unsigned int buttons = 0;
    *onScreen = x.display->XQueryPointer(barriers.display, barriers.window, &root, &child, &pointer->x, &pointer->y,
                                         &inWindowX, &inWindowY, &buttons) == True;
    if (root == 0) {
        return false;  // refused: the window is gone
    }
    if (*onScreen) {
        barriers.root = root;  // the pointer's screen is the window's
        *origin = ScreenPlace{pointer->x - inWindowX, pointer->y - inWindowY};
        return true;
    }
    root = barriers.root != 0 ? barriers.root : DefaultRootWindow(barriers.display);
    return x.display->XTranslateCoordinates(barriers.display, barriers.window, root, 0, 0, &origin->x, &origin->y,
                                            &child) == True;
}

void MakeBarriers(const Libraries& x)
{
    // Each lets the pointer in from outside and holds it on its way out. Each runs the screen's
    // whole width or height: the server let a push toward a corner through where two barriers
    // only met there.
    Display* display = barriers.display;
    const HeldArea& area = barriers.area;
    const int wide = barriers.madeFor.width;
    const int high = barriers.madeFor.height;
    const auto create = x.fixes->XFixesCreatePointerBarrier;
    barriers.ids = {
        create(display, barriers.window, area.left, 0, area.left, high, BarrierPositiveX, 0, nullptr),
        create(display, barriers.window, area.right, 0, area.right, high, BarrierNegativeX, 0, nullptr),
        create(display, barriers.window, 0, area.top, wide, area.top, BarrierPositiveY, 0, nullptr),
        create(display, barriers.window, 0, area.bottom, wide, area.bottom, BarrierNegativeY, 0, nullptr),
    };
}

#endif

}  // namespace

bool PointerBarriersServe(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return OfferedForWindow(window);
#else
    static_cast<void>(window);
    return false;
#endif
}

bool HoldPointerInWindow(SDL_Window* window, int width, int height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Libraries x;
    if (!OfferedForWindow(window) || !Load(&x)) {
        return false;
    }
    ScreenPlace pointer;
    ScreenPlace origin;
    bool pointerOnScreen = false;
    if (!AskPointerAndOrigin(x, &pointer, &pointerOnScreen, &origin) || !KnowScreen(x, origin)) {
        barriers.originKnown = false;
        TakeDown(x);
        return false;
    }
    barriers.origin = origin;
    barriers.originKnown = true;
    const HeldArea area = OnScreen(origin, std::max(width, 1), std::max(height, 1), barriers.screen);
    const bool madeAgain = !(barriers.up && area == barriers.area && barriers.screen == barriers.madeFor);
    if (madeAgain) {
        TakeDown(x);
        barriers.area = area;
        barriers.madeFor = barriers.screen;
        barriers.up = true;
        if (!area.Empty()) {
            MakeBarriers(x);
        }
    }
    if (area.Empty()) {
        return true;
    }
    // As a clip keeps the pointer in: barriers only stop the pointer on its way out, and one
    // outside (there as the hold was taken: the focus given from the keyboard, the lock turned
    // on, the window moved away from it; or put there by another program's jump, which passes
    // them) would stay out, walled in by their lines. A warp passes them.
    const bool outside = !pointerOnScreen || !area.Contains(pointer);
    if (outside) {
        const ScreenPlace inside = PlaceInside(area, pointer, pointerOnScreen);
        x.display->XWarpPointer(barriers.display, None, barriers.root, 0, 0, 0, 0, inside.x, inside.y);
    }
    if (madeAgain || outside) {
        x.display->XFlush(barriers.display);
    }
    return true;
#else
    static_cast<void>(window);
    static_cast<void>(width);
    static_cast<void>(height);
    return false;
#endif
}

void LetPointerGo()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Libraries x;
    if (Load(&x)) {
        TakeDown(x);
    }
#endif
}

void NoteDisplaysChanged()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    displaysChanged = true;
#endif
}

void ForgetPointerBarriers(bool connectionLost)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!connectionLost) {
        LetPointerGo();
    }
    barriers = Barriers{};
#else
    static_cast<void>(connectionLost);
#endif
}

}  // namespace platform
