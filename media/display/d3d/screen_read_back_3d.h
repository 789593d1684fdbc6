// Reading the current draw target back into a texture graphic. Drivers differ in which way of
// reading a render surface into textures works, so five interchangeable strategies are tried in
// a fixed order and the first that works is kept per kind of graphic (plain, or with an alpha
// channel or alpha test). Called through the Direct3D road by the graphics core's capture.
#pragma once

#include "media/display/d3d/direct3d_state.h"

// One way of copying the draw target's rectangle (x1, y1)-(x2, y2) into the graphic from its
// top-left corner on: 0, or -1 after logging why.
using ScreenReadBackStrategy = int (*)(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);

// Copies the rectangle into the graphic with the kept strategy of the graphic's kind, or the
// first of the table that works (then kept). 0 (also while 3D drawing is suspended), or -1
// without Direct3D, without a live first piece, or when every strategy fails (the kept index
// is forgotten). clientFlag 0 with the front screen of a window as target reads desktop
// coordinates.
int CaptureDrawTargetD3D(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);

// The table in the order it is tried, ended by a null entry.
const ScreenReadBackStrategy* ScreenReadBackStrategies();

// Straight copy from the render surface into each piece's texture.
int G_D3D_GetDrawScreenGraphFunction1(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);
// Device-context copy into each piece's texture.
int G_D3D_GetDrawScreenGraphFunction2(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);
// Device-context copy into a work texture, converted into the piece's texture.
int G_D3D_GetDrawScreenGraphFunction3(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);
// Device-context copy into a work texture, loaded into the piece's texture by the device.
int G_D3D_GetDrawScreenGraphFunction4(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);
// Staged through the display's work surface, converted into each piece's texture.
int G_D3D_GetDrawScreenGraphFunction5(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag);
