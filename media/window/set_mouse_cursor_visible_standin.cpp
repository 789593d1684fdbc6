// Stand-in for SetMouseCursorVisible until the main window defines it: the setting is kept for the window
// to read, nothing else happens. The main window's own definition replaces this file.
#include "media/window/window_standin_settings.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"

int SetMouseCursorVisible(int visible)
{
    WindowStandInSettings& g = TheWindowStandInSettings();
    (void)g;
    g.cursorVisible = visible;
    return 0;
}
