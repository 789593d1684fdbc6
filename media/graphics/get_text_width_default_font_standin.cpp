// Stand-in for GetTextWidthDefaultFont until the font service defines it: every byte is half
// the default size wide (a double-byte character a full size). The font service's own
// definition replaces this file.
#include <cstring>

#include "media/graphics/default_font_standin.h"
#include "media/graphics/graphics_api.h"

int GetTextWidthDefaultFont(const char* text, int length, int /*vertical*/)
{
    if (text == nullptr || length <= 0) {
        return 0;
    }
    const std::size_t bytes = strnlen(text, static_cast<std::size_t>(length));
    return static_cast<int>(bytes) * TheDefaultFontStandIn().size / 2;
}
