// The error box drawn over the current screen.
#include "engine/game/error_box.h"

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"

namespace {

// Null means DrawLiveErrorBox draws on the library's canvas. InstallErrorBoxCanvas swaps this
// pointer and returns the old one, so a test can put it back.
const ErrorBoxCanvas* g_canvas = nullptr;  // a test hook

int TextLength(const std::string& text)
{
    return static_cast<int>(text.size());
}

// The cycle check comes first. It short-circuits, so Session(), which ends the process when no
// session exists, is only reached while a session is live.
bool Unattended()
{
    const GameCycle* cycle = LiveGameCycle();
    return cycle != nullptr && Session().errorBoxUnattended;
}

}  // namespace

const ErrorBoxCanvas* InstallErrorBoxCanvas(const ErrorBoxCanvas* canvas)
{
    const ErrorBoxCanvas* previous = g_canvas;
    g_canvas = canvas;
    return previous;
}

void DrawErrorBox(const ErrorBoxCanvas& canvas, const std::string& line1, const std::string& line2, int tileSize,
                  int restoreFontSize)
{
    const int t = tileSize;
    // Both widths are measured after the font is set to half a tile, so the centring below matches
    // the size the text is drawn at.
    canvas.setDefaultFontSize(t / 2);
    const int w1 = canvas.textWidth(line1.c_str(), TextLength(line1), 0);
    const int w2 = canvas.textWidth(line2.c_str(), TextLength(line2), 0);
    // Multiply the screen under the box darker, then draw the lines plainly.
    canvas.setBlendMode(4, 255);
    canvas.renderBox(0, 6 * t, 20 * t, 8 * t, canvas.nearestColour(100, 100, 100), 1);
    canvas.setBlendMode(0, 255);
    const ColorValue white = canvas.nearestColour(255, 255, 255);
    const ColorValue black = canvas.nearestColour(0, 0, 0);
    // Each line is centred on x = 10t. With t = 16 and w1 = 60, line1 starts at 160 - 30 = 130.
    canvas.renderText(10 * t - w1 / 2, 7 * t, line1.c_str(), white, black);
    canvas.renderText(10 * t - w2 / 2, static_cast<int>(7.7 * t), line2.c_str(), white, black);
    canvas.present();
    if (!Unattended()) {
        canvas.waitForAnyInput();
    }
    // The caller's font size comes back only after the wait, or straight away in an unattended
    // run.
    canvas.setDefaultFontSize(restoreFontSize);
}

void DrawLiveErrorBox(const std::string& line1, const std::string& line2)
{
    const ErrorBoxCanvas& canvas = g_canvas != nullptr ? *g_canvas : LibraryErrorBoxCanvas();
    DrawErrorBox(canvas, line1, line2, kEngineTileSize, GetMainInterpreter().defaultFontSize);
}

void SetErrorBoxUnattended(bool unattended)
{
    Session().errorBoxUnattended = unattended;
}
