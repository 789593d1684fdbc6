// One text on screen in the engine's coded form, with its place, its typing progress and the
// line tables of its last layout. The message and choice windows and the string pictures own
// them; coded_text.h lays them out and draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrawCalls;

struct TextObject {
    // A text at (0, 0); the library's defaults are left alone.
    TextObject() = default;
    // A text at (x, y). Also sets the library's default font type to 2 (smooth) and its default
    // font thickness to 0, as every text the engine shows expects.
    TextObject(std::int32_t x, std::int32_t y, const DrawCalls& calls);

    std::string drawnText;           // the coded text laid out
    std::string sourceText;          // the coded text the owner sets; zero bytes are text too
    std::string previousSourceText;  // the source of the last layout start
    std::int32_t x = 0, y = 0;
    std::int32_t cursorX = 0, cursorY = 0;  // pen of the running layout, from the origin
    std::int32_t line = 0;
    std::int32_t position = 0;  // byte of the drawn text the layout reached
    std::int32_t colourIndex = 0;
    std::int32_t fontSize = 24;
    std::int32_t style = 0;       // 0 or 1: the font cache's first or second font type
    double speed = 240.0;         // typing speed: bytes per 30 frames
    double shownCount = 0.0;      // bytes the typing has reached
    double previousShownCount = 0.0;
    std::uint8_t showAll = 0;     // a new text shows at once
    std::vector<std::int32_t> lineWidths, lineTops, lineHeights;
    // The choice window's form: lines start at height 0, with the second line gap, and the
    // heights table is kept at lineModeLength entries (the owner's count of lines).
    std::uint8_t lineMode = 0;
    std::int32_t lineModeLength = 0;
};
