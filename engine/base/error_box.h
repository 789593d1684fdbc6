// The box in which the engine reports script and data errors that the player must see: two
// lines of Shift-JIS text; returns once the player has answered it. Used across the engine.
#pragma once

#include <string>

// Shows `line1` and `line2` (either may be empty) and returns when the player has answered.
// For now the box is the system message box (caption "Error", the lines one under the other);
// the on-screen box drawn over the game replaces it with the scene.
void ShowErrorBox(std::string line1, std::string line2);

// The same box with line 1 formatted from two numbers as "%d   %d" and an empty line 2.
void ShowErrorBoxNumbers(int a, int b);
