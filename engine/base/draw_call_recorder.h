// A stand-in for the library behind the draw-call table, for the drawing tests and the fuzz
// targets: it writes every state change, draw and font change as one line, keeps the blend mode
// and bright colour in force, and measures text with a fixed-width font (a single-byte
// character half the font's size wide, a double-byte one the font's size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/draw_calls.h"

class DrawCallRecorder {
public:
    DrawCallRecorder();
    DrawCallRecorder(const DrawCallRecorder&) = delete;
    DrawCallRecorder& operator=(const DrawCallRecorder&) = delete;

    // The table whose calls land here.
    const DrawCalls& Calls() const { return calls_; }

    struct Font {
        std::string face;
        int size = 0, thickness = 0, type = 0;
        bool alive = false;
        int* lostFlag = nullptr;
    };

    // What was called, one line per call ("blend 2 255", "box 0 0 640 480 #FF0000 1",
    // "text 11 21 'A' #000000 12/2" with the font's size and type, ...); widths and font sizes
    // asked are not written.
    std::vector<std::string> lines;
    // While quiet, nothing is written (a test that counts allocations); draws are still counted.
    bool quiet = false;
    int drawCount = 0;

    // The draw state in force.
    int blendMode = 0, blendParameter = 255;
    int brightRed = 255, brightGreen = 255, brightBlue = 255;
    int defaultFontType = 0, defaultFontThickness = 6;

    // Every font ever made; a handle is kFontKind | its index here.
    std::vector<Font> fonts;
    // Fonts alive at once past which a creation fails, as the library's table does.
    int fontLimit = 40;
    // A face refused by the font service: creating a font of it fails.
    std::string refusedFace;

    static constexpr FontHandle kFontKind = 0x20000000;

    // The font behind a handle while it lives, else null.
    const Font* LiveFont(FontHandle font) const;
    int LiveFontCount() const;
    // Deletes a font as another holder or a lost device would, setting its owner's flag.
    void LoseFont(FontHandle font);
    // Lines written since `first` that start with `prefix`.
    std::vector<std::string> LinesStartingWith(const std::string& prefix, std::size_t first = 0) const;

    // The fixed-width font's measure of `length` bytes (stopping at a zero byte, as the
    // library's does).
    static int FixedWidth(const char* text, int length, int size);
    // Colour values as the library packs them at 32 bits: each channel's low eight bits.
    static ColorValue Colour(int red, int green, int blue);
    static std::string ColourText(ColorValue colour);

private:
    void Write(std::string line);
    Font* FindLive(FontHandle font);

    DrawCalls calls_;
};
