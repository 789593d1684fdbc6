// The platform output: the one part of the display that differs from machine to machine. It
// shows the frames of a screen mode in the main window (or keeps them in memory), reads back
// what it shows, and, where frames are drawn on a GPU, shows and copies the surfaces the device
// drew without bringing their pixels back to memory. The library start installs one output;
// everything above it (the draw roads, the screen-mode change, the presents) is the same on
// every machine.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "platform/ddraw/ddraw_types.h"

namespace platform::ddraw {
class Surface;
}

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
    // 1: a 16-bit frame in 5:5:5 (the top bit unused); 0: 5:6:5. 32-bit frames are X8R8G8B8.
    int rgb555 = 0;
};

struct DisplayOutput {
    const char* name;
    // Starts showing frames of `mode` in the main window: 0, or -1 on failure.
    int (*start)(const ScreenMode& mode);
    // Whether showing a frame waits for the vertical blank.
    void (*setFlipWaitVSync)(int wait);
    // Shows `frame` in the window (scaled into it with its aspect kept where the sizes differ):
    // 0, or -1 when the output has not started or the frame is unusable.
    int (*present)(const DisplayFrame& frame);
    // Copies `area` of `frame` into what the window shows, as a device-context copy onto the
    // window does: the rest of the window stays, and no frame counts as presented. The software
    // front screen's refresh after a draw. Null: the window shows nothing of it.
    void (*showFrameRect)(const DisplayFrame& frame, const Rect& area);
    // Copies the frame the window shows now into `pixels` (rows of `pitch` bytes, top row
    // first) at the given size and depth: 0, or -1 when nothing is shown or the size differs.
    int (*readShownFrame)(std::uint8_t* pixels, std::int64_t pitch, int width, int height, int bytesPerPixel);
    // Ends the output; tolerates one never started.
    void (*end)();

    // ---- The GPU present. Null on an output without a GPU: every frame goes through memory.
    // Starts what Direct3D devices render through, so that the screen-mode change finds it
    // before it starts Direct3D (the output starts after it).
    void (*prepareDirect3D)();
    // Shows `area` of `surface` in the window straight from the GPU when the surface's newest
    // pixels are there, as a frame of the area's size in the surface's format: 0, or -1 when
    // they are in memory or the output cannot (the caller then shows them from memory).
    int (*presentSurfaceOnGpu)(platform::ddraw::Surface* surface, const Rect& area);
    // Copies `from` of `source` onto `to` of `destination` on the GPU when the device drew the
    // source last: true when done; false, with nothing done, for a copy to make in memory.
    bool (*copySurfaceOnGpu)(platform::ddraw::Surface& destination, const platform::ddraw::Rect& to,
                             platform::ddraw::Surface& source, const platform::ddraw::Rect& from);
    // Flips `front` and its back buffer on the GPU: true when done; false for a flip in memory.
    bool (*flipOnGpu)(platform::ddraw::Surface& front);
    // Brings the surface's pixels back into memory when the GPU holds newer ones.
    void (*bringSurfaceToMemory)(platform::ddraw::Surface& surface);
    // How many times the GPU drew or copied onto the surface (with the surface's own change
    // count it tells whether the picture changed).
    std::uint64_t (*surfaceGpuDraws)(const platform::ddraw::Surface& surface);
    // ---- True where a full-screen mode switches the monitor's own mode, which then needs time
    // to settle before the next change. False on our outputs: full screen uses the desktop's
    // mode, so a screen-mode change waits for nothing.
    bool switchesMonitorMode = false;
};

// The installed output; before any is installed one that shows nothing (every entry null).
extern const DisplayOutput* g_displayOutput;
inline const DisplayOutput& ActiveDisplayOutput()
{
    return *g_displayOutput;
}
// Installs `output` (null: the one that shows nothing). The caller keeps it alive.
void InstallDisplayOutput(const DisplayOutput* output);
