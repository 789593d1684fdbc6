// The converter's fast paths: fixed per-pixel formulas for the format pairs that move every
// frame (screen read-back, movie frames, texture uploads). Each is a loop specialised at
// compile time; their results are fixed and differ in places from the general path (plain
// shifts instead of rescaling).
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/image/pixel_converter_internal.h"

namespace {

bool HasColourMasks(const PixelFormat& f, int depth, std::uint32_t r, std::uint32_t g,
                    std::uint32_t b)
{
    return f.depth == depth && f.maskR == r && f.maskG == g && f.maskB == b;
}

bool Is565(const PixelFormat& f) { return HasColourMasks(f, 16, 0xF800, 0x07E0, 0x001F); }
bool Is555(const PixelFormat& f) { return HasColourMasks(f, 16, 0x7C00, 0x03E0, 0x001F); }
bool IsX888(const PixelFormat& f) { return HasColourMasks(f, 32, 0xFF0000, 0xFF00, 0xFF); }
bool Is888(const PixelFormat& f) { return HasColourMasks(f, 24, 0xFF0000, 0xFF00, 0xFF); }
bool IsA1555(const PixelFormat& f) { return Is555(f) && f.maskA == 0x8000; }
bool IsA8888(const PixelFormat& f) { return IsX888(f) && f.maskA == 0xFF000000u; }

// Runs op over every pixel of the rectangle; the byte counts are compile-time constants so
// that the loads and stores become single moves.
template <int SrcBytes, int DstBytes, class Op>
void ConvertEachPixel(const ConvertJob& job, Op op)
{
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        const std::int64_t width = job.width;
        for (std::int64_t x = 0; x < width; ++x)
            StorePixelBytes(d + x * DstBytes, DstBytes, op(LoadPixelBytes(s + x * SrcBytes, SrcBytes)));
    }
}

// The 16-bit repacking rows move four pixels per 64-bit step with the per-pixel masks
// repeated in every 16-bit lane, then the rest of the row one pixel at a time. The masks
// keep a shift from carrying bits across lanes, so both give the same pixels.
template <std::uint64_t KeepShifted, std::uint64_t KeepInPlace, int ShiftLeft>
void Repack16(const ConvertJob& job)
{
    constexpr std::uint16_t laneShifted = static_cast<std::uint16_t>(KeepShifted);
    constexpr std::uint16_t laneInPlace = static_cast<std::uint16_t>(KeepInPlace);
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        std::int64_t x = 0;
        for (; x + 4 <= job.width; x += 4, s += 8, d += 8) {
            const std::uint64_t c = LoadPixels64(s);
            const std::uint64_t moved =
                ShiftLeft ? (c & KeepShifted) << 1 : (c & KeepShifted) >> 1;
            StorePixels64(d, moved | (c & KeepInPlace));
        }
        for (; x < job.width; ++x, s += 2, d += 2) {
            const std::uint32_t c = LoadPixel16(s);
            const std::uint32_t moved = ShiftLeft ? (c & laneShifted) << 1 : (c & laneShifted) >> 1;
            StorePixel16(d, moved | (c & laneInPlace));
        }
    }
}

// x888 to 565 rows, eight pixels per step where the machine has SSE2, the rest by the formula.
void X888To565(const ConvertJob& job)
{
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        std::int64_t x = 0;
#if defined(__SSE2__)
        // Red and blue in one multiply-add: the blue half times 1 plus the red half times
        // 2048 puts both five-bit fields three bits above their places in one step.
        const __m128i redBlue = _mm_set1_epi32(0x00F800F8), green = _mm_set1_epi32(0xFC00);
        const __m128i weights = _mm_set1_epi32(0x08000001);
        auto pack4 = [&](const std::uint8_t* at) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i rb = _mm_madd_epi16(_mm_and_si128(c, redBlue), weights);
            const __m128i v = _mm_or_si128(_mm_srli_epi32(rb, 3), _mm_srli_epi32(_mm_and_si128(c, green), 5));
            // Sign-extend the 16-bit value so that the signed pack keeps it exactly.
            return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        };
        for (; x + 8 <= job.width; x += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2),
                             _mm_packs_epi32(pack4(s + x * 4), pack4(s + x * 4 + 16)));
        }
#endif
        for (; x < job.width; ++x) {
            const std::uint32_t c = LoadPixel32(s + x * 4);
            StorePixel16(d + x * 2, ((c & 0xF8) >> 3) | ((c & 0xFC00) >> 5) | ((c & 0xF80000) >> 8));
        }
    }
}

std::uint32_t Pack888To555(std::uint32_t c)
{
    return ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F);
}

bool RunWithoutKey(const ConvertJob& job)
{
    const PixelFormat& src = job.srcFormat;
    const PixelFormat& dst = job.dstFormat;
    const std::uint32_t* palette = src.palette;
    const bool dstPlain = dst.maskA == 0;

    if (src.depth == 8) {
        if (Is565(dst) && dstPlain) {
            ConvertEachPixel<1, 2>(job, [palette](std::uint32_t i) {
                const std::uint32_t e = palette[i];
                return ((e >> 8) & 0xF800) | ((e >> 5) & 0x07E0) | ((e >> 3) & 0x001F);
            });
            return true;
        }
        if (Is555(dst) && dstPlain) {
            ConvertEachPixel<1, 2>(job, [palette](std::uint32_t i) {
                const std::uint32_t e = palette[i];
                return ((e >> 9) & 0x7C00) | ((e >> 6) & 0x03E0) | ((e >> 3) & 0x001F) | 0x8000;
            });
            return true;
        }
        if (IsX888(dst) && dstPlain) {
            ConvertEachPixel<1, 4>(job, [palette](std::uint32_t i) { return palette[i] | 0xFF000000u; });
            return true;
        }
        return false;
    }
    if (Is888(src)) {
        if (Is565(dst) && dstPlain) {
            ConvertEachPixel<3, 2>(job, [](std::uint32_t c) {
                return ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F);
            });
            return true;
        }
        if (Is555(dst) && dstPlain) {
            ConvertEachPixel<3, 2>(job, [](std::uint32_t c) { return Pack888To555(c) | 0x8000; });
            return true;
        }
        if (IsX888(dst)) {
            ConvertEachPixel<3, 4>(job, [](std::uint32_t c) { return c | 0xFF000000u; });
            return true;
        }
        return false;
    }
    if (job.alphaOut || src.maskA != 0 || !dstPlain) return false;
    if (IsX888(src) && Is565(dst)) {
        X888To565(job);
        return true;
    }
    if (Is565(src)) {
        if (Is888(dst)) {
            ConvertEachPixel<2, 3>(job, [](std::uint32_t c) {
                return ((c & 0x1F) << 3) | ((c & 0x07E0) >> 3) << 8 | ((c & 0xF800) >> 8) << 16;
            });
            return true;
        }
        if (IsX888(dst)) {
            ConvertEachPixel<2, 4>(job, [](std::uint32_t c) {
                return (c & 0x1F) << 3 | (c & 0x07E0) << 5 | (c & 0xF800) << 8;
            });
            return true;
        }
        if (Is555(dst)) {
            Repack16<0xFFC0FFC0FFC0FFC0ull, 0x001F001F001F001Full, 0>(job);
            return true;
        }
        return false;
    }
    if (Is555(src) && Is565(dst)) {
        Repack16<0x7FE07FE07FE07FE0ull, 0x003F003F003F003Full, 1>(job);
        return true;
    }
    return false;
}

bool RunWithKeyToAlpha(const ConvertJob& job)
{
    const PixelFormat& src = job.srcFormat;
    const PixelFormat& dst = job.dstFormat;
    const std::uint32_t* palette = src.palette;
    const std::uint32_t key = job.key;
    const std::uint32_t packedKey =
        ((key >> 16 & 0xF8) << 7) | ((key >> 8 & 0xF8) << 2) | ((key & 0xFF) >> 3);

    if (src.depth == 8) {
        if (IsA1555(dst)) {
            ConvertEachPixel<1, 2>(job, [palette, key](std::uint32_t i) {
                const std::uint32_t e = palette[i];
                const std::uint32_t marked = e == key ? e : e | 0x1000000u;
                return ((marked >> 9) & 0xFC00) | ((marked >> 6) & 0x03E0) | ((marked >> 3) & 0x001F);
            });
            return true;
        }
        if (IsA8888(dst)) {
            ConvertEachPixel<1, 4>(job, [palette, key](std::uint32_t i) {
                const std::uint32_t e = palette[i];
                return e == key ? e : e | 0xFF000000u;
            });
            return true;
        }
        return false;
    }
    if (Is888(src)) {
        if (IsA1555(dst)) {
            ConvertEachPixel<3, 2>(job, [packedKey](std::uint32_t c) {
                const std::uint32_t p = Pack888To555(c);
                return p == packedKey ? p : p | 0x8000;
            });
            return true;
        }
        if (IsA8888(dst)) {
            ConvertEachPixel<3, 4>(job, [key](std::uint32_t c) { return c == key ? c : c | 0xFF000000u; });
            return true;
        }
        return false;
    }
    if (Is565(src) && src.maskA == 0 && IsA1555(dst)) {
        ConvertEachPixel<2, 2>(job, [packedKey](std::uint32_t c) {
            const std::uint32_t p = ((c & 0xFFC0) >> 1) | (c & 0x1F);
            return p == packedKey ? p : p | 0x8000;
        });
        return true;
    }
    return false;
}

} // namespace

bool RunFastConversion(const ConvertJob& job)
{
    return job.keyToAlpha ? RunWithKeyToAlpha(job) : RunWithoutKey(job);
}
