// A DirectDraw surface of the stand-in: pixels in memory, with locking, copies, fills, flip
// chains, an attached Z buffer, a clipper, a palette, a colour key and device loss.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ddraw/ddraw_types.h"

namespace platform::ddraw {

class Clipper;
class Palette;
class Surface;

// A surface's pixel bytes, zeroed. They come from calloc, which hands a large block over as
// fresh pages the system has already zeroed: a new surface costs nothing until it is drawn on,
// where zeroing it byte by byte would fault every page in at once. Throws std::bad_alloc as a
// vector would.
class SurfaceBytes {
public:
    explicit SurfaceBytes(std::size_t size);
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    void swap(SurfaceBytes& other) noexcept
    {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

// The copy of a surface's pixels that a renderer keeps elsewhere (a GL texture). It is told
// before the pixels here are read or written, so it can first bring back what it drew, and
// when the surface goes.
class SurfaceTwin {
public:
    virtual ~SurfaceTwin() = default;
    virtual void BeforeCpuAccess(Surface& surface) = 0;
    virtual void SurfaceGone(Surface& surface) = 0;
};

// How often each operation was asked of a surface (BltFast and Blt count on the destination);
// tests read from them which road a draw took.
struct SurfaceCallCounts {
    int lock = 0;
    int bltFast = 0;
    int blt = 0;
    int getDC = 0;
};

// The operations a test can make fail one by one (see SetSurfaceFailureHook).
enum class SurfaceOp : std::uint32_t { kLock, kBltFast, kBlt, kGetDC, kReleaseDC };
// Answers DD_OK to let the operation run, anything else to make it return that code at once.
using SurfaceFailureHook = Result (*)(const Surface& surface, SurfaceOp op);
// Tests install a hook to refuse single operations of chosen surfaces; null removes it.
void SetSurfaceFailureHook(SurfaceFailureHook hook);

class Surface {
public:
    Surface(const SurfaceDesc& desc, int width, int height, const SurfaceFormat& format);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    std::uint32_t Caps() const { return caps_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const SurfaceFormat& Format() const { return format_; }
    std::int64_t Pitch() const { return pitch_; }

    // The rectangle's top-left pixel and the full pitch (null: the whole surface); fails
    // outside the surface, while locked and while lost.
    Result Lock(const Rect* rect, LockedRect* out);
    Result Unlock();
    // Copies `sourceRect` of `source` (null: all of it) to (x, y) without clipping or scaling;
    // a rectangle outside either surface fails. With kBltFastSourceColourKey pixels equal to
    // the source's key are skipped.
    Result BltFast(int x, int y, Surface* source, const Rect* sourceRect, std::uint32_t flags);
    // Copies with nearest scaling from `source`, or with kBltColourFill / kBltDepthFill fills
    // `destRect` with `fillValue`. Null rectangles are the whole surfaces. With a clipper set,
    // the part of `destRect` outside the surface is cut off (the copy keeps its scale);
    // without one such a rectangle fails.
    Result Blt(const Rect* destRect, Surface* source, const Rect* sourceRect, std::uint32_t flags,
               std::uint32_t fillValue);
    // Swaps the pixels of this front surface and its back buffer.
    Result Flip(std::uint32_t flags);
    // The flip of a renderer that swaps its twins as well: the memory pixels and which of the
    // two holds its newest pixels on the GPU change places, with no read-back and no CPU write
    // counted. The caller swaps the twins. Fails as Flip does.
    Result FlipKeepingTwins();
    Result AddAttachedSurface(Surface* surface);
    Surface* BackBuffer() const { return backBuffer_; }
    Surface* ZBuffer() const { return zBuffer_; }
    Result SetClipper(Clipper* clipper);
    Clipper* GetClipper() const { return clipper_; }
    Result SetPalette(Palette* palette);
    Palette* GetPalette() const { return palette_; }
    Result SetColourKey(std::uint32_t key);
    bool HasColourKey() const { return hasColourKey_; }
    std::uint32_t ColourKey() const { return colourKey_; }
    Result IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }
    // Ends the loss and clears the pixels: a surface the program does not reload stays black.
    Result Restore();
    Result GetDC(PixelView* view);
    Result ReleaseDC();

    // The device loss the owner applies to every surface.
    void Lose() { lost_ = true; }
    std::uint32_t PixelAt(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t value);
    std::uint8_t* Row(int y) { return pixels_.data() + pitch_ * y; }
    const std::uint8_t* Row(int y) const { return pixels_.data() + pitch_ * y; }
    // The memory the surface takes.
    std::uint64_t Bytes() const { return pixels_.size(); }
    // Grows by one whenever the pixels may have changed (unlock, copy, fill, flip, DC release,
    // restore), so the display can tell whether a surface needs showing again.
    std::uint64_t Changes() const { return changes_; }
    const SurfaceCallCounts& CallCounts() const { return calls_; }
    void ResetCallCounts() { calls_ = SurfaceCallCounts{}; }

    // The renderer's twin (null: none); the surface does not own it.
    void SetTwin(SurfaceTwin* twin) { twin_ = twin; }
    SurfaceTwin* Twin() const { return twin_; }
    // Counts the operations that may have changed the pixels here (locks, blits, fills, device
    // contexts, flips, restores, SetPixel), so a twin knows when to take them up again.
    std::uint64_t CpuWriteCount() const { return cpuWrites_; }
    // Set by a twin while it holds pixels newer than these; the twin clears it when it has
    // brought them back.
    void SetNewestOnGpu(bool newest) { newestOnGpu_ = newest; }
    bool NewestOnGpu() const { return newestOnGpu_; }

private:
    friend class DirectDraw;
    bool Contains(const Rect& rect) const;
    Result Busy() const;
    // Why this surface and its back buffer cannot flip now, or DD_OK.
    Result CanFlip() const;
    // Tells the twin that the CPU is about to use the pixels.
    void SyncFromTwin()
    {
        if (twin_ != nullptr && newestOnGpu_) {
            twin_->BeforeCpuAccess(*this);
        }
    }

    std::uint32_t caps_;
    int width_;
    int height_;
    SurfaceFormat format_;
    std::int64_t pitch_;
    SurfaceBytes pixels_;
    bool locked_ = false;
    bool dcTaken_ = false;
    bool lost_ = false;
    std::uint64_t changes_ = 0;
    bool hasColourKey_ = false;
    std::uint32_t colourKey_ = 0;
    Surface* backBuffer_ = nullptr;
    Surface* zBuffer_ = nullptr;
    Surface* owner_ = nullptr;  // the front surface of a flip chain's back buffer
    Clipper* clipper_ = nullptr;
    Palette* palette_ = nullptr;
    SurfaceCallCounts calls_;
    SurfaceTwin* twin_ = nullptr;
    std::uint64_t cpuWrites_ = 0;
    bool newestOnGpu_ = false;
};

}  // namespace platform::ddraw
