// Stand-in graphics start and end: no screens exist yet.
#include "media/graphics/graphics_system.h"

#include "media/render/blend_tables.h"

void SelectDefaultGraphicsRestoreHandler() {}

int StartGraphicsSystem()
{
    // The software kernels read these tables from the first draw on; every start fills them
    // again with the same contents, so a restart leaves drawing unchanged.
    BuildBlendLookupTables();
    return 0;
}

void EndGraphicsSystem() {}

void PrimeDrawingAndClearScreens() {}
