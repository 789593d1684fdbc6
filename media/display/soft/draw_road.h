// What the DirectDraw and software draw roads read of the display: whether a display is up,
// whether every target is a software image, the screen's size, depth and format kind, and the
// screens' software images. The draw pass, the draw target and the draw paths ask here.
#pragma once

#include "media/display/core/display_state.h"
#include "media/display/core/draw_road_table.h"
#include "media/image/memimg.h"

// The no-DirectDraw flag or a DirectDraw object: some display is up to draw on.
bool DrawDisplayUp();
// Software rendering at a depth other than 8: every target is a software image and the kernels
// draw on it straight.
bool SoftwareDrawRoad();
// Software rendering (front screen read back and refreshed through the window).
bool SoftwareRenderFlag();
int RoadScreenWidth();   // 640 while unset
int RoadScreenHeight();  // 480 while unset
int RoadScreenDepth();   // 0 while unset
// The layout of the kernels' standard images at the screen depth: 16-bit R5G6B5 at depth 16,
// 32-bit otherwise.
std::int32_t RoadStandardLayout();
// The screen's software image of -4 (primary) or -2 (back), null when it has none.
MEMIMG* RoadScreenImage(DrawTargetValue target);
// Draws the pending Direct3D batch, ending the scene first when endSceneFirst is true and the
// display asks for it (the DirectDraw paths), else after the flush (the software front ends).
void FinishDirect3DBeforeDraw(bool endSceneFirst);
