// Graphics, their 2D surface pieces and the surface data that holds each image body: the three
// tables, creating, deriving, looking up and deleting, locking, and the restore after the
// display lost its surfaces. Used by the draw state, the front ends and the library start.
#pragma once

#include "media/display/core/graphics_records.h"
#include "media/display/core/slot_table.h"

SlotTable<GraphicRecord>& GraphicTable();
SlotTable<SurfaceData>& SurfaceDataTable();
SlotTable<Surface2D>& Surface2DTable();

// ---- Surface data -------------------------------------------------------------------------
ObjectHandle CreateSurfaceData(int referenceCount, std::uint16_t width, std::uint16_t height,
                               std::uint32_t transparentColour, const CreationFlags& flags);
// Makes the body when there is none: 0, or -1 when it cannot be made.
int CreateSurfaceDataObjects(ObjectHandle handle);
int DeleteSurfaceData(ObjectHandle handle);
SurfaceData* LookupSurfaceData(ObjectHandle handle);
int AddSurfaceDataRef(ObjectHandle handle);
int ReleaseSurfaceDataRef(ObjectHandle handle);
int ReleaseSurfaceDataObjects(ObjectHandle handle);
int SetSurfaceDataZBuffer(ObjectHandle handle, int on);
int ApplySurfaceColourKey(ObjectHandle handle);
// -1 when the body was lost (and has been restored: its contents are gone), else 0.
int RestoreLostSurfaceData(ObjectHandle handle);
// 0; -2 when already locked (the first lock's pitch and pixels handed back); -1 on failure.
int LockSurfaceData(ObjectHandle handle, std::int32_t* pitch, std::uint8_t** pixels, int writeOnly,
                    const Rect* rect, const PixelFormat** format);
int UnlockSurfaceData(ObjectHandle handle);
int FillSurfaceData(ObjectHandle handle, int red, int green, int blue, int alpha);

// ---- 2D surfaces --------------------------------------------------------------------------
ObjectHandle AddSurface2D(int width, int height, std::uint16_t value1, std::uint16_t value2, std::int32_t owner,
                          const Surface2D* shareFrom, std::uint16_t x, std::uint16_t y, const CreationFlags& flags);
Surface2D* LookupSurface2D(ObjectHandle handle);
int SetSurface2DLostFlag(ObjectHandle handle, std::int32_t* lostFlag);
int CreateSurface2DForGraphic(GraphicRecord* graphic);
int DeriveSurface2DForGraphic(GraphicRecord* graphic, int x, int y, int width, int height, const GraphicRecord* parent);
int RestoreGraphicSurfaces2D(const GraphicRecord* graphic);
int RestoreAllSurfaces2D();
int FillGraphicSurfaces2D(const GraphicRecord* graphic, int red, int green, int blue, int alpha);
// Drops the entry's reference to its surface data (deleting the data with the last one) and
// frees the entry; 0 always, an invalid handle is ignored.
int DeleteSurface2D(ObjectHandle handle);
int DeleteAllSurfaces2D();

// ---- Graphics -----------------------------------------------------------------------------
GraphicHandle AddGraphicRecord(int width, int height, int textureRequest, GraphicRecord** out, int alpha,
                               int imageOption);
GraphicHandle CreateGraphic(int width, int height, int textureRequest, int alpha, int imageOption);
GraphicHandle CreateBlankGraphicImpl(int width, int height, int noTexture);
GraphicHandle DeriveGraphicImpl(int x, int y, int width, int height, GraphicHandle parent);
extern SlotTable<GraphicRecord> g_graphicTable;
extern SlotTable<Surface2D> g_surface2DTable;
extern SlotTable<SurfaceData> g_surfaceDataTable;
// The record of a valid graphic handle, null for any other value.
inline GraphicRecord* LookupGraphic(GraphicHandle handle)
{
    return g_graphicTable.Find(handle);
}
int GetGraphicCountImpl();
int QueryGraphicSizeImpl(GraphicHandle handle, int* width, int* height);
int SetGraphicLostFlagPointer(GraphicHandle handle, std::int32_t* flag);
int DeleteGraphicImpl(GraphicHandle handle, int log);
int DeleteAllGraphicsImpl(int log);
int BltImageToGraphic(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                      const char* fileName, int loadOption, GraphicHandle handle);
int LoadImageToGraphic(const char* fileName, const GraphImage* image, const GraphImage* alpha, int x, int y,
                       GraphicHandle handle, int loadOption);
int FillGraphic(GraphicHandle handle, int red, int green, int blue, int alpha);
int RestoreLostSurfaces();
// 0 when the current blend graphic is valid and has the drawn graphic's width and height.
int CheckBlendGraphicSize(const GraphicRecord* graphic);
// Marks every graphic lost (after the display was rebuilt).
void MarkAllGraphicsLost();
