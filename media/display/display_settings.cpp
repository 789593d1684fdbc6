// Stand-in display settings: the defaults, and setters with nothing to set yet.
#include "media/display/display_settings.h"

int GetNoDirect3DOption()
{
    return 0;
}

void SwitchToSoftwareDrawing() {}

int GetScreenColourDepth()
{
    return 32;
}

void SetUseTempPrimarySurface(int /*use*/) {}

void SetFlipWaitVSync(int /*wait*/) {}
