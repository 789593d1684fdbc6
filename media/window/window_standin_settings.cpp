// The window stand-ins' settings.
#include "media/window/window_standin_settings.h"

WindowStandInSettings& TheWindowStandInSettings()
{
    static WindowStandInSettings settings;
    return settings;
}
