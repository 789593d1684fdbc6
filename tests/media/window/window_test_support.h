// Recording services for the window's tests: a fixed-width fake font (8 pixels a byte, size
// 16) and a list of every text and box drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/window/window_services.h"

namespace window_testing {

struct DrawCall {
    enum class Kind { Text, Box } kind;
    int x1, y1, x2, y2;  // text: x1, y1 only
    std::string text;
    std::uint32_t colour;
    std::uint32_t edge;
    int fill;
};

constexpr int kGlyphWidth = 8;
constexpr int kFontSize = 16;

std::vector<DrawCall>& Draws();
Rect& DrawArea();

// Installs the recording services with the draw area 0, 0, 640, 480, and clears the record.
void InstallRecordingServices();

}  // namespace window_testing
