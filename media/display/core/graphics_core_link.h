// What the display back ends ask of the graphics core, which sits above them: its records, its
// draw state, the mask steps and the start and end of the graphics manager. The graphics core
// installs the link when it is built into the library; tests may install their own.
#pragma once

#include "media/display/core/graphics_records.h"
#include "media/display/core/slot_table.h"

struct GraphicsCoreLink {
    // The tables and the draw state themselves: every draw looks into them, so they are read
    // directly rather than through calls.
    SlotTable<GraphicRecord>* graphics;
    SlotTable<Surface2D>* surfaces2D;
    SlotTable<SurfaceData>* surfaceData;
    DrawState* state;
    // Drops a 2D surface entry and its reference to its surface data (deleting the data with
    // the last reference); 0, also for an invalid handle.
    int (*deleteSurface2D)(ObjectHandle handle);
    MEMIMG* (*maskImage)();
    int (*beginMaskedDraw)(const Rect& area, const GraphImage* target);
    int (*endMaskedDraw)(const Rect& area, const GraphImage* target);
    // The graphics manager's start (tables and draw state to their defaults) and end (every
    // graphic, mask and font deleted).
    int (*startGraphicsManager)();
    int (*endGraphicsManager)();
};

extern const GraphicsCoreLink* g_graphicsCoreLink;
// The installed link; every entry is null until the graphics core installs one.
inline const GraphicsCoreLink& CoreLink()
{
    return *g_graphicsCoreLink;
}

// The look-ups the back ends make through the link; null when no core is installed or the
// handle is not valid.
inline GraphicRecord* LinkedGraphic(GraphicHandle handle)
{
    return CoreLink().graphics != nullptr ? CoreLink().graphics->Find(handle) : nullptr;
}
inline Surface2D* LinkedSurface2D(ObjectHandle handle)
{
    return CoreLink().surfaces2D != nullptr ? CoreLink().surfaces2D->Find(handle) : nullptr;
}
inline SurfaceData* LinkedSurfaceData(ObjectHandle handle)
{
    return CoreLink().surfaceData != nullptr ? CoreLink().surfaceData->Find(handle) : nullptr;
}
inline DrawState* LinkedDrawState()
{
    return CoreLink().state;
}
void InstallGraphicsCoreLink(const GraphicsCoreLink* link);
