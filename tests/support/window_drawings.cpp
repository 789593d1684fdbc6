#include "tests/support/window_drawings.h"

#include <X11/extensions/Xdamage.h>

namespace testing_support {

WindowDrawings::WindowDrawings(::Display* x, ::Window window) : x_(x)
{
    int errorBase = 0;
    int major = 1;
    int minor = 1;
    if (!XDamageQueryExtension(x, &firstEvent_, &errorBase) || !XDamageQueryVersion(x, &major, &minor)) {
        return;
    }
    // Every drawing request reports its own rectangles: nothing is merged away.
    damage_ = XDamageCreate(x, window, XDamageReportRawRectangles);
    XSync(x, False);
    counting_ = true;
}

WindowDrawings::~WindowDrawings()
{
    if (!counting_) {
        return;
    }
    XDamageDestroy(x_, damage_);
    XSync(x_, False);
    XEvent event;
    while (XCheckTypedEvent(x_, firstEvent_ + XDamageNotify, &event)) {
    }
}

long WindowDrawings::Seen()
{
    if (!counting_) {
        return 0;
    }
    XSync(x_, False);
    XEvent event;
    while (XCheckTypedEvent(x_, firstEvent_ + XDamageNotify, &event)) {
        ++seen_;
    }
    return seen_;
}

bool WindowDrawings::WaitUntilSeen(long count, ChildProcess& program, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Seen() < count) {
        if (program.WaitFor(std::chrono::milliseconds(20)).has_value() || std::chrono::steady_clock::now() >= deadline) {
            return Seen() >= count;
        }
    }
    return true;
}

}  // namespace testing_support
