// Stand-in for InitFontSystem until the font service defines it: the default font's settings
// go back to their start. The font service's own definition replaces this file.
#include "media/graphics/default_font_standin.h"
#include "media/graphics/graphics_api.h"

int InitFontSystem()
{
    TheDefaultFontStandIn() = DefaultFontStandIn{};
    return 0;
}
