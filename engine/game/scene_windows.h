// The live cycle's message and choice windows as the frame runs them: their graphics loaded from
// the system database, their updates from the input state, their drawing with the session's
// fonts, their close when the main loop is left, and the main interpreter's key-input line.
#pragma once

#include "engine/game/windows/window_links.h"

class InputState;

// What the windows see of the input state: the keys' presses and repeats, the pointer, and
// whether the pointer moved (the devices' reading changed, not a place the game wrote).
WindowInput WindowInputOf(const InputState& input);

// Loads the key-wait cursor, and the choice's frame and bar, of the live windows.
void LoadMessageWindowGraphics();
void LoadChoiceWindowGraphics();
// One update of the choice window, then of the message window (the frame's order); a choice
// that puts the pointer on its line leaves the input state seeing no movement.
void UpdateChoiceWindow();
void UpdateMessageWindow();
void DrawMessageWindow();
void DrawChoiceWindow();
// Closes both windows (a waiting choice's interpreter gets its answer).
void ClearSceneWindows();
// The main interpreter's key-input line, while one is open, at system variables 40 and 41.
void DrawKeyInputLine();
