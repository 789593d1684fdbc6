// The DAMAGE extension's requests written out with Xlib's own request macros: no client library
// of the extension is installed beside Xlib. Kept out of the header, since Xlib's internal header
// defines macros (min, max, Data) that would reach every test including it.
#include "tests/support/window_drawings.h"

#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>

namespace testing_support {
namespace {

// Xlib drops an extension's events it has no conversion for; the count needs only their type.
Bool DamageWireToEvent(::Display* x, XEvent* event, xEvent* wire)
{
    event->xany.type = wire->u.u.type & 0x7F;
    event->xany.serial = _XSetLastRequestRead(x, reinterpret_cast<xGenericReply*>(wire));
    event->xany.send_event = (wire->u.u.type & 0x80) != 0;
    event->xany.display = x;
    event->xany.window = 0;
    return True;
}

bool QueryDamageVersion(::Display* dpy, int opcode)
{
    LockDisplay(dpy);
    xDamageQueryVersionReq* request = nullptr;
    GetReq(DamageQueryVersion, request);
    request->reqType = static_cast<CARD8>(opcode);
    request->damageReqType = X_DamageQueryVersion;
    request->majorVersion = 1;
    request->minorVersion = 1;
    xDamageQueryVersionReply reply;
    const Status answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue);
    UnlockDisplay(dpy);
    SyncHandle();
    return answered != 0;
}

}  // namespace

WindowDrawings::WindowDrawings(::Display* x, ::Window window) : x_(x)
{
    int firstError = 0;
    if (XQueryExtension(x, "DAMAGE", &opcode_, &firstEvent_, &firstError) == 0 || !QueryDamageVersion(x, opcode_)) {
        return;
    }
    XESetWireToEvent(x, firstEvent_ + XDamageNotify, &DamageWireToEvent);
    damage_ = XAllocID(x);
    ::Display* dpy = x;  // the name Xlib's request macros use
    LockDisplay(dpy);
    xDamageCreateReq* request = nullptr;
    GetReq(DamageCreate, request);
    request->reqType = static_cast<CARD8>(opcode_);
    request->damageReqType = X_DamageCreate;
    request->damage = static_cast<CARD32>(damage_);
    request->drawable = static_cast<CARD32>(window);
    // Every drawing request reports its own rectangles: nothing is merged away.
    request->level = XDamageReportRawRectangles;
    UnlockDisplay(dpy);
    SyncHandle();
    XSync(x, False);
    counting_ = true;
}

WindowDrawings::~WindowDrawings()
{
    if (!counting_) {
        return;
    }
    ::Display* dpy = x_;  // the name Xlib's request macros use
    LockDisplay(dpy);
    xDamageDestroyReq* request = nullptr;
    GetReq(DamageDestroy, request);
    request->reqType = static_cast<CARD8>(opcode_);
    request->damageReqType = X_DamageDestroy;
    request->damage = static_cast<CARD32>(damage_);
    UnlockDisplay(dpy);
    SyncHandle();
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
