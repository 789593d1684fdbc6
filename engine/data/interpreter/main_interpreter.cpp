// The main interpreter's construction.
#include "engine/data/interpreter/main_interpreter.h"

MainInterpreter::MainInterpreter(int tileSize)
{
    // The start resets the interpreter state first; the tile-size values are set after it.
    StartInterpreter(*this, 0, true);
    defaultFontSize = tileSize == 32 ? 22 : 12;
    // Tile size 16 gives 160 here and 68, 75 and 200 below, the members' defaults.
    messageCursorX = static_cast<std::uint16_t>(tileSize * 10);
    windowSize6 = static_cast<std::uint16_t>(tileSize * 43 / 10);
    windowSize40 = static_cast<std::uint16_t>(tileSize * 47 / 10);
    windowSize41 = static_cast<std::uint16_t>(tileSize * 125 / 10);
}
