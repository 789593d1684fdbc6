// The display driver the program uses: the back ends of the headless display with the frames
// shown in the main window through the presenter (platform/display).
#pragma once

#include "media/display/display_driver.h"

const DisplayDriver& SdlDisplayDriver();
