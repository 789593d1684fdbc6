// Stand-in for RenderFormattedTextDefaultFont until the font service defines it: formats the
// text into 1024 bytes and draws it as RenderTextDefaultFont does. The font service's own
// definition replaces this file.
#include <cstdarg>
#include <cstdio>

#include "media/graphics/graphics_api.h"

int RenderFormattedTextDefaultFont(int x, int y, ColorValue colour, const char* format, ...)
{
    if (format == nullptr) {
        return -1;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return RenderTextDefaultFont(x, y, text, colour, 0);
}
