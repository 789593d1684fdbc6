// A text object made at its place.
#include "engine/game/windows/text_object.h"

#include "engine/base/draw_calls.h"

TextObject::TextObject(std::int32_t x, std::int32_t y, const DrawCalls& calls) : x(x), y(y)
{
    calls.setDefaultFontType(2);
    calls.setDefaultFontThickness(0);
}
