// What the display back ends ask of the graphics core, which sits above them: its records, its
// draw state, the mask steps and the start and end of the graphics manager. The graphics core
// installs the link when it is built into the library; tests may install their own.
#pragma once

#include "media/display/graphics_records.h"

struct GraphicsCoreLink {
    GraphicRecord* (*lookupGraphic)(GraphicHandle handle);
    Surface2D* (*lookupSurface2D)(ObjectHandle handle);
    SurfaceData* (*lookupSurfaceData)(ObjectHandle handle);
    DrawState* (*drawState)();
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

// The installed link; every entry is null until the graphics core installs one.
const GraphicsCoreLink& CoreLink();
void InstallGraphicsCoreLink(const GraphicsCoreLink* link);
