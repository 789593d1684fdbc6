// What the display needs from the layers above it (graphics, fonts, library start, window):
// one table that the library start installs, or a test. Unset entries do nothing and answer 0.
#pragma once

struct DisplayUpcalls {
    int (*deleteAllGraphics)(int keep) = nullptr;
    // 1 while the library is starting or has started.
    int (*libraryStartingOrStarted)() = nullptr;
    int (*setTextureGraphics)(int on) = nullptr;
    int (*setGraphicCreationFlag)(int flag) = nullptr;
    // The draw target (-4 front, -2 back screen, else a graphic) and its selection.
    int (*drawTarget)() = nullptr;
    int (*setDrawTarget)(int target) = nullptr;
    // The draw area is saved before a target round trip and put back after it.
    void (*saveDrawArea)() = nullptr;
    void (*restoreDrawArea)() = nullptr;
    int (*windowHasMenu)() = nullptr;
    // Fills the draw target with the window's background colour.
    int (*clearDrawTarget)() = nullptr;
    // The default font's face (256 bytes), size and thickness: 1 when there is a default font.
    int (*noteDefaultFont)(char* face, int* size, int* thickness) = nullptr;
    int (*setDefaultFontSizeThickness)(const char* face, int size, int thickness) = nullptr;
    int (*initScreenLog)() = nullptr;
    // The on-screen log: whether it is on, and its drawing over the whole screen with plain
    // draw settings (the caller's settings put back afterwards).
    int (*isScreenLogEnabled)() = nullptr;
    int (*drawScreenLogOverScreen)() = nullptr;
    // The device-loss restore's steps above the display.
    int (*releaseMaskScreen)() = nullptr;
    int (*restoreMaskScreen)() = nullptr;
    void (*reopenAllMovies)() = nullptr;
    int (*termInput)() = nullptr;
    int (*presentBackScreen)() = nullptr;
};

// Installs the table (a copy is kept); InstallDisplayUpcalls({}) removes every entry.
void InstallDisplayUpcalls(const DisplayUpcalls& upcalls);
const DisplayUpcalls& ActiveDisplayUpcalls();
