// The library's table of drawing calls.
#include "engine/base/draw_calls.h"

namespace {

constexpr DrawCalls kLibraryDrawCalls{SetDefaultFontSize, GetTextWidthDefaultFont, SetBlendMode,
                                      GetNearestColorValue, RenderBox,       RenderTextDefaultFont,
                                      PresentBackScreen,    WaitForAnyInput};

}  // namespace

const DrawCalls& LibraryDrawCalls()
{
    return kLibraryDrawCalls;
}
