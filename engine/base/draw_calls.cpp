// The library's table of drawing calls.
#include "engine/base/draw_calls.h"

namespace {

// The entries are given by position, so their order must follow the members of DrawCalls exactly.
// Each lambda captures nothing, which lets it convert to a plain function pointer. Each one fills
// in the library arguments that the table does not pass.
constexpr DrawCalls kLibraryDrawCalls{
    SetDefaultFontSize,
    GetTextWidthDefaultFont,
    SetBlendMode,
    GetNearestColorValue,
    RenderBox,
    RenderTextDefaultFont,
    PresentBackScreen,
    WaitForAnyInput,
    SetBrightColour,
    RenderGraphic,
    RenderGraphicStretched,
    RenderGraphicRotated,
    RenderGraphicWithBlendGraphic,
    InitFontSystem,
    [](const char* face, int size, int thickness, int fontType) {
        return CreateFontToHandle(face, size, thickness, fontType, -1, -1, 0, -1, -1);
    },
    DeleteFontHandle,
    SetFontLostFlagPointer,
    GetFontHandleSize,
    SetDefaultFontType,
    SetDefaultFontThickness,
    [](int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge) {
        return RenderTextWithFont(x, y, text, colour, font, edge, 0);
    },
    [](int x, int y, double rateX, double rateY, const char* text, ColorValue colour, FontHandle font,
       ColorValue edge) { return RenderScaledTextWithFont(x, y, rateX, rateY, text, colour, font, edge, 0); },
    [](const char* text, int length, FontHandle font) { return GetTextWidthWithFont(text, length, font, 0); },
    RenderGraphicPart,
    RenderGraphicRotatedAt,
    RenderLine,
    RenderCircle,
    MoveMouseCursor,
    QueryGraphicSize,
};

}  // namespace

// The table is a single constant at namespace scope, so the reference stays valid for the whole
// program.
const DrawCalls& LibraryDrawCalls()
{
    return kLibraryDrawCalls;
}
