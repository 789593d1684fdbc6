// The stand-in's DirectDraw object.
#include "platform/ddraw/ddraw_object.h"

#include <algorithm>

namespace platform::ddraw {

namespace {

// Sides above this are refused by SetDisplayMode and CreateSurface; the bound also keeps width x
// height x bytes x count in CreateSurface far inside 64 bits.
constexpr int kLargestSide = 32767;

// Destroys the owned object whose address is `item`; nothing happens when none matches.
template <typename T>
void Erase(std::vector<std::unique_ptr<T>>& owned, const T* item)
{
    owned.erase(std::remove_if(owned.begin(), owned.end(), [item](const auto& p) { return p.get() == item; }),
                owned.end());
}

}  // namespace

Result Palette::SetEntries(int first, int count, const PaletteColour* colours)
{
    // Written as count > 256 - first so first + count cannot overflow: first 250 takes a count of
    // up to 6, and 7 is refused; a count of 0 copies nothing.
    if (colours == nullptr || first < 0 || count < 0 || first > 256 || count > 256 - first) {
        return DDERR_INVALIDPARAMS;
    }
    std::copy(colours, colours + count, entries_ + first);
    return DD_OK;
}

std::unique_ptr<DirectDraw> DirectDraw::Create(const CapabilityProfile& profile)
{
    if (profile.failObjectCreation) {
        return nullptr;
    }
    return std::make_unique<DirectDraw>(profile);
}

DirectDraw::DirectDraw(const CapabilityProfile& profile) : profile_(profile)
{
    // A new object starts in the desktop's mode.
    RestoreDisplayMode();
}

DirectDraw::~DirectDraw() = default;

Result DirectDraw::SetCooperativeLevel(void* /*window*/, std::uint32_t flags)
{
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive and full-screen must be asked for together, and without them the normal flag is
    // needed: exclusive alone, or no flag at all, is refused.
    if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0) || (!exclusive && (flags & DDSCL_NORMAL) == 0)) {
        return DDERR_INVALIDPARAMS;
    }
    cooperativeLevel_ = flags;
    return DD_OK;
}

SurfaceFormat DirectDraw::ModeFormat(int bitCount) const
{
    // Any bit count other than 16 gets the 32-bit format; callers only pass 16 or 32.
    if (bitCount == 16) {
        return profile_.rgb555Screen ? kFormatX1R5G5B5 : kFormatR5G6B5;
    }
    return kFormatX8R8G8B8;
}

Result DirectDraw::SetDisplayMode(int width, int height, int bitCount, std::uint32_t refreshRate,
                                  std::uint32_t /*flags*/)
{
    // A refresh rate of 0 stands for the desktop's rate, which is then stored in the mode.
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide ||
        (bitCount != 16 && bitCount != 32) || (refreshRate != 0 && refreshRate != profile_.desktopRefreshRate) ||
        (profile_.acceptMode != nullptr && !profile_.acceptMode(width, height, bitCount))) {
        return DDERR_INVALIDMODE;
    }
    mode_ = DisplayModeDesc{width, height, refreshRate != 0 ? refreshRate : profile_.desktopRefreshRate,
                            ModeFormat(bitCount)};
    return DD_OK;
}

Result DirectDraw::RestoreDisplayMode()
{
    // Always the 32-bit format, whatever desktopBits says.
    mode_ = DisplayModeDesc{profile_.desktopWidth, profile_.desktopHeight, profile_.desktopRefreshRate,
                            kFormatX8R8G8B8};
    return DD_OK;
}

Result DirectDraw::GetDisplayMode(DisplayModeDesc* mode) const
{
    if (mode == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *mode = mode_;
    return DD_OK;
}

Result DirectDraw::CreateSurface(const SurfaceDesc& desc, Surface** out)
{
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = nullptr;
    const bool primary = (desc.caps & kCapsPrimary) != 0;
    const bool zBuffer = (desc.caps & kCapsZBuffer) != 0;
    if ((desc.caps & kCapsOverlay) != 0) {
        return DDERR_UNSUPPORTED;  // the machine offers no overlays
    }
    if (zBuffer && profile_.failZBuffer) {
        return DDERR_NOZBUFFERHW;
    }
    if (profile_.failSurfaceCreation) {
        return DDERR_OUTOFMEMORY;
    }
    // A primary surface takes the current mode's size and ignores the size in the description.
    const int width = primary ? mode_.width : desc.width;
    const int height = primary ? mode_.height : desc.height;
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide || desc.backBufferCount < 0 ||
        desc.backBufferCount > 3) {
        return DDERR_INVALIDPARAMS;
    }
    // A z-buffer is always 16-bit depth; otherwise the description's format if it has one, else
    // the mode's.
    const SurfaceFormat format = zBuffer ? kFormatZ16 : desc.hasFormat ? desc.format : mode_.format;
    if (format.bitCount != 16 && format.bitCount != 32) {
        return DDERR_INVALIDPARAMS;
    }
    const bool video = !profile_.systemMemoryOnly && (desc.caps & kCapsSystemMemory) == 0;
    // A flip chain is the front plus its back buffers; without the flip flag the back-buffer count
    // is still checked to be 0 to 3 but makes no surfaces.
    const int count = 1 + ((desc.caps & kCapsFlip) != 0 ? desc.backBufferCount : 0);
    // The whole chain is charged at once: 640x480 at 4 bytes with 2 back buffers is 640*480*4*3 =
    // 3686400 bytes.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                                format.BytesPerPixel() * static_cast<std::uint64_t>(count);
    if (video && videoMemoryUsed_ + bytes > profile_.videoMemory) {
        return DDERR_OUTOFVIDEOMEMORY;
    }
    SurfaceDesc made = desc;
    // The memory bits asked for are replaced by where the surface was actually placed, which
    // ReleaseSurface reads back.
    made.caps = (desc.caps & ~(kCapsSystemMemory | kCapsVideoMemory)) | (video ? kCapsVideoMemory : kCapsSystemMemory);
    surfaces_.push_back(std::make_unique<Surface>(made, width, height, format));
    Surface* front = surfaces_.back().get();
    Surface* previous = front;
    // Each back buffer hangs off the one before through backBuffer_, names the front as its owner,
    // and loses the primary flag.
    for (int i = 1; i < count; ++i) {
        SurfaceDesc back = made;
        back.caps = (made.caps & ~kCapsPrimary) | kCapsBackBuffer;
        surfaces_.push_back(std::make_unique<Surface>(back, width, height, format));
        previous->backBuffer_ = surfaces_.back().get();
        surfaces_.back()->owner_ = front;
        previous = surfaces_.back().get();
    }
    if (video) {
        videoMemoryUsed_ += bytes;
    }
    *out = front;
    return DD_OK;
}

void DirectDraw::ReleaseSurface(Surface* surface)
{
    if (surface == nullptr) {
        return;
    }
    // Walks the chain from the given surface through backBuffer_, so releasing a front releases
    // its whole chain.
    for (Surface* part = surface; part != nullptr;) {
        // Read before Erase, which destroys `part`.
        Surface* next = part->backBuffer_;
        if ((part->caps_ & kCapsVideoMemory) != 0) {
            // Clamped so the count cannot wrap below zero.
            videoMemoryUsed_ -= std::min<std::uint64_t>(videoMemoryUsed_, part->Bytes());
        }
        // Any surface that had this part attached as its z-buffer is detached.
        for (auto& other : surfaces_) {
            if (other->zBuffer_ == part) other->zBuffer_ = nullptr;
        }
        Erase(surfaces_, part);
        part = next;
    }
}

Result DirectDraw::CreateClipper(Clipper** out)
{
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    clippers_.push_back(std::make_unique<Clipper>());
    *out = clippers_.back().get();
    return DD_OK;
}

void DirectDraw::ReleaseClipper(Clipper* clipper)
{
    // Surfaces are detached first so none keeps a pointer to the destroyed clipper; ReleasePalette
    // does the same for palettes.
    for (auto& surface : surfaces_) {
        if (surface->clipper_ == clipper) surface->clipper_ = nullptr;
    }
    Erase(clippers_, clipper);
}

Result DirectDraw::CreatePalette(const PaletteColour* colours, Palette** out)
{
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    palettes_.push_back(std::make_unique<Palette>());
    // With no colours, all 256 entries stay zero.
    if (colours != nullptr) {
        palettes_.back()->SetEntries(0, 256, colours);
    }
    *out = palettes_.back().get();
    return DD_OK;
}

void DirectDraw::ReleasePalette(Palette* palette)
{
    for (auto& surface : surfaces_) {
        if (surface->palette_ == palette) surface->palette_ = nullptr;
    }
    Erase(palettes_, palette);
}

Result DirectDraw::GetAvailableVidMem(std::uint32_t /*caps*/, std::uint32_t* total, std::uint32_t* free) const
{
    // Both figures are clamped to 32 bits: a profile with 8 GiB reports 0xFFFFFFFF.
    const std::uint64_t cap = 0xFFFFFFFFu;
    if (total != nullptr) *total = static_cast<std::uint32_t>(std::min(profile_.videoMemory, cap));
    if (free != nullptr) *free = static_cast<std::uint32_t>(std::min(profile_.videoMemory - videoMemoryUsed_, cap));
    return DD_OK;
}

Result DirectDraw::GetCaps(DriverCaps* caps) const
{
    if (caps == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *caps = DriverCaps{};
    caps->size = kDriverCapsSize;
    GetAvailableVidMem(kCapsVideoMemory, &caps->videoMemoryTotal, &caps->videoMemoryFree);
    return DD_OK;
}

// For a height of 480: 480 + 24 + 1 = 505 lines per frame.
std::uint32_t DirectDraw::TotalLines() const
{
    // A blank of about a twentieth of the frame, as a monitor's timings have.
    return static_cast<std::uint32_t>(mode_.height) + static_cast<std::uint32_t>(mode_.height) / 20 + 1;
}

std::uint32_t DirectDraw::RasterLine() const
{
    // With no time source or no rate, the line is the screen's height, which InBlank reads as a
    // blank in progress.
    if (profile_.nowMicroseconds == nullptr || mode_.refreshRate == 0) {
        return static_cast<std::uint32_t>(mode_.height);
    }
    const std::uint64_t frame = 1000000 / mode_.refreshRate;
    const std::uint64_t into = profile_.nowMicroseconds() % frame;
    // At 60 Hz a frame is 16666 us; 8333 us into it, the line is 8333*505/16666 = 252.
    return static_cast<std::uint32_t>(into * TotalLines() / frame);
}

std::uint64_t DirectDraw::NextBlankStart() const
{
    // The raster line is (time into the frame) x lines / frame, so the blank starts at the
    // first microsecond whose line reaches the screen's height; in a blank, the next one.
    const std::uint64_t frame = 1000000 / mode_.refreshRate;
    const std::uint64_t lines = TotalLines();
    // Rounded up: for 480 lines of 505 at 16666 us, blankStart is 15841, the first microsecond
    // whose line is 480 (15840 still gives 479).
    const std::uint64_t blankStart = (static_cast<std::uint64_t>(mode_.height) * frame + lines - 1) / lines;
    const std::uint64_t now = profile_.nowMicroseconds();
    const std::uint64_t frameStart = now - now % frame;
    // At or past the blank's start in this frame, the wait goes to the next frame's blank.
    return now % frame >= blankStart ? frameStart + frame + blankStart : frameStart + blankStart;
}

Result DirectDraw::GetVerticalBlankStatus(int* inBlank)
{
    if (inBlank == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // The pause comes before the read, so a loop polling on a test clock sees time move.
    if (profile_.pollPause != nullptr) profile_.pollPause();
    *inBlank = InBlank() ? 1 : 0;
    return DD_OK;
}

Result DirectDraw::GetScanLine(std::uint32_t* line)
{
    if (line == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (profile_.pollPause != nullptr) profile_.pollPause();
    *line = RasterLine();
    return DD_OK;
}

Result DirectDraw::WaitForVerticalBlank(std::uint32_t /*flags*/)
{
    if (profile_.nowMicroseconds == nullptr) {
        // With no time source there is no raster to wait for, so it returns at once.
        return DD_OK;
    }
    if (profile_.sleepUntil != nullptr && mode_.refreshRate != 0) {
        profile_.sleepUntil(NextBlankStart());
        return DD_OK;
    }
    // Out of a blank in progress, then to the start of the next one; each stage gives up after
    // two frames of polls so a stalled clock cannot hold the caller.
    const int limit = 2 * static_cast<int>(TotalLines()) + 64;
    for (int i = 0; i < limit && InBlank(); ++i) {
        if (profile_.pollPause != nullptr) profile_.pollPause();
    }
    for (int i = 0; i < limit && !InBlank(); ++i) {
        if (profile_.pollPause != nullptr) profile_.pollPause();
    }
    return DD_OK;
}

void DirectDraw::LoseAllSurfaces()
{
    for (auto& surface : surfaces_) {
        // Surfaces are only marked lost here, not released; video memory stays charged.
        surface->Lose();
    }
}

}  // namespace platform::ddraw
