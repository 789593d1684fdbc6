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

// An area of a GL texture on the presenter's context (RGBA8, rows in memory order: row 0 at
// GL y 0), as the Direct3D stand-in's surfaces keep their pixels.
struct TextureArea {
    unsigned texture = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
// Shows `area` as a frame of its size in `format`, as PresentFrame would show the same pixels
// read into memory in that format (16-bit frames narrowed to their bits on the GPU, the unused
// bits 0), without reading them back: false when the presenter is not on GL, the area leaves
// the texture or GL refuses the frame's layout as a render target.
bool PresentTexture(const TextureArea& area, FramePixels format);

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
