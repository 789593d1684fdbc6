// Stand-in graphics start and end: no screens exist yet.
#include "media/graphics/graphics_system.h"

void SelectDefaultGraphicsRestoreHandler() {}

int StartGraphicsSystem()
{
    return 0;
}

void EndGraphicsSystem() {}

void PrimeDrawingAndClearScreens() {}
