// Laying out and drawing coded text: plain Shift-JIS characters and the two-byte codes that
// start with 0x01 (colour, size, line height, style, letter spacing, instant display, typing
// speed, ruby), each character drawn with a black shadow one pixel right and down, up to where
// the typing has reached. Used by the message and choice windows and the string pictures.
#pragma once

#include <cstdint>
#include <span>

#include "engine/game/windows/text_font_cache.h"
#include "engine/game/windows/text_object.h"

struct GameDatabase;

// What the layout reads from the game: the project's settings, the main interpreter's text
// defaults, the frame factor and the system database's text colours.
struct CodedTextSettings {
    std::int32_t defaultFontSize = 12;   // the default message font size
    std::int32_t defaultSpeed = 1000000;  // the speed code 0xFFFF's "default text speed"
    std::int32_t frameFactor = 1;
    std::int32_t tileSize = 16;
    std::int32_t narrowing = 0;     // pixels per byte of each character taken off, halved
    std::int32_t lineGap = 8;       // added below a line that has a height
    std::int32_t lineModeGap = 3;   // the same in line mode
    std::int32_t platformId = 2;    // below 2 the Windows 9x family, whose font sizes differ
    const GameDatabase* systemDatabase = nullptr;  // the colour table's rows (type 12)
};

// The tile size, narrowing and line gaps from the project's setting bytes (0, 10, 11, 12; a
// missing byte counts as 0).
void ApplyProjectTextSettings(CodedTextSettings& settings, std::span<const std::uint8_t> settingBytes);

// A font size limited to 7..79; below platform id 2 some sizes are one smaller (8 to 7, 10 and
// 11 to 9, 13 to 12, 18 to 17, 22 to 21, 26 to 25).
int ClampTextFontSize(int size, int platformId);
// The thickness of a text font of `fontSize`: 6 below 14, else 5, 2 less for a tile size of 16.
int TextFontThickness(int fontSize, int tileSize);

// Starts the source text anew: copied to the drawn and previous texts, line tables emptied,
// nothing shown (or all of it when showAll is set). An empty source changes nothing.
void PrepareTextObject(TextObject& text);

// Lays the text out from its start and, with `draw`, draws it up to where the typing has
// reached, at the font's size with rates 1.0 and 1.0 and scaled otherwise. Characters outside
// the screen advance the layout but are not drawn. A source text that changed starts anew first;
// an empty one draws nothing and keeps the line tables.
void DrawCodedText(TextObject& text, TextFontCache& cache, const CodedTextSettings& settings, bool draw,
                   double rateX, double rateY);

// The laid-out size: the widest line, and the lowest line top plus its height.
void MeasureTextObject(TextObject& text, TextFontCache& cache, const CodedTextSettings& settings,
                       std::int32_t* width, std::int32_t* height);

// One frame of typing: speed x frame factor / 30 more bytes shown, the count kept within 0
// and 5,000,000.
void RevealStep(TextObject& text, std::int32_t frameFactor);
