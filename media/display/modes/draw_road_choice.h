// The display state's choice of the draw road: software rendering, the DirectDraw stand-in, or
// Direct3D while a Direct3D device runs. The DirectDraw start and end, the screen-mode change,
// the switch to software drawing and the device-loss restore choose again as they change the
// mode; a test or benchmark that wants one road asks for it by name.
#pragma once

#include <string_view>

#include "media/display/core/draw_road_table.h"

// The road the display state stands for, made the one every draw takes.
void ChooseDrawRoad();
// The road called `name` ("software", "directdraw", "direct3d"); null for any other name.
const DrawRoad* DrawRoadNamed(std::string_view name);
