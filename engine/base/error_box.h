// The box in which the engine reports script and data errors that the player must see: two
// lines of Shift-JIS text; returns once the player has answered it. Used across the engine; the
// game draws it (engine/game/error_box.cpp) through the drawer its session start installs.
#pragma once

#include <functional>
#include <string>

// Shows `line1` and `line2` (either may be empty) through the installed drawer, which draws a
// box of two lines over the current screen, presents it and returns when the player has
// pressed any input. With no drawer installed the two lines go to the library's log.
void ShowErrorBox(std::string line1, std::string line2);

// The same box with line 1 formatted from two numbers as "%d   %d" and an empty line 2.
void ShowErrorBoxNumbers(int a, int b);

// What draws the box; the game's session start installs its own (null: none). Returns the
// drawer installed before.
using ErrorBoxDrawer = void (*)(const std::string& line1, const std::string& line2);
ErrorBoxDrawer InstallErrorBoxDrawer(ErrorBoxDrawer drawer);

// Tests: while a recorder is installed the box is not drawn; the recorder gets the two lines
// (Shift-JIS) instead. An empty one restores the drawn box. Returns the previous recorder.
using ErrorBoxRecorder = std::function<void(const std::string& line1, const std::string& line2)>;
ErrorBoxRecorder InstallErrorBoxRecorder(ErrorBoxRecorder recorder);
