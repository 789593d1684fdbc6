// Stand-in for SetWindowCaption until the main window defines it: the setting is kept for the window
// to read, nothing else happens. The main window's own definition replaces this file.
#include "media/window/window_standin_settings.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"

int SetWindowCaption(const char* text)
{
    WindowStandInSettings& g = TheWindowStandInSettings();
    (void)g;
    ActiveWindowDriver().setCaption(text != nullptr ? text : "");
    return 0;
}
