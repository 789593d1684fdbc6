/*
 * Function-local statics keep the draw record and the draw area alive across calls.
 * InstallRecordingServices resets both, then installs services whose drawing calls append to the
 * record. The clip area is read at each call, so a test may change DrawArea after installing.
 */
#include "tests/media/window/window_test_support.h"

namespace window_testing {

std::vector<DrawCall>& Draws()
{
    static std::vector<DrawCall> draws;
    return draws;
}

Rect& DrawArea()
{
    static Rect area{0, 0, 640, 480};
    return area;
}

void InstallRecordingServices()
{
    Draws().clear();
    DrawArea() = Rect{0, 0, 640, 480};
    WindowServices services;
    services.defaultFontHandle = [] { return 7; };
    services.fontSize = [](int) { return kFontSize; };
    services.textWidth = [](const char*, int length, int) { return length * kGlyphWidth; };
    services.renderText = [](int x, int y, const char* text, std::uint32_t colour, int, std::uint32_t edge) {
        // A text draw fills only x1 and y1, leaving the other coordinates and the fill at 0.
        Draws().push_back({DrawCall::Kind::Text, x, y, 0, 0, text, colour, edge, 0});
        return 0;
    };
    services.renderBox = [](int x1, int y1, int x2, int y2, std::uint32_t colour, int fill) {
        Draws().push_back({DrawCall::Kind::Box, x1, y1, x2, y2, "", colour, 0, fill});
        return 0;
    };
    services.clipArea = [] { return DrawArea(); };
    InstallWindowServices(services);
}

}  // namespace window_testing
