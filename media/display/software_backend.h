// The software back end's draw and piece entries: the DirectDraw/software road when every body
// is a software image. Draws go straight to the kernels on the draw target's image (the mask
// screen's while the mask applies); pieces are software images uploaded through the converter.
// The headless display's table points at these; the real back ends reuse them in software mode.
#pragma once

#include "media/display/display_driver.h"
#include "media/render/soft_draw_inputs.h"

// What the kernels read of the draw state for one call.
SoftDrawInputs SoftDrawInputsFromState(const DrawState& state);

int SetDrawTargetSoft(DrawTargetValue newTarget, DrawTargetValue oldTarget);
int RenderGraphicSoft(double x, double y, GraphicRecord* graphic, int transparent, int integer);
int RenderGraphicAtIntSoft(int x, int y, ObjectHandle surface2D, int transparent);
int RenderStretchedSoftImage(double x1, double y1, double x2, double y2, GraphicRecord* graphic,
                             int transparent, int integer, ObjectHandle surface2D);
int ClearDrawTargetSoft();
int CaptureDrawTargetSoft(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int flag);
int BeginMaskedDrawForTargetSoft(Rect area);
int EndMaskedDrawForTargetSoft(Rect area);
const MEMIMG* GetBlendGraphicMemImg();

int DeleteGraphicSurfacesSoft(GraphicRecord* graphic);
// Converts `source` of the image (and of its alpha image) into the piece's software image at
// (x, y) of its surface data. A palette image then takes as transparent index the first palette
// entry equal to the draw state's transparent colour (0 when none is).
int BltImageToSurface2D(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                        ObjectHandle surface2D);
int BltImageToGraphicSurfacesSoft(const GraphImage* image, const GraphImage* alpha, const Rect& source,
                                  int x, int y, GraphicRecord* graphic);
int LoadImageToGraphicSurfacesSoft(const GraphImage* image, const GraphImage* alpha, int x, int y,
                                   GraphicRecord* graphic);
