// The main window on the machine's window system (SDL video): the window driver the program
// uses, beside the headless one of tests.
#pragma once

#include "media/window/window_driver.h"

const WindowDriver& SdlWindowDriver();
