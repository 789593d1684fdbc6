// Graphics start and end over the display driver.
#include "media/graphics/graphics_system.h"

#include <cstdint>
#include <algorithm>
#include <vector>

#include "media/display/display_driver.h"
#include "media/render/blend_tables.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct GraphicsSystem {
    bool started = false;
    ScreenMode mode{kScreenWidth, kScreenHeight, 32};
    std::vector<std::uint8_t> backScreen;
};

GraphicsSystem g_graphics;

// Nothing holds surfaces that a lost device could take yet, so there is nothing to restore.
void RestoreNothing() {}

}  // namespace

void SelectDefaultGraphicsRestoreHandler()
{
    ActiveDisplayDriver().setRestoreHandler(RestoreNothing);
}

int StartGraphicsSystem()
{
    // The software kernels read these tables from the first draw on; every start fills them
    // again with the same contents, so a restart leaves drawing unchanged.
    BuildBlendLookupTables();
    const DisplayDriver& display = ActiveDisplayDriver();
    const ScreenMode mode{kScreenWidth, kScreenHeight, display.screenColourDepth()};
    if (display.start(mode) != 0) {
        return -1;
    }
    g_graphics.mode = mode;
    g_graphics.backScreen.assign(static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height) *
                                     static_cast<std::size_t>(mode.colourDepth / 8),
                                 0);
    g_graphics.started = true;
    return 0;
}

void EndGraphicsSystem()
{
    ActiveDisplayDriver().end();
    g_graphics.started = false;
    g_graphics.backScreen.clear();
    g_graphics.backScreen.shrink_to_fit();
}

void PrimeDrawingAndClearScreens()
{
    if (!g_graphics.started) {
        return;
    }
    std::fill(g_graphics.backScreen.begin(), g_graphics.backScreen.end(), std::uint8_t{0});
    const int bytesPerPixel = g_graphics.mode.colourDepth / 8;
    const DisplayFrame frame{g_graphics.backScreen.data(), g_graphics.mode.width, g_graphics.mode.height,
                             static_cast<std::int64_t>(g_graphics.mode.width) * bytesPerPixel, bytesPerPixel};
    ActiveDisplayDriver().present(frame);
}
