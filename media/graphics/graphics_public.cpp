// The public graphics functions: each takes the API lock and calls its implementation.
#include "media/core/api_lock.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_api.h"
#include "media/graphics/graphics_system.h"

GraphicHandle CreateBlankGraphic(int width, int height, int noTexture)
{
    // The guard is a local object, so the lock is taken before the implementation runs and held
    // until it has returned. Every function below except ClipRectangle has this shape and returns
    // the implementation's result unchanged.
    ApiLockGuard lock;
    return CreateBlankGraphicImpl(width, height, noTexture);
}

int DeleteGraphic(GraphicHandle graphic, int log)
{
    ApiLockGuard lock;
    return DeleteGraphicImpl(graphic, log);
}

int GetGraphicCount()
{
    ApiLockGuard lock;
    return GetGraphicCountImpl();
}

int DeleteAllGraphics(int log)
{
    ApiLockGuard lock;
    return DeleteAllGraphicsImpl(log);
}

int RestoreAllGraphics()
{
    ApiLockGuard lock;
    // This rebuilds graphics from their recorded files through RestoreGraphicsFromFiles directly.
    // A handler set with SetGraphicsRestoreHandler is not called here; RunGraphicsRestore is the
    // path that uses it.
    return RestoreGraphicsFromFiles();
}

int ClearDrawTarget()
{
    ApiLockGuard lock;
    return ClearDrawTargetImpl();
}

int RenderGraphic(int x, int y, GraphicHandle graphic, int transparent)
{
    ApiLockGuard lock;
    return RenderGraphicImpl(x, y, graphic, transparent);
}

int RenderGraphicStretched(int x1, int y1, int x2, int y2, GraphicHandle graphic, int transparent)
{
    ApiLockGuard lock;
    return RenderGraphicStretchedImpl(x1, y1, x2, y2, graphic, transparent);
}

int RenderGraphicRotated(int centreX, int centreY, double scale, double angle, GraphicHandle graphic,
                         int transparent, int turn)
{
    ApiLockGuard lock;
    return RenderGraphicRotatedImpl(centreX, centreY, scale, angle, graphic, transparent, turn);
}

int RenderGraphicRotatedAt(int x, int y, int centreX, int centreY, double scale, double angle,
                           GraphicHandle graphic, int transparent, int turn)
{
    ApiLockGuard lock;
    return RenderGraphicRotatedAtImpl(x, y, centreX, centreY, scale, angle, graphic, transparent, turn);
}

int RenderGraphicPart(int x, int y, int sourceX, int sourceY, int width, int height, GraphicHandle graphic,
                      int transparent, int turn)
{
    ApiLockGuard lock;
    return RenderGraphicPartImpl(x, y, sourceX, sourceY, width, height, graphic, transparent, turn);
}

int RenderGraphicWithBlendGraphic(int x, int y, GraphicHandle graphic, int transparent,
                                  GraphicHandle blendGraphic, int border, int range)
{
    ApiLockGuard lock;
    return RenderGraphicWithBlendGraphicImpl(x, y, graphic, transparent, blendGraphic, border, range);
}

int RenderLine(int x1, int y1, int x2, int y2, ColorValue colour, int thickness)
{
    ApiLockGuard lock;
    return RenderLineImpl(x1, y1, x2, y2, colour, thickness);
}

int RenderBox(int x1, int y1, int x2, int y2, ColorValue colour, int fill)
{
    ApiLockGuard lock;
    return RenderBoxImpl(x1, y1, x2, y2, colour, fill);
}

int RenderCircle(int centreX, int centreY, int radius, ColorValue colour, int fill)
{
    ApiLockGuard lock;
    return RenderCircleImpl(centreX, centreY, radius, colour, fill);
}

int SetTextureFilter(int mode)
{
    ApiLockGuard lock;
    return SetTextureFilterImpl(mode);
}

// The graphics start draws with mode 3 and parameter 128, then resets with 0, 0.
int SetBlendMode(int mode, int parameter)
{
    ApiLockGuard lock;
    return SetBlendModeImpl(mode, parameter);
}

int SetBrightColour(int red, int green, int blue)
{
    ApiLockGuard lock;
    return SetBrightColourImpl(red, green, blue);
}

// Screens are targets too: the graphics start uses -4 for the front screen and -2 for the back
// screen.
int SetDrawTarget(DrawTarget target)
{
    ApiLockGuard lock;
    return SetDrawTargetImpl(target);
}

int SetTextureGraphics(int enabled)
{
    ApiLockGuard lock;
    return SetTextureGraphicsImpl(enabled);
}

int SetTransparentColour(int red, int green, int blue)
{
    ApiLockGuard lock;
    return SetTransparentColourImpl(red, green, blue);
}

int SetGraphicsRestoreHandler(void (*handler)())
{
    // A null handler is passed on as is; the implementation then installs the default that
    // restores from files, so a restore handler is always in place afterwards.
    ApiLockGuard lock;
    return SetGraphicsRestoreHandlerImpl(handler);
}

int SetDrawableGraphicMode(int flag)
{
    // The graphics start sets this to 1 around the creation of one blank graphic and back to 0
    // right after it.
    ApiLockGuard lock;
    return SetDrawableGraphicModeImpl(flag);
}

int CaptureDrawTarget(int x1, int y1, int x2, int y2, GraphicHandle graphic, int ownCoordinates)
{
    ApiLockGuard lock;
    return CaptureDrawTargetImpl(x1, y1, x2, y2, graphic, ownCoordinates);
}

int QueryGraphicSize(GraphicHandle graphic, int* width, int* height)
{
    // The graphics manager start calls the implementation with the current draw target to size its
    // clip area to that target.
    ApiLockGuard lock;
    return QueryGraphicSizeImpl(graphic, width, height);
}

// This takes no API lock, unlike every other function in this file, and passes both rectangles
// straight to the implementation.
int ClipRectangle(Rect* rectangle, const Rect* bounds)
{
    return ClipRectangleImpl(rectangle, bounds);
}

GraphicHandle DeriveGraphic(int x, int y, int width, int height, GraphicHandle parent)
{
    ApiLockGuard lock;
    return DeriveGraphicImpl(x, y, width, height, parent);
}
