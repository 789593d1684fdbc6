// What the display settings need from the layers above them (graphics, library start, window):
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
};

// Installs the table (a copy is kept); InstallDisplayUpcalls({}) removes every entry.
void InstallDisplayUpcalls(const DisplayUpcalls& upcalls);
const DisplayUpcalls& ActiveDisplayUpcalls();
