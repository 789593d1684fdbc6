// The vocabulary of the in-memory DirectDraw stand-in: result codes, rectangles, pixel formats,
// surface descriptions and the flags the display back end passes. Plain values, no system calls.
#pragma once

#include <cstdint>

namespace platform::ddraw {

using Result = std::int32_t;

constexpr Result DD_OK = 0;
constexpr Result DDERR_GENERIC = static_cast<Result>(0x80004005u);
constexpr Result DDERR_INVALIDPARAMS = static_cast<Result>(0x80070057u);
constexpr Result DDERR_OUTOFMEMORY = static_cast<Result>(0x8007000Eu);
constexpr Result DDERR_INVALIDRECT = static_cast<Result>(0x88760096u);
constexpr Result DDERR_INVALIDMODE = static_cast<Result>(0x88760078u);
constexpr Result DDERR_OUTOFVIDEOMEMORY = static_cast<Result>(0x8876017Cu);
constexpr Result DDERR_SURFACELOST = static_cast<Result>(0x887601C2u);
constexpr Result DDERR_SURFACEBUSY = static_cast<Result>(0x887601AEu);
constexpr Result DDERR_NOTLOCKED = static_cast<Result>(0x887601E6u);
constexpr Result DDERR_NOTFLIPPABLE = static_cast<Result>(0x8876014Cu);
constexpr Result DDERR_NOZBUFFERHW = static_cast<Result>(0x88760118u);
constexpr Result DDERR_UNSUPPORTED = static_cast<Result>(0x80004001u);
// The three cooperative-level answers the display tolerates.
constexpr Result DDERR_EXCLUSIVEMODEALREADYSET = static_cast<Result>(0x88760245u);
constexpr Result DDERR_HWNDALREADYSET = static_cast<Result>(0x8876023Bu);
constexpr Result DDERR_HWNDSUBCLASSED = static_cast<Result>(0x8876023Au);

// Cooperative levels.
constexpr std::uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr std::uint32_t DDSCL_NORMAL = 0x8;
constexpr std::uint32_t DDSCL_EXCLUSIVE = 0x10;
constexpr std::uint32_t DDSCL_MULTITHREADED = 0x400;

// Surface capabilities.
enum SurfaceCaps : std::uint32_t {
    kCapsPrimary = 1u << 0,
    kCapsBackBuffer = 1u << 1,
    kCapsFlip = 1u << 2,
    kCapsComplex = 1u << 3,
    kCapsOffscreenPlain = 1u << 4,
    kCapsSystemMemory = 1u << 5,
    kCapsVideoMemory = 1u << 6,
    kCapsZBuffer = 1u << 7,
    kCaps3DDevice = 1u << 8,
    kCapsTexture = 1u << 9,
    kCapsOverlay = 1u << 10,
};

// Blit flags.
enum BltFastFlags : std::uint32_t {
    kBltFastNoColourKey = 0,
    kBltFastSourceColourKey = 1u << 0,
    kBltFastWait = 1u << 4,
};
enum BltFlags : std::uint32_t {
    kBltColourFill = 1u << 0,
    kBltDepthFill = 1u << 1,
    kBltSourceColourKey = 1u << 2,
    kBltWait = 1u << 3,
};
enum FlipFlags : std::uint32_t {
    kFlipWait = 1u << 0,
    kFlipNoVSync = 1u << 1,
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// An RGB pixel format by its masks: 16 or 32 bits, or a 16-bit depth format (masks 0).
struct SurfaceFormat {
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    bool depth = false;
    std::uint32_t BytesPerPixel() const { return bitCount / 8; }
    bool operator==(const SurfaceFormat&) const = default;
};

constexpr SurfaceFormat kFormatX8R8G8B8{32, 0xFF0000, 0x00FF00, 0x0000FF, 0, false};
constexpr SurfaceFormat kFormatR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0, false};
constexpr SurfaceFormat kFormatX1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0, false};
constexpr SurfaceFormat kFormatZ16{16, 0, 0, 0, 0, true};

// What a surface is asked to be. A width or height of 0 on a primary means the screen's.
struct SurfaceDesc {
    std::uint32_t caps = 0;
    int width = 0;
    int height = 0;
    int backBufferCount = 0;
    bool hasFormat = false;  // false: the screen's format
    SurfaceFormat format;
};

// A display mode.
struct DisplayModeDesc {
    int width = 0;
    int height = 0;
    std::uint32_t refreshRate = 0;
    SurfaceFormat format;
};

// A locked rectangle: its top-left pixel and the surface's full pitch.
struct LockedRect {
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
};

// A device-context view of a surface: its whole pixel memory.
struct PixelView {
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
    int width = 0;
    int height = 0;
    SurfaceFormat format;
};

// What the driver says it can do: a 380-byte record (its size in the first word), of which
// the stand-in fills the overlay limits and the video memory; the rest stays 0.
struct DriverCaps {
    std::uint32_t size = 0;
    std::uint32_t caps = 0, caps2 = 0;
    std::uint32_t colourKeyCaps = 0, effectCaps = 0, paletteCaps = 0;
    std::uint32_t maxVisibleOverlays = 0, currentVisibleOverlays = 0;
    std::uint32_t alignBoundarySource = 0, alignSizeSource = 0;
    std::uint32_t alignBoundaryDestination = 0, alignSizeDestination = 0, alignStride = 0;
    // Overlay stretch factors in thousandths; 0: no overlay stretching.
    std::uint32_t minOverlayStretch = 0, maxOverlayStretch = 0;
    std::uint32_t videoMemoryTotal = 0, videoMemoryFree = 0;
    std::uint32_t surfaceCaps = 0;
    std::uint8_t reserved[308] = {};
};
constexpr std::uint32_t kDriverCapsSize = 380;
static_assert(sizeof(DriverCaps) == kDriverCapsSize, "the capability record is 380 bytes");

}  // namespace platform::ddraw
