// Puts the game's frames in the main window: an OpenGL 3.3 texture drawn as one quad where the
// window has GL, SDL's own renderer with a streaming texture where it has none (the dummy
// driver). Used by the display's real driver; only the window thread calls it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The pixel layouts a frame may have (little-endian words).
enum class FramePixels {
    Xrgb8888,  // 32 bits: bytes blue, green, red, unused
    Rgb565,
    Rgb555,    // the top bit unused
};

int FrameBytesPerPixel(FramePixels format);

struct FrameImage {
    const std::uint8_t* pixels = nullptr;  // top row first
    std::int64_t pitch = 0;                // bytes from one row to the next
    int width = 0;
    int height = 0;
    FramePixels format = FramePixels::Xrgb8888;
};

// Where a frame lands in an area: scaled as large as fits with its aspect kept, centred; the
// rest of the area is black. A frame of the area's size lands on it one to one.
struct FramePlace {
    int x, y, width, height;
};
FramePlace FitFrameWithAspect(int frameWidth, int frameHeight, int areaWidth, int areaHeight);

// Starts presenting into the main window (made by platform/window): true on success, false
// when no window is open or neither GL nor SDL's renderer can draw into it. The GL context is
// made current on the calling thread and stays current there.
bool StartPresenter();
// Drops the GL context or the renderer; tolerates a presenter never started.
void EndPresenter();
bool IsPresenterStarted();
// True when the frames go through OpenGL (false: SDL's renderer).
bool PresenterUsesGl();
// Whether each present waits for the vertical blank (the swap interval).
void SetPresenterVSync(bool wait);
// Shows the frame, scaled into the window's drawable area as FitFrameWithAspect says, with
// nearest sampling: false when the presenter has not started or the frame is unusable.
bool PresentFrame(const FrameImage& frame);

// The last frame shown, rows packed, in its own layout.
struct ShownFrame {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    FramePixels format = FramePixels::Xrgb8888;
};
// False when nothing has been shown since the start.
bool ReadPresentedFrame(ShownFrame* frame);

}  // namespace platform
