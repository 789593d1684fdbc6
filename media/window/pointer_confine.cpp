// Confining the pointer to the main window through the installed window driver.
#include "media/window/window_api.h"
#include "media/window/window_driver.h"

int ConfineMouseCursor(int confine)
{
    const WindowDriver& driver = ActiveWindowDriver();
    if (driver.confinePointer == nullptr) {
        return -1;
    }
    driver.confinePointer(confine != 0 ? 1 : 0, 640, 480);
    return 0;
}
