// The Direct3D road's table: the DirectDraw road with texture graphics drawn, filled and
// uploaded by the Direct3D device (the stand-in on GL). Chosen while Direct3D runs.
#pragma once

#include "media/display/core/draw_road_table.h"

// "direct3d": the DirectDraw road's entries, the Direct3D ones, and texture bodies made here
// beside the DirectDraw road's 2D surfaces.
const DrawRoad& Direct3DRoadTable();
