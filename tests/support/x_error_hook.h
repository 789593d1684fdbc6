// The display library's hook for refused requests, as the process has it now: for the tests of
// where the program sets its own and what it sets back.
#pragma once

#include <X11/Xlib.h>

namespace testing_support {

inline int IgnoreRefusal(Display*, XErrorEvent*)
{
    return 0;
}

// The hook now, left in place.
inline XErrorHandler CurrentErrorHook()
{
    const XErrorHandler current = XSetErrorHandler(IgnoreRefusal);
    XSetErrorHandler(current);
    return current;
}

}  // namespace testing_support
