// Placeholder Direct3D start and end: no device, nothing to release.
#include "media/display/direct3d_placeholders.h"

int InitDirect3D()
{
    return -1;
}

int TermDirect3D()
{
    return 0;
}

int ReleaseDirect3DForRestore()
{
    return 0;
}

int ReacquireDirect3D()
{
    return 0;
}
