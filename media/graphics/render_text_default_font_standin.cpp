// Stand-in for RenderTextDefaultFont until the font service defines it: no glyphs yet, the
// draw is counted. The font service's own definition replaces this file.
#include "media/graphics/default_font_standin.h"
#include "media/graphics/graphics_api.h"

int RenderTextDefaultFont(int, int, const char* text, ColorValue, ColorValue)
{
    if (text == nullptr) {
        return -1;
    }
    TheDefaultFontStandIn().textDraws += 1;
    return 0;
}
