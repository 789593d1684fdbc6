// The draw road: one table of the operations the graphics core calls for every draw, query and
// piece operation, filled once per display mode: software rendering, the DirectDraw stand-in,
// and Direct3D on GL (the DirectDraw road with texture graphics drawn by the device). The
// display state chooses the road as its mode changes (draw_road_choice.h); the graphics core
// and the display's own layers call the chosen one, never a road by name.
#pragma once

#include <cstdint>

#include "media/display/core/graphics_records.h"

// A draw target as the roads see it: -4 front screen, -2 back screen, else a graphic.
using DrawTargetValue = std::int32_t;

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

// What an image draw of the DirectDraw and software roads draws from: the surface data that
// holds the pixels and the piece's rectangle in it. The front end that found the piece hands it
// on, so neither the draw nor its draw pass looks the piece up again. It lives for one draw.
struct PieceSource {
    SurfaceData* data = nullptr;
    int x = 0;  // the piece's place in the surface data
    int y = 0;
    int width = 0;
    int height = 0;
};

inline PieceSource SourceOfPiece(const Surface2D& piece, SurfaceData& data)
{
    return PieceSource{&data, piece.x, piece.y, piece.width, piece.height};
}

struct DrawRoad {
    const char* name;

    // ---- Display queries. A null entry answers "absent" (0, or the stated default).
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

    // ---- Draw entries return 0 or -1; a null one is a draw the road does not make (-1).

    // Direct3D.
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

    // DirectDraw and software.
    int (*setDrawTargetDD)(DrawTargetValue newTarget, DrawTargetValue oldTarget);
    int (*renderGraphicDD)(double x, double y, GraphicRecord* graphic, int transparent, int integer);
    // A piece the caller has already found, at (x, y).
    int (*renderGraphicAtIntDD)(int x, int y, const PieceSource& source, int transparent);
    // The software image that draws go straight onto (software rendering, no draw pass), so
    // text can be composed on it glyph by glyph; null when drawing goes another way or is refused.
    MEMIMG* (*softDrawTargetImage)();
    // `source` null: the graphic's first piece.
    int (*renderStretchedSoft)(double x1, double y1, double x2, double y2, GraphicRecord* graphic,
                               int transparent, int integer, const PieceSource* source);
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

    // ---- Surface bodies other than software images, and the 2D pieces.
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
};

// The road every draw takes now: a test's pinned road, else the one the display state chose,
// else, before any display mode, a road of queries alone that draws nothing.
extern const DrawRoad* g_activeDrawRoad;
inline const DrawRoad& ActiveDrawRoad()
{
    return *g_activeDrawRoad;
}
// The display state's choice, made as its mode changes (null: none yet). ResetDisplayState
// forgets it.
void UseDrawRoad(const DrawRoad* road);
// A road a test or benchmark wants whatever the display state chooses (null: the choice again).
void PinDrawRoad(const DrawRoad* road);
// Sets every road's queries: the display state's answers, the same on every road.
void FillDisplayQueries(DrawRoad& road);
