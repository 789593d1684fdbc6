// What the message and choice windows are handed when the game cycle makes them: the words
// they share with the commands, the map's "a window is up" word, the main interpreter's window
// settings, the library's drawing calls and the player of their sound effects. And
// what one update reads of the player's input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/draw_calls.h"
#include "engine/game/windows/window_words.h"

class MainInterpreter;

struct WindowLinks {
    WindowWords& words;
    std::uint8_t& windowActive;  // the map's word: a window is up, the hero takes no cell steps
    MainInterpreter& main;
    const DrawCalls& calls;
    // Plays sound effect `id` of the system database (never called with -1: no sound set).
    std::function<void(std::int32_t id)> playEffect;
};

// Loads one window graphic file outside the graphic cache (the cache's LoadGraphicSP): the whole
// image or -1; with `split` and more than one column or row, `list` becomes the whole image
// followed by its cells in row order.
using WindowGraphicLoader = GraphicHandle (*)(const std::string& name, std::int32_t columns, std::int32_t rows,
                                              std::int32_t split, std::vector<GraphicHandle>& list);

// The input one window update reads, taken from the game's input state each frame.
struct WindowInput {
    bool decidePressed = false;
    bool cancelPressed = false;
    bool subPressed = false;      // the second cancel input
    std::int32_t dir4Repeat = 0;  // 8 up, 2 down, with key repeat
    std::int32_t mouseX = 0, mouseY = 0;
    bool pointerMoved = false;    // the pointer moved since the last update
    bool mouseLeft = false, mouseRight = false;
    bool mouseLeftPressed = false, mouseRightPressed = false;

    // Set by the choice window when it puts the pointer on its line: the game takes this point
    // as the pointer's last position, so the warp is not seen as a movement.
    bool warped = false;
    std::int32_t warpX = 0, warpY = 0;
};
