// The drawn error box: its calls for two tile sizes, an empty second line, and the default font
// size given back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/error_box.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

// Each canvas call is recorded as one text line, in call order. The lambdas below capture nothing,
// so they share the recorded calls and the current font size through these two globals.
std::vector<std::string> g_calls;
// This holds the last size given to setDefaultFontSize, which textWidth reads back.
int g_fontSize = 0;

ErrorBoxCanvas RecordingCanvas()
{
    ErrorBoxCanvas canvas{};
    canvas.setDefaultFontSize = [](int size) {
        g_fontSize = size;
        g_calls.push_back("size " + std::to_string(size));
        return 0;
    };
    // Width is length times half the font size. For example, "abcd" at size 8 is 4 * 8 / 2 = 16
    // wide.
    canvas.textWidth = [](const char*, int length, int) { return length * g_fontSize / 2; };
    canvas.setBlendMode = [](int mode, int parameter) {
        g_calls.push_back("blend " + std::to_string(mode) + " " + std::to_string(parameter));
        return 0;
    };
    // Packing r, g and b into one number lets the expected grey and white be written as (100 <<
    // 16) | (100 << 8) | 100 and 0xFFFFFF.
    canvas.nearestColour = [](int r, int g, int b) -> ColorValue { return static_cast<ColorValue>((r << 16) | (g << 8) | b); };
    canvas.renderBox = [](int x1, int y1, int x2, int y2, ColorValue colour, int fill) {
        g_calls.push_back("box " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                          std::to_string(y2) + " " + std::to_string(colour) + " " + std::to_string(fill));
        return 0;
    };
    canvas.renderText = [](int x, int y, const char* text, ColorValue colour, ColorValue edge) {
        g_calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " '" + text + "' " +
                          std::to_string(colour) + " " + std::to_string(edge));
        return 0;
    };
    canvas.present = [] {
        g_calls.push_back("present");
        return 0;
    };
    canvas.waitForAnyInput = [] {
        g_calls.push_back("wait");
        return 1;
    };
    return canvas;
}

TEST(ErrorBoxTest, DrawsTheBoxForTheTileSize)
{
    testing_support::ResetGameState();  // attended: a person answers the box
    const ErrorBoxCanvas canvas = RecordingCanvas();
    const std::string grey = std::to_string((100 << 16) | (100 << 8) | 100);
    const std::string white = std::to_string(0xFFFFFF);
    g_calls.clear();
    // With tile size 16 the font is set to 8, and each line is centred in the 320-wide box. "abcd"
    // is 16 wide, so it starts at (320 - 16) / 2 = 152. "efghijkl" is 32 wide, so it starts at
    // 144. The closing "size 12" gives back the default size that was passed in.
    DrawErrorBox(canvas, "abcd", "efghijkl", 16, 12);
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "size 8", "blend 4 255", "box 0 96 320 128 " + grey + " 1", "blend 0 255",
                           "text 152 112 'abcd' " + white + " 0", "text 144 123 'efghijkl' " + white + " 0",
                           "present", "wait", "size 12"}));
    g_calls.clear();
    // The empty second line is still drawn. Its width is 0, so at tile size 32 it starts at 640 /
    // 2 = 320.
    DrawErrorBox(canvas, "abcd", "", 32, 20);
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "size 16", "blend 4 255", "box 0 192 640 256 " + grey + " 1", "blend 0 255",
                           "text 304 224 'abcd' " + white + " 0", "text 320 246 '' " + white + " 0", "present",
                           "wait", "size 20"}));
}

}  // namespace
