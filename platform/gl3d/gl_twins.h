// The GL twin of each surface the GL renderer touches: an RGBA8 texture holding the pixels,
// and for a render target a framebuffer with a 16-bit depth buffer when a Z surface is
// attached. Rows keep memory order (row 0 at GL y 0). A twin uploads what the CPU wrote before
// the next draw reads it, and reads back what GL drew before the CPU touches the surface.
#pragma once

#include <cstdint>

#include "platform/gl3d/gl_functions.h"

namespace platform::ddraw {
class Surface;
}

namespace platform::gl3d {

struct GLTwinObjects {
    GLuint texture = 0;
    GLuint framebuffer = 0;  // 0 until the surface is drawn on
    GLuint depth = 0;        // 0 without an attached Z surface
    bool keyed = false;      // colour-key texels were uploaded with alpha 0
};

// The twin of `surface`, its texture holding the surface's newest pixels.
const GLTwinObjects& UploadedTwin(const GLFunctions& gl, ddraw::Surface& surface);
// The same with its framebuffer made, for drawing on the surface.
const GLTwinObjects& TargetTwin(const GLFunctions& gl, ddraw::Surface& surface);
// GL drew on the surface: its pixels are now newest on the GPU.
void MarkDrawnOnGpu(ddraw::Surface& surface);
// Forgets every twin (their GL names belonged to a context that is gone).
void ForgetAllTwins();
// The twin of `surface`, null when it has none (nothing is made).
const GLTwinObjects* FindTwin(const ddraw::Surface& surface);
// How many times GL drew or copied onto `surface` (0 without a twin): a picture that grows
// this changed on the GPU alone.
std::uint64_t TwinGpuDraws(const ddraw::Surface& surface);
// How many times a twin's pixels were read back into its surface's memory, since the start.
std::uint64_t TwinReadBackCount();
// Gives each of `a` and `b` the other's twin, as their pictures changed places with no read-back
// (a flip); nothing when either has none. The depth buffer stays with its surface. A twin in
// step with its old surface's memory is in step with the new one's, which took those pixels.
void SwapTwins(const GLFunctions& gl, ddraw::Surface& a, ddraw::Surface& b);

// The conversions the twins use, one pixel at a time (tests check them on their own).
std::uint32_t SurfacePixelToRgba(std::uint32_t value, std::uint32_t redMask, std::uint32_t greenMask,
                                 std::uint32_t blueMask, std::uint32_t alphaMask);
std::uint32_t RgbaToSurfacePixel(std::uint32_t rgba, std::uint32_t redMask, std::uint32_t greenMask,
                                 std::uint32_t blueMask, std::uint32_t alphaMask);

}  // namespace platform::gl3d
