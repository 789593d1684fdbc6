// The display (screen mode, presenting frames, the screen's colour depth) as one table of
// operations, so the library shows its screens through a real back end or keeps them in memory
// for tests and CI. The library start installs one driver; the graphics core reaches the
// display only through it.
#pragma once

#include <cstdint>

struct ScreenMode {
    int width;
    int height;
    int colourDepth;  // bits per pixel
};

// One frame to show: the back screen's rows, top row first, in the screen mode's depth.
struct DisplayFrame {
    const std::uint8_t* pixels;
    int width;
    int height;
    std::int64_t pitch;  // bytes from one row to the next
    int bytesPerPixel;
};

struct DisplayDriver {
    const char* name;
    // 1 when the start option that forbids hardware-accelerated drawing is set, else 0.
    int (*acceleratedDrawingForbidden)();
    // Makes the library draw in software from now on.
    void (*useSoftwareDrawing)();
    // The colour depth asked for the screen.
    int (*screenColourDepth)();
    // Rendering through a temporary primary surface on or off.
    void (*setUseTempPrimarySurface)(int use);
    // The function to call after the device lost its surfaces (null: none).
    void (*setRestoreHandler)(void (*handler)());
    // Starts the display in `mode` on the main window: 0, or -1 on failure.
    int (*start)(const ScreenMode& mode);
    // Whether showing a frame waits for the vertical blank.
    void (*setFlipWaitVSync)(int wait);
    // Shows `frame`: 0, or -1 when the display has not started or the frame does not fit it.
    int (*present)(const DisplayFrame& frame);
    // Ends the display; tolerates one never started.
    void (*end)();
};

// The driver in use: the one the library start installed, the headless display before that.
const DisplayDriver& ActiveDisplayDriver();
// Installs `driver` (null: the headless display). The caller keeps it alive.
void InstallDisplayDriver(const DisplayDriver* driver);
