// The Direct3D image draws of texture graphics: at a point, stretched and rotated, each piece
// written as two triangles into the current device's batch. Called through the Direct3D road
// by the graphics core's image front ends.
#pragma once

#include "media/display/d3d/direct3d_state.h"

// Each returns 0 (also when nothing is visible or 3D drawing is suspended) or -1 (no Direct3D,
// an invalid piece, a degenerate rectangle, a scale of 0).
int RenderGraphicD3D(double x, double y, GraphicRecord* graphic, int transparent, int integral);
int RenderGraphicStretchedD3D(double x1, double y1, double x2, double y2, GraphicRecord* graphic, int transparent,
                              int integral);
int RenderGraphicRotatedD3D(float x, float y, double scale, double angle, GraphicRecord* graphic, int transparent,
                            int turn);
