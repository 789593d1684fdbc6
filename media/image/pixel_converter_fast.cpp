// The converter's fast paths: fixed per-pixel formulas for the format pairs that move every
// frame (screen read-back, movie frames, texture uploads). Each is a loop specialised at
// compile time; their results are fixed and differ in places from the general path (plain
// shifts instead of rescaling).
#include <cstdint>

#include "media/image/pixel_convert_rows.h"
#include "media/image/pixel_converter_internal.h"

namespace {

// Compares depth and the three colour masks only; the alpha mask is left to each caller, which
// checks it through dstPlain, IsA1555 or IsA8888.
bool HasColourMasks(const PixelFormat& f, int depth, std::uint32_t r, std::uint32_t g,
                    std::uint32_t b)
{
    return f.depth == depth && f.maskR == r && f.maskG == g && f.maskB == b;
}

bool Is565(const PixelFormat& f) { return HasColourMasks(f, 16, 0xF800, 0x07E0, 0x001F); }
bool Is555(const PixelFormat& f) { return HasColourMasks(f, 16, 0x7C00, 0x03E0, 0x001F); }
bool IsX888(const PixelFormat& f) { return HasColourMasks(f, 32, 0xFF0000, 0xFF00, 0xFF); }
bool Is888(const PixelFormat& f) { return HasColourMasks(f, 24, 0xFF0000, 0xFF00, 0xFF); }
// 555 whose top bit is its one alpha bit.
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

// The rows the converter's row sets hold, one call per row.
template <class Row, class... Extra>
void ConvertRows(const ConvertJob& job, Row row, Extra... extra)
{
    // Any extra arguments (the key for rgb24KeyToA8888) go unchanged to every row call.
    for (std::int64_t y = 0; y < job.height; ++y) row(job.SourceRow(y), job.DestRow(y), job.width, extra...);
}

// Keeps the top five bits of each byte of a 0x00RRGGBB value: 0x00FF8040 gives 31, 16 and 8, so
// 0x7E08.
std::uint32_t Pack888To555(std::uint32_t c)
{
    return ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F);
}

// Returns false when no fixed formula covers the format pair, leaving the job untouched for a
// slower path.
bool RunWithoutKey(const ConvertJob& job)
{
    const PixelFormat& src = job.srcFormat;
    const PixelFormat& dst = job.dstFormat;
    const std::uint32_t* palette = src.palette;
    const bool dstPlain = dst.maskA == 0;

    if (src.depth == 8) {
        // A palette entry is read as 0x00RRGGBB: 0x00FF8040 keeps red's top five, green's top six
        // and blue's top five bits, giving 0xFC08.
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
                // The top bit is set in every result, although the destination has no alpha mask.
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
        // No dstPlain test here: forcing the top byte to 0xFF serves X888 and gives full alpha to
        // A8888.
        if (IsX888(dst)) {
            ConvertEachPixel<3, 4>(job, [](std::uint32_t c) { return c | 0xFF000000u; });
            return true;
        }
        return false;
    }
    // Past this point a source or destination with alpha, or any alpha output, has no formula.
    if (job.alphaOut || src.maskA != 0 || !dstPlain) return false;
    if (IsX888(src) && Is565(dst)) {
        ConvertRows(job, ActivePixelRows().x888To565);
        return true;
    }
    if (Is565(src)) {
        if (Is888(dst)) {
            ConvertEachPixel<2, 3>(job, [](std::uint32_t c) {
                // Each channel moves to the top of its byte with zero low bits, so 0xFFFF gives
                // 0xF8FCF8 rather than 0xFFFFFF.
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
            // The lowest green bit is lost; 555 to 565 brings it back as zero.
            ConvertRows(job, ActivePixelRows().rgb565To555);
            return true;
        }
        return false;
    }
    if (Is555(src) && Is565(dst)) {
        ConvertRows(job, ActivePixelRows().rgb555To565);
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
    // The key cut to 555 by the top five bits of each channel: 0x00FF00FF gives 0x7C1F. Every
    // colour that shares those bits is keyed.
    const std::uint32_t packedKey =
        ((key >> 16 & 0xF8) << 7) | ((key >> 8 & 0xF8) << 2) | ((key & 0xFF) >> 3);

    if (src.depth == 8) {
        if (IsA1555(dst)) {
            ConvertEachPixel<1, 2>(job, [palette, key](std::uint32_t i) {
                const std::uint32_t e = palette[i];
                // Only an exact 32-bit palette match keeps alpha clear. Other entries gain bit 24,
                // which the shift by 9 moves to bit 15, inside the 0xFC00 mask with red.
                const std::uint32_t marked = e == key ? e : e | 0x1000000u;
                return ((marked >> 9) & 0xFC00) | ((marked >> 6) & 0x03E0) | ((marked >> 3) & 0x001F);
            });
            return true;
        }
        if (IsA8888(dst)) {
            ConvertEachPixel<1, 4>(job, [palette, key](std::uint32_t i) {
                const std::uint32_t e = palette[i];
                // The key entry is stored unchanged, so its top byte, and with it the alpha, is
                // the key's own.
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
            // Unlike the 1555 cases, this compares the full 24-bit colour with the key.
            ConvertRows(job, ActivePixelRows().rgb24KeyToA8888, key);
            return true;
        }
        return false;
    }
    // Reduced to 555 as rgb565To555 does, then compared with the reduced key; the lowest green bit
    // plays no part.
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

// A false result means no fixed formula fits; keyed and unkeyed jobs never share a formula.
bool RunFastConversion(const ConvertJob& job)
{
    return job.keyToAlpha ? RunWithKeyToAlpha(job) : RunWithoutKey(job);
}
