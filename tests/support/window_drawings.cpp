/*
 * Counts drawings into a window through DAMAGE events: the constructor creates a raw-rectangle
 * damage object when the server has the extension, Seen() adds each queued notify to a running
 * total, and WaitUntilSeen() polls that total every 20 ms while the program runs.
 */
#include "tests/support/window_drawings.h"

#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <string>

namespace testing_support {

WindowDrawings::WindowDrawings(::Display* x, ::Window window) : x_(x)
{
    int errorBase = 0;
    int major = 1;
    int minor = 1;
    // Without the extension, counting_ stays false, so Seen() returns 0 and the destructor does
    // nothing.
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
    // Drops the notifies still queued, so none of the destroyed damage's stay behind.
    while (XCheckTypedEvent(x_, firstEvent_ + XDamageNotify, &event)) {
    }
}

long WindowDrawings::Seen()
{
    if (!counting_) {
        return 0;
    }
    // The round trip brings every event the server has sent so far into the queue before it is
    // drained.
    XSync(x_, False);
    XEvent event;
    while (XCheckTypedEvent(x_, firstEvent_ + XDamageNotify, &event)) {
        ++seen_;
    }
    return seen_;
}

::testing::AssertionResult WindowDrawings::WaitUntilSeen(long count, ChildProcess& program)
{
    return WaitWhileRunning(std::to_string(count) + " drawings into the window", program,
                            [&] { return Seen() >= count; }, std::chrono::milliseconds(20));
}

}  // namespace testing_support
