// The draw front ends: every drawing operation of the library checks its arguments against the
// draw state and the graphic table, then sends the draw down the Direct3D road or the
// DirectDraw/software road of the installed back end, with the mask steps and the software
// front screen's refresh around it.
#pragma once

#include "media/display/core/graphics_records.h"

// One vertex of a vertex-list draw, as callers give it: 20 bytes.
struct DrawVertex {
    float x, y, u, v;
    std::uint8_t blue, green, red, alpha;
};
static_assert(sizeof(DrawVertex) == 20, "vertex-list vertex layout");

int RenderGraphicImpl(int x, int y, GraphicHandle graphic, int transparent);
int RenderGraphicStretchedImpl(int x1, int y1, int x2, int y2, GraphicHandle graphic, int transparent);
int RenderGraphicStretchedFloatImpl(float x1, float y1, float x2, float y2, GraphicHandle graphic, int transparent);
int RenderGraphicRotatedFloatImpl(float x, float y, double scale, double angle, GraphicHandle graphic,
                                  int transparent, int turn);
int RenderGraphicRotatedImpl(int x, int y, double scale, double angle, GraphicHandle graphic, int transparent,
                             int turn);
int RenderGraphicRotatedAtImpl(int x, int y, int centreX, int centreY, double scale, double angle,
                               GraphicHandle graphic, int transparent, int turn);
int RenderGraphicCornersImpl(const float corners[8], GraphicHandle graphic, int transparent);
int RenderGraphicMirroredImpl(int x, int y, GraphicHandle graphic, int transparent);
int RenderGraphicPartImpl(int x, int y, int sourceX, int sourceY, int width, int height, GraphicHandle graphic,
                          int transparent, int turn);
int RenderGraphicPartStretchedImpl(int x1, int y1, int x2, int y2, int sourceX, int sourceY, int sourceWidth,
                                   int sourceHeight, GraphicHandle graphic, int transparent);
int RenderGraphicWithBlendGraphicImpl(int x, int y, GraphicHandle graphic, int transparent,
                                      GraphicHandle blendGraphic, int parameter, int range);
// graphic -5: untextured shapes.
int RenderVerticesImpl(const DrawVertex* vertices, int count, int primitiveType, GraphicHandle graphic, int flag);
int RenderLineImpl(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
int RenderThickLineImpl(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
int RenderFilledBoxImpl(int x1, int y1, int x2, int y2, std::uint32_t colour);
int RenderBoxOutlineImpl(int x1, int y1, int x2, int y2, std::uint32_t colour);
int RenderBoxImpl(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill);
int RenderCircleImpl(int x, int y, int radius, std::uint32_t colour, int fill);
int ClearDrawTargetImpl();
int CaptureDrawTargetImpl(int x1, int y1, int x2, int y2, GraphicHandle graphic, int flag);
