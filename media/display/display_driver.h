// The display (screen mode, presenting frames, the screen's colour depth) as one table of
// operations, so the library shows its screens through a real back end or keeps them in memory
// for tests and CI. The library start installs one driver; the graphics core reaches the
// display only through it.
#pragma once

#include <cstdint>

#include "media/display/graphics_records.h"

namespace platform::ddraw {
class Surface;
}

struct ScreenMode {
    int width;
    int height;
    int colourDepth;  // bits per pixel
};

// One frame to show: the back screen's rows, top row first, in the screen mode's depth.
struct DisplayFrame {
    const std::uint8_t* pixels;
    int width;
    int height;
    std::int64_t pitch;  // bytes from one row to the next
    int bytesPerPixel;
    // 1: a 16-bit frame in 5:5:5 (the top bit unused); 0: 5:6:5. 32-bit frames are X8R8G8B8.
    int rgb555 = 0;
};

// The movie behind a frame whose pixels are handed over on demand: a transfer that takes the
// whole frame into memory of the frame image's layout has it written there directly, any other
// transfer asks for the frame image with the pixels in it.
class MovieFrameSource {
public:
    // The whole frame (the frame image's size and layout) into `to`, rows `pitch` bytes apart;
    // the bytes beyond each row are left alone. False when the frame could not be had.
    virtual bool WriteFrame(std::uint8_t* to, std::int64_t pitch) = 0;
    // The frame image holding the frame's pixels, valid until the transfer returns; null when
    // there are none.
    virtual const GraphImage* FrameImage() = 0;

protected:
    ~MovieFrameSource() = default;
};

// One movie frame as the display copies it into a graphic: the frame image and what the
// movie's record says of its layout.
struct MovieFrameView {
    const GraphImage* frame;  // the frame image (pixels, pitch, format, size)
    int frameKind;            // the movie's frame kind word (2: converted, never copied plainly)
    int alphaBeside;          // 1: each row holds the colour half, then the alpha half
    int alphaBelow;           // 1: the lower half of the frame is the alpha of the upper half
    int movieWidth;           // the movie's own frame size
    int movieHeight;
    int requestedDepth;       // the colour depth asked for (0: 16)
    // When set, `frame` gives the layout only and its pixels come from here.
    MovieFrameSource* source = nullptr;
};

// The frame image with the frame's pixels in it: the view's own, or its source's.
inline const GraphImage* MovieFramePixels(const MovieFrameView& view)
{
    return view.source != nullptr ? view.source->FrameImage() : view.frame;
}

// A draw target as the back ends see it: -4 front screen, -2 back screen, else a graphic.
using DrawTargetValue = std::int32_t;

struct DisplayDriver {
    const char* name;
    // 1 when the start option that forbids hardware-accelerated drawing is set, else 0.
    int (*acceleratedDrawingForbidden)();
    // Makes the library draw in software from now on.
    void (*useSoftwareDrawing)();
    // The colour depth asked for the screen.
    int (*screenColourDepth)();
    // Rendering through a temporary primary surface on or off.
    void (*setUseTempPrimarySurface)(int use);
    // The function to call after the device lost its surfaces (null: none).
    void (*setRestoreHandler)(void (*handler)());
    // Starts the display in `mode` on the main window: 0, or -1 on failure.
    int (*start)(const ScreenMode& mode);
    // Whether showing a frame waits for the vertical blank.
    void (*setFlipWaitVSync)(int wait);
    // Shows `frame` in the window (scaled into it with its aspect kept where the sizes differ):
    // 0, or -1 when the display has not started or the frame is unusable.
    int (*present)(const DisplayFrame& frame);
    // Ends the display; tolerates one never started.
    void (*end)();
    // Copies the frame the window shows now into `pixels` (rows of `pitch` bytes, top row
    // first) at the given size and depth: 0, or -1 when nothing is shown or the size differs.
    int (*readShownFrame)(std::uint8_t* pixels, std::int64_t pitch, int width, int height, int bytesPerPixel);
    // Copies `area` of `frame` into what the window shows, as a device-context copy onto the
    // window does: the rest of the window stays, and no frame counts as presented. The software
    // front screen's refresh after a draw. Null: the window shows nothing of it.
    void (*showFrameRect)(const DisplayFrame& frame, const Rect& area);

    // ---- Back-end entries of the graphics core -------------------------------------------
    // The core calls every draw, query and piece operation through these, never by name. A
    // null entry is a road not built: a draw entry counts as -1, a query as "absent" (0, or
    // the stated default). Draw entries return 0 or -1.

    // Display queries.
    int (*isSoftwareRenderMode)();  // 1: every body is a software image, drawn in software
    int (*isNoDirectDraw)();        // 1: the library runs without a DirectDraw object
    int (*hasDirectDrawObject)();
    int (*isDirect3DActive)();
    int (*hasDirect3DDevice)();
    int (*isDirectDrawUsed)();
    int (*isWindowMode)();          // 1: window mode
    int (*useTempPrimarySurface)();
    int (*isFrontImageStale)();
    void (*getScreenSize)(int* width, int* height);  // 0 x 0 while unset
    int (*getScreenDepth)();        // 0 while unset
    std::uint32_t (*getNearestColorValue)(int red, int green, int blue);
    void (*getColourComponents)(std::uint32_t value, int* red, int* green, int* blue);
    void (*setNoDirect3DOption)(int flag);

    // Direct3D road.
    int (*setDrawTargetD3D)(DrawTargetValue newTarget, DrawTargetValue oldTarget);
    int (*renderGraphicD3D)(double x, double y, GraphicRecord* graphic, int transparent, int integer);
    int (*renderGraphicStretchedD3D)(double x1, double y1, double x2, double y2, GraphicRecord* graphic,
                                     int transparent, int integer);
    int (*renderGraphicRotatedD3D)(float x, float y, double scale, double angle, GraphicRecord* graphic,
                                   int transparent, int turn);
    int (*renderGraphicQuadD3D)(const float corners[8], GraphicRecord* graphic, int transparent);
    int (*renderGraphicDeformedD3D)(const TexturedVertex* triangles, int count, GraphicRecord* graphic,
                                    int flag, int variant, int zFlag);
    int (*renderLineD3D)(int x1, int y1, int x2, int y2, std::uint32_t colour);
    int (*renderFilledBoxD3D)(int x1, int y1, int x2, int y2, std::uint32_t colour);
    int (*renderBoxOutlineD3D)(int x1, int y1, int x2, int y2, std::uint32_t colour);
    int (*drawCircleD3D)(int x, int y, int radius, std::uint32_t colour, int fill);
    int (*clearDrawTargetD3D)();
    int (*captureDrawTargetD3D)(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int flag);
    void (*endCurrentScene3D)();
    void (*flushCurrentVertexBatch)();
    void (*updateDrawDiffuseColour)();
    void (*setTextureFilterD3D)(int filter);
    void (*setBlendGraphicTextureD3D)(GraphicRecord* graphic, int parameter, int range);
    int (*setViewportFromRect)(const Rect& area);
    void (*setWorldTransformD3D)(const float matrix[16]);
    void (*setViewTransformD3D)(const float matrix[16]);
    void (*setProjectionTransformD3D)(const float matrix[16]);
    // Texture pieces.
    int (*divideImageToTextures)(GraphicRecord* graphic);
    int (*deriveSurface3DData)(GraphicRecord* graphic, int x, int y, int width, int height,
                               GraphicRecord* parent);
    int (*deleteGraphicTextures)(GraphicRecord* graphic);
    int (*restoreLostGraphicTextures)(GraphicRecord* graphic);
    int (*fillGraphicTextures)(GraphicRecord* graphic, int red, int green, int blue, int alpha);
    // Image uploads into a texture graphic's pieces (the texture twins of the 2D-surface entries
    // below), and the restore of every lost piece when the application is activated.
    int (*bltImageToGraphicTextures)(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x,
                                     int y, GraphicRecord* graphic);
    int (*loadImageToGraphicTextures)(const GraphImage* image, const GraphImage* alpha, int x, int y,
                                      GraphicRecord* graphic);
    int (*restoreAllLostTextures)();

    // DirectDraw and software road.
    int (*setDrawTargetDD)(DrawTargetValue newTarget, DrawTargetValue oldTarget);
    int (*renderGraphicDD)(double x, double y, GraphicRecord* graphic, int transparent, int integer);
    int (*renderGraphicAtIntDD)(int x, int y, ObjectHandle surface2D, int transparent);
    // The software image that draws go straight onto (software rendering, no draw pass), so
    // text can be composed on it glyph by glyph; null when drawing goes another way or is refused.
    MEMIMG* (*softDrawTargetImage)();
    int (*renderStretchedSoft)(double x1, double y1, double x2, double y2, GraphicRecord* graphic,
                               int transparent, int integer, ObjectHandle surface2D);
    int (*renderRotatedSoft)(float x, float y, double scale, double angle, GraphicRecord* graphic,
                             int transparent, int turn);
    int (*renderCornersSoftF)(const float corners[8], GraphicRecord* graphic, int transparent);
    int (*renderGraphicDeformedDD)(const TexturedVertex* triangles, int count, GraphicRecord* graphic,
                                   int flag, int variant, int zFlag);
    int (*renderLineSoft)(int x1, int y1, int x2, int y2, std::uint32_t colour);
    int (*renderFilledBoxSoft)(int x1, int y1, int x2, int y2, std::uint32_t colour);
    int (*renderFrameSoft)(int x1, int y1, int x2, int y2, std::uint32_t colour);
    int (*renderCircleSoft)(int x, int y, int radius, std::uint32_t colour, int fill);
    int (*clearDrawTargetDD)();
    int (*captureDrawTargetDD)(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int flag);
    int (*beginMaskedDrawForTarget)(Rect area);
    int (*endMaskedDrawForTarget)(Rect area);
    void (*readWindowToFrontMemImg)();
    void (*updateFrontScreenRect)(Rect area);
    // The software image of the current blend graphic, null when there is none.
    const MEMIMG* (*getBlendGraphicMemImg)();
    int (*refreshDrawState)(int unused);

    // Surface bodies other than software images, and the 2D pieces.
    int (*createSurfaceObject)(SurfaceData* data);    // makes data->surface; 0 or -1
    void (*releaseSurfaceObject)(SurfaceData* data);  // releases surface and Z surface
    // 1 when the surface was lost (it has been restored, its contents are gone), else 0.
    int (*restoreLostSurface)(SurfaceData* data);
    int (*fillSurfaceObject)(SurfaceData* data, int red, int green, int blue, int alpha);
    int (*restoreLostScreenSurfaces)();
    int (*deleteGraphicSurfaces)(GraphicRecord* graphic);
    int (*bltImageToGraphicSurfaces)(const GraphImage* image, const GraphImage* alpha, const Rect& source,
                                     int x, int y, GraphicRecord* graphic);
    int (*loadImageToGraphicSurfaces)(const GraphImage* image, const GraphImage* alpha, int x, int y,
                                      GraphicRecord* graphic);
    // A movie's current frame into the graphic's 2D surface, or into its texture pieces.
    int (*movieFrameToSurface)(const MovieFrameView& frame, GraphicRecord* graphic);
    int (*movieFrameToTextures)(const MovieFrameView& frame, GraphicRecord* graphic);

    // ---- The 3D mode's start and present ----------------------------------------------------
    // Starts what Direct3D devices render through, so that the screen-mode change finds it
    // before it starts Direct3D (the frame sink starts after it). Null: nothing to start.
    void (*prepareDirect3D)();
    // Shows `area` of `surface` in the window straight from the GPU when the surface's newest
    // pixels are there, as a frame of the area's size in the surface's format: 0, or -1 when
    // they are in memory or the driver cannot (the caller then shows them from memory).
    int (*presentSurfaceOnGpu)(platform::ddraw::Surface* surface, const Rect& area);
};

const DisplayDriver& HeadlessDisplayDriver();
// The installed driver, null for the headless display; read through ActiveDisplayDriver.
extern const DisplayDriver* g_installedDisplayDriver;
// The driver in use: the one the library start installed, the headless display before that.
// Inline: every draw asks for it several times.
inline const DisplayDriver& ActiveDisplayDriver()
{
    return g_installedDisplayDriver != nullptr ? *g_installedDisplayDriver : HeadlessDisplayDriver();
}
// Installs `driver` (null: the headless display). The caller keeps it alive.
void InstallDisplayDriver(const DisplayDriver* driver);
