// The software and DirectDraw roads' tables. Both draw with the software kernels: straight on
// the software images in software rendering, inside the software draw pass on the DirectDraw
// stand-in's surfaces. The DirectDraw road also makes the 2D surfaces of graphics that are not
// software images, on the display's DirectDraw object.
#pragma once

#include "media/display/core/draw_road_table.h"

// "software": every body a software image; no surface bodies, no Direct3D.
const DrawRoad& SoftwareRoadTable();
// "directdraw": the software road with 2D surface bodies on the stand-in.
const DrawRoad& DirectDrawRoadTable();

// The DirectDraw road's surface bodies: an offscreen plain surface of the data's size (in
// system memory when the data asks for it) on the display's DirectDraw object. 0, or -1
// without one or when the object refuses.
int CreateStandInSurfaceObject(SurfaceData* data);
void ReleaseStandInSurfaceObject(SurfaceData* data);
