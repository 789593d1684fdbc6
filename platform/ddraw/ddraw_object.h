// The stand-in's DirectDraw object: the display modes, surface creation with video-memory
// accounting, the clipper and palette objects, and a virtual raster for the vertical-blank
// waits. One capability profile says what the machine offers; tests change it to make
// creation fail, to use a 5:5:5 screen or system memory, or to lose the device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw/ddraw_surface.h"
#include "platform/ddraw/ddraw_types.h"

namespace platform::ddraw {

// What the machine offers.
struct CapabilityProfile {
    int desktopWidth = 640;
    int desktopHeight = 480;
    std::uint32_t desktopRefreshRate = 60;
    int desktopBits = 32;             // what the desktop's device context reports
    bool rgb555Screen = false;        // 16-bit modes in 5:5:5 instead of 5:6:5
    bool systemMemoryOnly = false;    // every surface in system memory
    bool failObjectCreation = false;
    bool failSurfaceCreation = false;
    bool failZBuffer = false;
    std::uint64_t videoMemory = 256ull * 1024 * 1024;
    // When set, a display mode it answers false for is refused (tests inject refusals).
    bool (*acceptMode)(int width, int height, int bitCount) = nullptr;
    // The raster's time source and the pause of each poll; with no time source the raster
    // stands in the blank. The display layer puts the library clock here, so that on a test
    // clock each poll moves time a little and every wait ends.
    std::uint64_t (*nowMicroseconds)() = nullptr;
    void (*pollPause)() = nullptr;
    // Sleeps until the time source reads at least the deadline. When set, the wait for the
    // vertical blank sleeps to the blank's start instead of polling the raster.
    void (*sleepUntil)(std::uint64_t microseconds) = nullptr;
};

class Clipper {
public:
    Result SetWindow(void* window)
    {
        window_ = window;
        return DD_OK;
    }
    void* Window() const { return window_; }

private:
    void* window_ = nullptr;
};

struct PaletteColour {
    std::uint8_t red, green, blue, flags;
};

class Palette {
public:
    Result SetEntries(int first, int count, const PaletteColour* colours);
    const PaletteColour* Entries() const { return entries_; }

private:
    PaletteColour entries_[256]{};
};

class DirectDraw {
public:
    // Null when the profile makes creation fail.
    static std::unique_ptr<DirectDraw> Create(const CapabilityProfile& profile);
    explicit DirectDraw(const CapabilityProfile& profile);
    ~DirectDraw();
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;

    CapabilityProfile& Profile() { return profile_; }
    Result SetCooperativeLevel(void* window, std::uint32_t flags);
    std::uint32_t CooperativeLevel() const { return cooperativeLevel_; }
    // 16 and 32 bits only; a refresh rate other than 0 or the desktop's is refused.
    Result SetDisplayMode(int width, int height, int bitCount, std::uint32_t refreshRate, std::uint32_t flags);
    Result RestoreDisplayMode();
    Result GetDisplayMode(DisplayModeDesc* mode) const;
    Result FlipToGDISurface() { return DD_OK; }
    // The surface is owned by this object until ReleaseSurface or the object's end.
    Result CreateSurface(const SurfaceDesc& desc, Surface** out);
    // Releases a surface with the back buffers of its chain.
    void ReleaseSurface(Surface* surface);
    Result CreateClipper(Clipper** out);
    void ReleaseClipper(Clipper* clipper);
    Result CreatePalette(const PaletteColour* colours, Palette** out);
    void ReleasePalette(Palette* palette);
    Result GetAvailableVidMem(std::uint32_t caps, std::uint32_t* total, std::uint32_t* free) const;
    // The driver's capabilities: the profile offers no overlays, so no overlay can be stretched.
    Result GetCaps(DriverCaps* caps) const;
    // The raster: whether a blank is in progress, the line being drawn, and the wait for the
    // next blank to begin.
    Result GetVerticalBlankStatus(int* inBlank);
    Result GetScanLine(std::uint32_t* line);
    Result WaitForVerticalBlank(std::uint32_t flags);
    // Device loss: every surface is lost until restored.
    void LoseAllSurfaces();
    int SurfaceCount() const { return static_cast<int>(surfaces_.size()); }

private:
    SurfaceFormat ModeFormat(int bitCount) const;
    std::uint32_t RasterLine() const;
    std::uint32_t TotalLines() const;
    // The time source's reading at which the next vertical blank starts.
    std::uint64_t NextBlankStart() const;
    bool InBlank() const { return RasterLine() >= static_cast<std::uint32_t>(mode_.height); }

    CapabilityProfile profile_;
    std::uint32_t cooperativeLevel_ = 0;
    DisplayModeDesc mode_;
    std::uint64_t videoMemoryUsed_ = 0;
    std::vector<std::unique_ptr<Surface>> surfaces_;
    std::vector<std::unique_ptr<Clipper>> clippers_;
    std::vector<std::unique_ptr<Palette>> palettes_;
};

}  // namespace platform::ddraw
