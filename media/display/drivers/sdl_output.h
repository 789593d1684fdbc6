// The output the program uses: frames shown in the main window through the presenter
// (platform/display), on OpenGL where the window has it, and the surfaces Direct3D drew shown
// and copied on the GPU.
#pragma once

#include "media/display/core/display_output.h"

const DisplayOutput& SdlDisplayOutput();
