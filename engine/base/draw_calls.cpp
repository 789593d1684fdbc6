// The library's draw-call table.
#include "engine/base/draw_calls.h"

namespace {

constexpr DrawCalls kLibraryDrawCalls{
    nullptr,
    [](void*, int mode, int parameter) { return SetBlendMode(mode, parameter); },
    [](void*, int red, int green, int blue) { return SetBrightColour(red, green, blue); },
    [](void*, int red, int green, int blue) { return GetNearestColorValue(red, green, blue); },
    [](void*, int x1, int y1, int x2, int y2, ColorValue colour, int fill) {
        return RenderBox(x1, y1, x2, y2, colour, fill);
    },
    [](void*, int x, int y, GraphicHandle graphic, int transparent) {
        return RenderGraphic(x, y, graphic, transparent);
    },
    [](void*, int x1, int y1, int x2, int y2, GraphicHandle graphic, int transparent) {
        return RenderGraphicStretched(x1, y1, x2, y2, graphic, transparent);
    },
    [](void*, int centreX, int centreY, double scale, double angle, GraphicHandle graphic, int transparent,
       int turn) { return RenderGraphicRotated(centreX, centreY, scale, angle, graphic, transparent, turn); },
    [](void*, int x, int y, GraphicHandle graphic, int transparent, GraphicHandle blendGraphic, int border,
       int range) { return RenderGraphicWithBlendGraphic(x, y, graphic, transparent, blendGraphic, border, range); },
    [](void*) { return InitFontSystem(); },
    [](void*, const char* face, int size, int thickness, int fontType) {
        return CreateFontToHandle(face, size, thickness, fontType, -1, -1, 0, -1, -1);
    },
    [](void*, FontHandle font) { return DeleteFontHandle(font); },
    [](void*, FontHandle font, int* lostFlag) { return SetFontLostFlagPointer(font, lostFlag); },
    [](void*, FontHandle font) { return GetFontHandleSize(font); },
    [](void*, int fontType) { return SetDefaultFontType(fontType); },
    [](void*, int thickness) { return SetDefaultFontThickness(thickness); },
    [](void*, int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge) {
        return RenderTextWithFont(x, y, text, colour, font, edge, 0);
    },
    [](void*, int x, int y, double rateX, double rateY, const char* text, ColorValue colour, FontHandle font,
       ColorValue edge) { return RenderScaledTextWithFont(x, y, rateX, rateY, text, colour, font, edge, 0); },
    [](void*, const char* text, int length, FontHandle font) { return GetTextWidthWithFont(text, length, font, 0); },
};

}  // namespace

const DrawCalls& LibraryDrawCalls()
{
    return kLibraryDrawCalls;
}
