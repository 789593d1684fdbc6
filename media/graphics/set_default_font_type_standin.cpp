// Stand-in for SetDefaultFontType until the font service defines it: the type is kept. The
// font service's own definition replaces this file.
#include "media/graphics/default_font_standin.h"
#include "media/graphics/graphics_api.h"

int SetDefaultFontType(int fontType)
{
    TheDefaultFontStandIn().type = fontType;
    return 0;
}
