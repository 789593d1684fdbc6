// The installed display driver.
#include "media/display/display_driver.h"

#include "media/display/headless_display.h"

namespace {
const DisplayDriver* g_displayDriver = nullptr;
}

const DisplayDriver& ActiveDisplayDriver()
{
    return g_displayDriver != nullptr ? *g_displayDriver : HeadlessDisplayDriver();
}

void InstallDisplayDriver(const DisplayDriver* driver)
{
    g_displayDriver = driver;
}
