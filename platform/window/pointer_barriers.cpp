// Pointer barriers through the display library's fixes extension, loaded at run time as SDL
// loads it.
#include "platform/window/pointer_barriers.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/Xfixes.h>
#endif

#include "platform/window/display_library.h"

namespace platform {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

using TranslateCoordinates = Bool (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);
using GeometryQuery = Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned int*, unsigned int*,
                                 unsigned int*, unsigned int*);
using Flush = int (*)(Display*);
using FixesExtensionQuery = Bool (*)(Display*, int*, int*);
using FixesVersionQuery = Status (*)(Display*, int*, int*);
using CreateBarrier = PointerBarrier (*)(Display*, ::Window, int, int, int, int, int, int, int*);
using DestroyBarrier = void (*)(Display*, PointerBarrier);

struct Functions {
    TranslateCoordinates translate = DisplayFunction<TranslateCoordinates>("XTranslateCoordinates");
    // The library's own query: the program's stand-in in front of it answers the same here.
    GeometryQuery geometry = DisplayFunction<GeometryQuery>("XGetGeometry");
    Flush flush = DisplayFunction<Flush>("XFlush");
    FixesExtensionQuery extension = LibraryFunction<FixesExtensionQuery>(DisplayFixesLibrary(), "XFixesQueryExtension");
    FixesVersionQuery version = LibraryFunction<FixesVersionQuery>(DisplayFixesLibrary(), "XFixesQueryVersion");
    CreateBarrier create = LibraryFunction<CreateBarrier>(DisplayFixesLibrary(), "XFixesCreatePointerBarrier");
    DestroyBarrier destroy = LibraryFunction<DestroyBarrier>(DisplayFixesLibrary(), "XFixesDestroyPointerBarrier");

    bool Complete() const
    {
        return translate != nullptr && geometry != nullptr && flush != nullptr && extension != nullptr &&
               version != nullptr && create != nullptr && destroy != nullptr;
    }
};

const Functions* Loaded()
{
    static const Functions functions;
    return functions.Complete() ? &functions : nullptr;
}

// Screen coordinates: the pointer is held from (left, top) to one short of (right, bottom).
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Area&) const = default;
};

struct Barriers {
    // The connection and window the answer below is for; barriers belong to the connection.
    Display* display = nullptr;
    ::Window window = 0;
    bool offered = false;
    bool up = false;
    Area area;  // what the barriers up were made for; none are made for an empty one
    std::array<PointerBarrier, 4> ids{};
};

Barriers barriers;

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
bool ServerOffersBarriers(const Functions& x, Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return x.extension(display, &eventBase, &errorBase) == True && x.version(display, &major, &minor) != 0 &&
           major >= 5;
}

void TakeDown(const Functions& x)
{
    if (!barriers.up) {
        return;
    }
    if (barriers.area.right > barriers.area.left) {
        for (const PointerBarrier id : barriers.ids) {
            x.destroy(barriers.display, id);
        }
        x.flush(barriers.display);
    }
    barriers.up = false;
}

bool Known(SDL_Window* window)
{
    const Functions* x = Loaded();
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (x == nullptr || !X11Window(window, &display, &xwindow)) {
        return false;
    }
    if (display != barriers.display || xwindow != barriers.window) {
        // Another window on the same connection: its barriers go. A connection of its own means
        // the old one was forgotten with its window.
        if (display == barriers.display) {
            TakeDown(*x);
        }
        barriers = Barriers{};
        barriers.display = display;
        barriers.window = xwindow;
        barriers.offered = ServerOffersBarriers(*x, display);
    }
    return barriers.offered;
}

// A barrier at a negative place is refused by the server, and one beyond the screen holds
// nothing: the area is taken as far as it lies on the screen, empty when it lies off it.
Area OnScreen(int x, int y, int width, int height, unsigned int screenWidth, unsigned int screenHeight)
{
    Area area;
    area.left = std::max(x, 0);
    area.top = std::max(y, 0);
    area.right = std::min(x + width, static_cast<int>(screenWidth));
    area.bottom = std::min(y + height, static_cast<int>(screenHeight));
    if (area.right <= area.left || area.bottom <= area.top) {
        return Area{};
    }
    return area;
}

#endif

}  // namespace

bool PointerBarriersServe(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return Known(window);
#else
    static_cast<void>(window);
    return false;
#endif
}

bool HoldPointerInWindow(SDL_Window* window, int width, int height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!Known(window)) {
        return false;
    }
    const Functions& x = *Loaded();
    Display* display = barriers.display;
    const ::Window root = DefaultRootWindow(display);
    int originX = 0, originY = 0;
    ::Window child = 0, geometryRoot = 0;
    int rootX = 0, rootY = 0;
    unsigned int screenWidth = 0, screenHeight = 0, border = 0, depth = 0;
    if (x.translate(display, barriers.window, root, 0, 0, &originX, &originY, &child) != True ||
        x.geometry(display, root, &geometryRoot, &rootX, &rootY, &screenWidth, &screenHeight, &border, &depth) == 0) {
        TakeDown(x);
        return false;
    }
    const Area area = OnScreen(originX, originY, std::max(width, 1), std::max(height, 1), screenWidth, screenHeight);
    if (barriers.up && area == barriers.area) {
        return true;
    }
    TakeDown(x);
    barriers.area = area;
    barriers.up = true;
    if (area.right <= area.left) {
        return true;
    }
    // Each lets the pointer in from outside and holds it on its way out. Each runs the screen's
    // whole width or height: the server let a push toward a corner through where two barriers
    // only met there.
    const int wide = static_cast<int>(screenWidth);
    const int high = static_cast<int>(screenHeight);
    barriers.ids = {
        x.create(display, barriers.window, area.left, 0, area.left, high, BarrierPositiveX, 0, nullptr),
        x.create(display, barriers.window, area.right, 0, area.right, high, BarrierNegativeX, 0, nullptr),
        x.create(display, barriers.window, 0, area.top, wide, area.top, BarrierPositiveY, 0, nullptr),
        x.create(display, barriers.window, 0, area.bottom, wide, area.bottom, BarrierNegativeY, 0, nullptr),
    };
    x.flush(display);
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
    if (const Functions* x = Loaded()) {
        TakeDown(*x);
    }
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
