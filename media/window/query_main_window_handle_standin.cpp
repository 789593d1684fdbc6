// Stand-in for QueryMainWindowHandle until the main window defines it: the headless window has
// no handle of the system, so this answers a fixed non-null token while the window lives and
// null otherwise. The main window's own definition replaces this file.
#include "media/window/window_api.h"
#include "media/window/window_driver.h"

WindowHandle QueryMainWindowHandle()
{
    static int token = 0;
    const WindowDriver& driver = ActiveWindowDriver();
    return driver.isActive() ? &token : nullptr;
}
