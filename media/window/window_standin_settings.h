// The settings the window's stand-ins keep until the main window defines their functions:
// what the game asked for, for tests and for the window to read. Used by the *_standin.cpp
// files of this folder only.
#pragma once

struct WindowStandInSettings {
    int iconResource = 0;
    int runInBackground = 1;
    int windowMode = 1;
    int cursorVisible = 1;
};

WindowStandInSettings& TheWindowStandInSettings();
