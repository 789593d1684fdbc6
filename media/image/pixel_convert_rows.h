// The pixel converter's busiest rows in two sets: the baseline one (SSE2 on x86-64) and one
// built for AVX2, picked once at start by the processor's features. The converter's fast and
// planned paths call the chosen set; tests switch sets to check both against the formulas.
#pragma once

#include <cstdint>

enum class PixelRowSet : int { kBaseline = 0, kAvx2 = 1 };

// The rows of one set. Each reads `width` pixels from `s` and writes them to `d`, at any
// byte address; source and destination do not overlap.
struct PixelRows {
    // 32-bit x888 colour to 565 by dropping the low bits of each channel.
    void (*x888To565)(const std::uint8_t* s, std::uint8_t* d, std::int64_t width);
    // The same with the ordered dither: `bias` holds, for the four columns of this row of the
    // matrix, the amount each byte of the source pixel gains (saturating at 255) before its
    // low bits are dropped; the first pixel is column 0. `extra` is or-ed into every result.
    void (*dither565)(const std::uint8_t* s, std::uint8_t* d, std::int64_t width,
                      const std::uint32_t (&bias)[4], std::uint16_t extra);
    // 565 to 555 and 555 to 565 (with the unused top bit clear), moving green and red by a bit.
    void (*rgb565To555)(const std::uint8_t* s, std::uint8_t* d, std::int64_t width);
    void (*rgb555To565)(const std::uint8_t* s, std::uint8_t* d, std::int64_t width);
    // 24-bit colour to a8888: full alpha, except alpha 0 where the colour equals `key`.
    void (*rgb24KeyToA8888)(const std::uint8_t* s, std::uint8_t* d, std::int64_t width,
                            std::uint32_t key);
};

// The per-byte gain of the ordered dither for a matrix cell (0..15): a channel narrowed by k
// bits gains (2^k - 1) - threshold, so that its narrowed value rises by one exactly when its
// dropped bits exceed the cell's threshold, and stays at the top when it is there.
std::uint32_t DitherBias565(int cell);

// True when this build holds the set and the processor runs it.
bool PixelRowSetAvailable(PixelRowSet set);

// The set the converter uses: AVX2 where available, else the baseline.
PixelRowSet ActivePixelRowSet();

// Makes the converter use `set`; false (and no change) when it is not available.
bool ChoosePixelRowSet(PixelRowSet set);

// The rows of the active set.
const PixelRows& ActivePixelRows();

namespace pixel_rows {

// One pixel of each row, by the formula; the sets use them for a row's last pixels.
inline std::uint32_t X888To565(std::uint32_t c)
{
    return ((c & 0xF8) >> 3) | ((c & 0xFC00) >> 5) | ((c & 0xF80000) >> 8);
}

inline std::uint32_t Dither565(std::uint32_t c, std::uint32_t bias)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t byte = (c >> shift & 0xFF) + (bias >> shift & 0xFF);
        out |= (byte > 0xFF ? 0xFFu : byte) << shift;
    }
    return X888To565(out);
}

inline std::uint32_t Rgb565To555(std::uint32_t c)
{
    return (c & 0xFFC0) >> 1 | (c & 0x1F);
}

inline std::uint32_t Rgb555To565(std::uint32_t c)
{
    return (c & 0x7FE0) << 1 | (c & 0x3F);
}

inline std::uint32_t Rgb24KeyToA8888(std::uint32_t c, std::uint32_t key)
{
    return c == key ? c : c | 0xFF000000u;
}

// The AVX2 set (pixel_convert_rows_avx2.cpp); null in a build without it.
const PixelRows* Avx2Rows();

} // namespace pixel_rows
