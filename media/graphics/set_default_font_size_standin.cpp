// Stand-in for SetDefaultFontSize until the font service defines it: the size is kept. The
// font service's own definition replaces this file.
#include "media/graphics/default_font_standin.h"
#include "media/graphics/graphics_api.h"

int SetDefaultFontSize(int size)
{
    TheDefaultFontStandIn().size = size;
    return 0;
}
