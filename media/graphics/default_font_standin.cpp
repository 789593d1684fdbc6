// The font stand-ins' settings.
#include "media/graphics/default_font_standin.h"

DefaultFontStandIn& TheDefaultFontStandIn()
{
    static DefaultFontStandIn font;
    return font;
}
