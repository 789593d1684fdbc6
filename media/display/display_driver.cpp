// The installed display driver.
#include "media/display/display_driver.h"

#include "media/display/headless_display.h"

// Null until InstallDisplayDriver runs; ActiveDisplayDriver then uses the headless display.
const DisplayDriver* g_installedDisplayDriver = nullptr;

void InstallDisplayDriver(const DisplayDriver* driver)
{
    g_installedDisplayDriver = driver;
}
