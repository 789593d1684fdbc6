// The installed window driver.
#include "media/window/window_driver.h"

#include "media/window/headless_window.h"

namespace {
const WindowDriver* g_windowDriver = nullptr;
}

const WindowDriver& ActiveWindowDriver()
{
    // Before any install, or after installing null, every call goes to the headless driver, so
    // callers never see a null table.
    return g_windowDriver != nullptr ? *g_windowDriver : HeadlessWindowDriver();
}

void InstallWindowDriver(const WindowDriver* driver)
{
    g_windowDriver = driver;
}
