// Stand-ins for the display functions the game start and the frame call that the display
// service does not define yet: settings are kept, queries answered from the installed display
// driver. The display service's own definitions replace this file.
#include <cstdint>

#include "media/display/display_api.h"
#include "media/display/display_driver.h"

namespace {

struct DisplayStandInSettings {
    int width = 640;
    int height = 480;
    int colourDepth = 32;
    int refreshRate = 60;
    int useDirectDraw = 1;
};

DisplayStandInSettings& Settings()
{
    static DisplayStandInSettings settings;
    return settings;
}

}  // namespace

int SetScreenResolution(int width, int height, int colourDepth, int refreshRate)
{
    Settings() = {width, height, colourDepth, refreshRate, Settings().useDirectDraw};
    return 0;
}

int SetUseDirectDraw(int use)
{
    Settings().useDirectDraw = use;
    if (use == 0) {
        ActiveDisplayDriver().useSoftwareDrawing();
    }
    return 0;
}

int RefreshDrawState(int /*unused*/)
{
    return 0;
}

int QueryVideoMemory(std::uint32_t* total, std::uint32_t* available)
{
    // Software drawing keeps no video memory: nothing is written.
    (void)total;
    (void)available;
    return 0;
}

ColorValue GetNearestColorValue(int red, int green, int blue)
{
    return ActiveDisplayDriver().getNearestColorValue(red, green, blue);
}

