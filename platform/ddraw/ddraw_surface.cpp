// The stand-in's surfaces.
#include "platform/ddraw/ddraw_surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::ddraw {
namespace {

// The hook that every refusable operation consults, shared by all surfaces; while it is null every
// such operation goes ahead.
SurfaceFailureHook g_failureHook = nullptr;

// Lock, BltFast, Blt and GetDC count their call before asking here, so a refused call still shows
// in the surface's call counts. ReleaseDC asks without counting.
Result Refused(const Surface& surface, SurfaceOp op)
{
    return g_failureHook != nullptr ? g_failureHook(surface, op) : DD_OK;
}

}  // namespace

// Takes effect for the next refusable operation of any surface; passing null lets everything
// through again.
void SetSurfaceFailureHook(SurfaceFailureHook hook)
{
    g_failureHook = hook;
}

namespace {

// wmemset stores whole wchar_t units. Only when one unit is 4 bytes does it hold exactly one
// 32-bit pixel or one pair of 16-bit pixels.
static_assert(sizeof(wchar_t) == 4, "the 32-bit fill stores wide characters");

// `count` pixels of `bytes` each from `at`, every one `value`. The C library's wide-character
// fill is its vectorised 4-byte fill; 16-bit pixels go in pairs, with a lone pixel at either
// end of the run where it does not start or stop on a 4-byte boundary.
void FillRun(std::uint8_t* at, std::size_t count, std::size_t bytes, std::uint32_t value)
{
    if (bytes == 4) {
        std::wmemset(reinterpret_cast<wchar_t*>(at), static_cast<wchar_t>(value), count);
        return;
    }
    const auto pixel = static_cast<std::uint16_t>(value);
    // Example: a run of 6 pixels starting 2 bytes past a 4-byte boundary. One pixel is written
    // alone, leaving 5 from an aligned address. wmemset then writes 2 pairs, and the tail writes
    // the fifth at byte offset 8.
    if (count != 0 && reinterpret_cast<std::uintptr_t>(at) % 4 != 0) {
        std::memcpy(at, &pixel, 2);
        at += 2;
        --count;
    }
    // Multiplying by 0x00010001 repeats the pixel in both halves, e.g. 0xF800 becomes 0xF800F800.
    // Both halves are equal, so byte order does not matter.
    const std::uint32_t pair = static_cast<std::uint32_t>(pixel) * 0x00010001u;
    std::wmemset(reinterpret_cast<wchar_t*>(at), static_cast<wchar_t>(pair), count / 2);
    if (count % 2 != 0) {
        // The odd pixel follows the count/2 pairs, which end at byte (count - 1) * 2 when count is
        // odd.
        std::memcpy(at + (count - 1) * 2, &pixel, 2);
    }
}

// A block of memory to another place. Between two surfaces it goes in pieces of 64 KB, which the
// C library moves with the processor's string-move instruction; a whole screen (above 1 MB) is
// past the size where it stops using that and takes a slower loop of vector moves. Within one
// surface the block may overlap.
void CopyBlock(std::uint8_t* to, const std::uint8_t* from, std::size_t size, bool sameSurface)
{
    // Within one surface the source and destination may overlap, which memcpy does not allow and
    // memmove does.
    if (sameSurface) {
        std::memmove(to, from, size);
        return;
    }
    constexpr std::size_t kPiece = 64 * 1024;
    // Example: a 1,500,000-byte block goes as 22 pieces of 65,536 bytes and a last piece of
    // 58,208.
    for (std::size_t at = 0; at < size; at += kPiece) {
        std::memcpy(to + at, from + at, std::min(kPiece, size - at));
    }
}

#if defined(__x86_64__)
// The keyed row eight pixels (sixteen of 16 bits) at a time on a processor with AVX2; returns
// how many pixels it copied.
__attribute__((target("avx2"))) std::size_t CopyRowKeyedAvx2(std::uint8_t* to, const std::uint8_t* from,
                                                             std::size_t count, std::size_t bytes, std::uint32_t key)
{
    // A 256-bit register holds 32 bytes, so step is 8 pixels of 32 bits or 16 of 16 bits. The
    // returned i is a multiple of step, and the caller handles the pixels from there on.
    const std::size_t step = 32 / bytes;
    const __m256i keys = bytes == 4 ? _mm256_set1_epi32(static_cast<int>(key))
                                    : _mm256_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + step <= count; i += step) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * bytes));
        auto* d = reinterpret_cast<__m256i*>(to + i * bytes);
        // Lanes equal to the key are all ones. blendv takes the destination's old bytes there and
        // the source's bytes elsewhere, so keyed pixels keep what lay beneath them.
        const __m256i skip = bytes == 4 ? _mm256_cmpeq_epi32(s, keys) : _mm256_cmpeq_epi16(s, keys);
        _mm256_storeu_si256(d, _mm256_blendv_epi8(s, _mm256_loadu_si256(d), skip));
    }
    return i;
}

bool HasAvx2()
{
    // A function-local static, so the processor is queried once, on the first call; C++ makes that
    // first initialisation thread-safe.
    static const bool has = [] {
        __builtin_cpu_init();  // may be asked before the compiler's own start-up has read the flags
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// `count` pixels of `bytes` each from `from` to `to`, skipping those equal to `key`: eight
// pixels (sixteen of 16 bits) at a time with AVX2, else four (eight) on an x86-64 processor,
// the rest one by one. The two rows must not overlap.
void CopyRowKeyed(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::size_t bytes,
                  std::uint32_t key)
{
    // Besides sparing the comparison, this keeps _mm_set1_epi16 from truncating the key. A key of
    // 0x1F800 would otherwise match every pixel 0xF800.
    if (bytes == 2 && key > 0xFFFF) {
        std::memcpy(to, from, count * 2);  // no 16-bit pixel equals such a key
        return;
    }
    // i carries over between stages: AVX2 advances it, SSE2 continues from there, and the scalar
    // loop takes the tail. Example: 21 pixels of 32 bits with AVX2 gives 16, then 4, then 1.
    std::size_t i = 0;
#if defined(__x86_64__)
    if (HasAvx2()) {
        i = CopyRowKeyedAvx2(to, from, count, bytes, key);
    }
#endif
#if defined(__SSE2__)
    const std::size_t step = 16 / bytes;
    const __m128i keys = bytes == 4 ? _mm_set1_epi32(static_cast<int>(key))
                                    : _mm_set1_epi16(static_cast<short>(key));
    for (; i + step <= count; i += step) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * bytes));
        auto* d = reinterpret_cast<__m128i*>(to + i * bytes);
        const __m128i skip = bytes == 4 ? _mm_cmpeq_epi32(s, keys) : _mm_cmpeq_epi16(s, keys);
        // movemask gathers the top bit of each of the 16 bytes: 0xFFFF means every lane equals the
        // key, 0 means none does.
        const int skipped = _mm_movemask_epi8(skip);
        if (skipped == 0xFFFF) {
            continue;  // a stretch of the key: nothing to write
        }
        if (skipped == 0) {
            _mm_storeu_si128(d, s);
            continue;
        }
        const __m128i old = _mm_loadu_si128(d);
        // SSE2 has no byte blend, so and/andnot/or picks the old destination bytes in keyed lanes
        // and the source bytes elsewhere.
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(skip, old), _mm_andnot_si128(skip, s)));
    }
#endif
    for (; i < count; ++i) {
        if (bytes == 2) {
            std::uint16_t value = 0;
            std::memcpy(&value, from + i * 2, 2);
            if (value != key) {
                std::memcpy(to + i * 2, &value, 2);
            }
        } else {
            std::uint32_t value = 0;
            std::memcpy(&value, from + i * 4, 4);
            if (value != key) {
                std::memcpy(to + i * 4, &value, 4);
            }
        }
    }
}

}  // namespace

// At least one byte is requested, so a zero-size surface still gets a block and a null result only
// ever means failure. size_ keeps the size asked for, which may be 0.
SurfaceBytes::SurfaceBytes(std::size_t size)
    : bytes_(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(size, 1), 1))), size_(size)
{
    if (bytes_ == nullptr) {
        throw std::bad_alloc();
    }
}

// pitch_ is declared before pixels_ and so is set first, which lets pixels_ be sized from it. Rows
// carry no padding: 640 x 480 at 16 bits gives a pitch of 1280 and 614,400 bytes.
Surface::Surface(const SurfaceDesc& desc, int width, int height, const SurfaceFormat& format)
    : caps_(desc.caps),
      width_(width),
      height_(height),
      format_(format),
      pitch_(static_cast<std::int64_t>(width) * format.BytesPerPixel()),
      pixels_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height))
{
}

// The twin is not owned; it is told so it drops this surface.
Surface::~Surface()
{
    if (twin_ != nullptr) {
        twin_->SurfaceGone(*this);
    }
}

// right and bottom are exclusive and the rectangle must not be empty. On 640 x 480, {0,0,640,480}
// passes, {600,0,641,10} fails and {5,5,5,10} fails.
bool Surface::Contains(const Rect& rect) const
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= width_ && rect.bottom <= height_;
}

// Loss is checked first, so a surface that is both lost and locked reports DDERR_SURFACELOST.
Result Surface::Busy() const
{
    if (lost_) {
        return DDERR_SURFACELOST;
    }
    return locked_ || dcTaken_ ? DDERR_SURFACEBUSY : DD_OK;
}

// The point must lie on the surface; callers pass points inside rectangles they have already
// checked or clipped. A 16-bit pixel comes back zero-extended.
std::uint32_t Surface::PixelAt(int x, int y) const
{
    const std::uint8_t* at = Row(y) + static_cast<std::int64_t>(x) * format_.BytesPerPixel();
    if (format_.BytesPerPixel() == 2) {
        std::uint16_t value = 0;
        std::memcpy(&value, at, 2);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

// The twin is asked before writing so that any pixels it brings back land underneath this write.
// On 16-bit surfaces only the low half of value is stored.
void Surface::SetPixel(int x, int y, std::uint32_t value)
{
    SyncFromTwin();
    ++cpuWrites_;
    std::uint8_t* at = Row(y) + static_cast<std::int64_t>(x) * format_.BytesPerPixel();
    if (format_.BytesPerPixel() == 2) {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(at, &narrow, 2);
    } else {
        std::memcpy(at, &value, 4);
    }
}

// A lock counts as a CPU write when taken, and Unlock counts the change. Example: rect {10,20,...}
// on a 640-wide 32-bit surface gives pixels + 20 * 2560 + 40.
Result Surface::Lock(const Rect* rect, LockedRect* out)
{
    ++calls_.lock;
    if (const Result refused = Refused(*this, SurfaceOp::kLock); refused != DD_OK) {
        return refused;
    }
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const Result busy = Busy(); busy != DD_OK) {
        return busy;
    }
    const Rect area = rect != nullptr ? *rect : Rect{0, 0, width_, height_};
    if (!Contains(area)) {
        return DDERR_INVALIDRECT;
    }
    SyncFromTwin();
    ++cpuWrites_;
    locked_ = true;
    out->pixels = Row(area.top) + static_cast<std::int64_t>(area.left) * format_.BytesPerPixel();
    out->pitch = pitch_;
    return DD_OK;
}

// Consults neither the hook nor the loss; it only ends the lock.
Result Surface::Unlock()
{
    if (!locked_) {
        return DDERR_NOTLOCKED;
    }
    locked_ = false;
    ++changes_;
    return DD_OK;
}

Result Surface::BltFast(int x, int y, Surface* source, const Rect* sourceRect, std::uint32_t flags)
{
    ++calls_.bltFast;
    if (const Result refused = Refused(*this, SurfaceOp::kBltFast); refused != DD_OK) {
        return refused;
    }
    if (source == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const Result busy = Busy(); busy != DD_OK) {
        return busy;
    }
    // A surface copying within itself has already passed the Busy check above, so the source is
    // checked only when it is another surface.
    if (const Result busy = source->Busy(); source != this && busy != DD_OK) {
        return busy;
    }
    if (source->format_.BytesPerPixel() != format_.BytesPerPixel()) {
        return DDERR_INVALIDPARAMS;
    }
    const Rect from = sourceRect != nullptr ? *sourceRect : Rect{0, 0, source->width_, source->height_};
    // The destination takes the source rectangle's size at (x, y). Nothing is clipped, so any part
    // off either surface fails the call.
    const Rect to{x, y, x + from.Width(), y + from.Height()};
    if (!source->Contains(from) || !Contains(to)) {
        return DDERR_INVALIDRECT;
    }
    source->SyncFromTwin();
    SyncFromTwin();
    ++cpuWrites_;
    // The flag has no effect when the source has no key; the copy then goes unkeyed.
    const bool keyed = (flags & kBltFastSourceColourKey) != 0 && source->hasColourKey_;
    ++changes_;
    const std::size_t rowBytes = static_cast<std::size_t>(from.Width()) * format_.BytesPerPixel();
    // rowBytes equals pitch only when the copy spans the full width of two surfaces of equal
    // pitch, so the rows lie back to back. Example: rows 100 to 199 of a 640-wide 16-bit surface
    // are one block of 128,000 bytes.
    if (!keyed && static_cast<std::int64_t>(rowBytes) == pitch_ && source->pitch_ == pitch_) {
        // Whole rows of equal pitch: one block.
        CopyBlock(Row(to.top), source->Row(from.top), rowBytes * static_cast<std::size_t>(from.Height()), source == this);
        return DD_OK;
    }
    const std::size_t bytes = format_.BytesPerPixel();
    // A keyed copy onto another surface, or onto pixels of its own that it does not read: whole
    // rows at a time.
    const bool apart = source != this || to.bottom <= from.top || from.bottom <= to.top ||
                       to.right <= from.left || from.right <= to.left;
    if (keyed && apart) {
        for (int row = 0; row < from.Height(); ++row) {
            CopyRowKeyed(Row(to.top + row) + static_cast<std::int64_t>(to.left) * bytes,
                         source->Row(from.top + row) + static_cast<std::int64_t>(from.left) * bytes,
                         static_cast<std::size_t>(from.Width()), bytes, source->colourKey_);
        }
        return DD_OK;
    }
    // Rows are taken in the order that keeps an overlapping copy within one surface intact.
    const bool upward = source == this && to.top > from.top;
    for (int i = 0; i < from.Height(); ++i) {
        const int row = upward ? from.Height() - 1 - i : i;
        if (!keyed) {
            std::memmove(Row(to.top + row) + static_cast<std::int64_t>(to.left) * format_.BytesPerPixel(),
                         source->Row(from.top + row) + static_cast<std::int64_t>(from.left) * format_.BytesPerPixel(),
                         rowBytes);
            continue;
        }
        // A keyed copy between overlapping rectangles of one surface goes pixel by pixel, and each
        // SetPixel counts a CPU write.
        for (int column = 0; column < from.Width(); ++column) {
            const std::uint32_t value = source->PixelAt(from.left + column, from.top + row);
            if (value != source->colourKey_) {
                SetPixel(to.left + column, to.top + row, value);
            }
        }
    }
    return DD_OK;
}

Result Surface::Blt(const Rect* destRect, Surface* source, const Rect* sourceRect, std::uint32_t flags,
                    std::uint32_t fillValue)
{
    ++calls_.blt;
    if (const Result refused = Refused(*this, SurfaceOp::kBlt); refused != DD_OK) {
        return refused;
    }
    if (const Result busy = Busy(); busy != DD_OK) {
        return busy;
    }
    const Rect to = destRect != nullptr ? *destRect : Rect{0, 0, width_, height_};
    // Only whether a clipper is set matters here; its own rectangles are not consulted. Without a
    // clipper the rectangle must lie on the surface.
    if (to.Width() <= 0 || to.Height() <= 0 || (clipper_ == nullptr && !Contains(to))) {
        return DDERR_INVALIDRECT;
    }
    // What of the destination lies on the surface; a clipper cuts the rest off.
    const Rect shown{std::max(to.left, 0), std::max(to.top, 0), std::min(to.right, width_), std::min(to.bottom, height_)};
    if (shown.Width() <= 0 || shown.Height() <= 0) {
        return DD_OK;
    }
    ++changes_;
    if ((flags & (kBltColourFill | kBltDepthFill)) != 0) {
        // A depth fill needs a depth format and a colour fill needs a non-depth one. With both
        // flags set, the depth flag decides.
        if (((flags & kBltDepthFill) != 0) != format_.depth) {
            return DDERR_INVALIDPARAMS;
        }
        SyncFromTwin();
        ++cpuWrites_;
        // Rows that follow each other in memory are one run.
        const std::size_t bytes = format_.BytesPerPixel();
        const std::size_t rowPixels = static_cast<std::size_t>(shown.Width());
        // The runs join only when the shown width fills the whole pitch, which also makes
        // shown.left 0. A full 640 x 480 16-bit fill is one run of 307,200 pixels; a 100-wide
        // rectangle is one 100-pixel run per row.
        const bool whole = static_cast<std::int64_t>(rowPixels * bytes) == pitch_;
        const int runs = whole ? 1 : shown.Height();
        const std::size_t runPixels = whole ? rowPixels * static_cast<std::size_t>(shown.Height()) : rowPixels;
        for (int i = 0; i < runs; ++i) {
            FillRun(Row(shown.top + i) + static_cast<std::size_t>(shown.left) * bytes, runPixels, bytes, fillValue);
        }
        return DD_OK;
    }
    // Fills have returned above, so only copies need a source, and its pixel size must match.
    if (source == nullptr || source->format_.BytesPerPixel() != format_.BytesPerPixel()) {
        return DDERR_INVALIDPARAMS;
    }
    if (const Result busy = source->Busy(); source != this && busy != DD_OK) {
        return busy;
    }
    const Rect from = sourceRect != nullptr ? *sourceRect : Rect{0, 0, source->width_, source->height_};
    if (!source->Contains(from)) {
        return DDERR_INVALIDRECT;
    }
    source->SyncFromTwin();
    SyncFromTwin();
    ++cpuWrites_;
    const bool keyed = (flags & kBltSourceColourKey) != 0 && source->hasColourKey_;
    // Clipping shifts the source by as much as the shown part is cut. Example: to {-10,0,90,50}
    // from {0,0,100,50} starts reading at source column 10.
    if (!keyed && source != this && from.Width() == to.Width() && from.Height() == to.Height()) {
        // A plain copy of the same size: row by row.
        const std::size_t bytes = format_.BytesPerPixel();
        const std::size_t rowBytes = static_cast<std::size_t>(shown.Width()) * bytes;
        for (int y = shown.top; y < shown.bottom; ++y) {
            std::memcpy(Row(y) + static_cast<std::size_t>(shown.left) * bytes,
                        source->Row(from.top + y - to.top) + static_cast<std::size_t>(from.left + shown.left - to.left) * bytes,
                        rowBytes);
        }
        return DD_OK;
    }
    // Through a copy, so a scaled copy within one surface reads only the old pixels. Source
    // positions come from the whole destination, so a clipped copy keeps its scale.
    const std::size_t shownWidth = static_cast<std::size_t>(shown.Width());
    // Every shown pixel is read, widened to 32 bits, before any is written.
    std::vector<std::uint32_t> picked(shownWidth * static_cast<std::size_t>(shown.Height()));
    for (int y = shown.top; y < shown.bottom; ++y) {
        // Nearest pixel by truncating division, with the product in 64 bits so large sizes do not
        // overflow. Example: 100 source rows onto 200 map destination row 101 to source row 50.
        const int sy = from.top + static_cast<int>(static_cast<std::int64_t>(y - to.top) * from.Height() / to.Height());
        for (int x = shown.left; x < shown.right; ++x) {
            const int sx = from.left + static_cast<int>(static_cast<std::int64_t>(x - to.left) * from.Width() / to.Width());
            picked[static_cast<std::size_t>(y - shown.top) * shownWidth + static_cast<std::size_t>(x - shown.left)] =
                source->PixelAt(sx, sy);
        }
    }
    for (int y = shown.top; y < shown.bottom; ++y) {
        for (int x = shown.left; x < shown.right; ++x) {
            const std::uint32_t value =
                picked[static_cast<std::size_t>(y - shown.top) * shownWidth + static_cast<std::size_t>(x - shown.left)];
            // The key compared is the source's; each written pixel goes through SetPixel and
            // counts a CPU write.
            if (!keyed || value != source->colourKey_) {
                SetPixel(x, y, value);
            }
        }
    }
    return DD_OK;
}

// Flipping needs a back buffer and kCapsFlip on this surface; the back buffer must not be busy
// either.
Result Surface::CanFlip() const
{
    if (backBuffer_ == nullptr || (caps_ & kCapsFlip) == 0) {
        return DDERR_NOTFLIPPABLE;
    }
    if (const Result busy = Busy(); busy != DD_OK) {
        return busy;
    }
    if (const Result busy = backBuffer_->Busy(); busy != DD_OK) {
        return busy;
    }
    return DD_OK;
}

// The flags are ignored. Both twins may bring their pixels back before the swap, which exchanges
// block pointers and copies no pixels.
Result Surface::Flip(std::uint32_t /*flags*/)
{
    if (const Result refused = CanFlip(); refused != DD_OK) {
        return refused;
    }
    SyncFromTwin();
    backBuffer_->SyncFromTwin();
    ++cpuWrites_;
    ++backBuffer_->cpuWrites_;
    pixels_.swap(backBuffer_->pixels_);
    ++changes_;
    ++backBuffer_->changes_;
    return DD_OK;
}

Result Surface::FlipKeepingTwins()
{
    if (const Result refused = CanFlip(); refused != DD_OK) {
        return refused;
    }
    // Neither surface syncs with its twin here, so GPU-held pixels are not read back before the
    // swap.
    pixels_.swap(backBuffer_->pixels_);
    std::swap(newestOnGpu_, backBuffer_->newestOnGpu_);
    ++changes_;
    ++backBuffer_->changes_;
    return DD_OK;
}

// Only a depth surface of the same size attaches; it replaces any earlier Z buffer. Every other
// surface is unsupported.
Result Surface::AddAttachedSurface(Surface* surface)
{
    if (surface == nullptr || surface == this) {
        return DDERR_INVALIDPARAMS;
    }
    if (surface->format_.depth) {
        if (surface->width_ != width_ || surface->height_ != height_) {
            return DDERR_INVALIDPARAMS;
        }
        zBuffer_ = surface;
        return DD_OK;
    }
    return DDERR_UNSUPPORTED;
}

// Stored without ownership; null removes the clipper, which makes Blt reject off-surface
// rectangles again.
Result Surface::SetClipper(Clipper* clipper)
{
    clipper_ = clipper;
    return DD_OK;
}

// Stored without ownership; null removes the palette.
Result Surface::SetPalette(Palette* palette)
{
    palette_ = palette;
    return DD_OK;
}

// Any 32-bit value is taken, and nothing here unsets the key. On 16-bit surfaces a key above
// 0xFFFF never matches a pixel.
Result Surface::SetColourKey(std::uint32_t key)
{
    hasColourKey_ = true;
    colourKey_ = key;
    return DD_OK;
}

// A surface that is not lost is left as it is. After a restore the zeroed memory holds the newest
// pixels, and the counted write tells the twin to take them up.
Result Surface::Restore()
{
    if (lost_) {
        std::memset(pixels_.data(), 0, pixels_.size());
        lost_ = false;
        ++changes_;
        newestOnGpu_ = false;
        ++cpuWrites_;
    }
    return DD_OK;
}

// The view covers the whole surface. Until ReleaseDC the surface is busy to Lock, BltFast, Blt,
// GetDC and flipping.
Result Surface::GetDC(PixelView* view)
{
    ++calls_.getDC;
    if (const Result refused = Refused(*this, SurfaceOp::kGetDC); refused != DD_OK) {
        return refused;
    }
    if (view == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const Result busy = Busy(); busy != DD_OK) {
        return busy;
    }
    SyncFromTwin();
    ++cpuWrites_;
    dcTaken_ = true;
    *view = PixelView{pixels_.data(), pitch_, width_, height_, format_};
    return DD_OK;
}

// Consults the hook, so a test can keep the device context taken. Releasing one that was never
// taken is an invalid-parameter error.
Result Surface::ReleaseDC()
{
    if (const Result refused = Refused(*this, SurfaceOp::kReleaseDC); refused != DD_OK) {
        return refused;
    }
    if (!dcTaken_) {
        return DDERR_INVALIDPARAMS;
    }
    dcTaken_ = false;
    ++changes_;
    return DD_OK;
}

}  // namespace platform::ddraw
