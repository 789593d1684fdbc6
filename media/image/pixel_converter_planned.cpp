// The general path's common cases made quick: when no key, colour-to-zero or alpha image is
// involved, every destination channel is a lookup of the source channel's bits in a table
// filled once per call, so a pixel is a few loads and ors. The ordered dither of 32-bit
// colour to 565 runs four pixels at a time. Every pixel is what the general path writes.
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/image/pixel_converter.h"
#include "media/image/pixel_converter_internal.h"

namespace {

constexpr std::uint8_t kOrderedMatrix[16] = {0, 8, 2, 10, 12, 4, 14, 6,
                                             3, 11, 1, 9, 15, 7, 13, 5};

// A destination channel as a table over the source channel's shifted bits, each entry
// already in place in the destination pixel and cut to the channel's mask.
struct ChannelTable {
    std::uint32_t srcMask = 0;
    int srcLocation = 0;
    std::uint32_t table[256] = {};

    // False when the source mask can give values beyond the table.
    bool Fill(std::uint32_t sourceMask, int sourceLocation, int sourceWidth, std::uint32_t destMask,
              int destLocation, int destWidth)
    {
        srcMask = sourceMask;
        srcLocation = sourceLocation;
        const std::uint32_t highest = sourceMask >> sourceLocation;
        if (highest >= 256) return false;
        for (std::uint32_t c = 0; c <= highest; ++c) {
            std::uint64_t v;
            if (destWidth < sourceWidth) {
                v = c >> (sourceWidth - destWidth);
            } else if (destWidth == sourceWidth) {
                v = c;
            } else if (sourceWidth == 0) {
                v = 0;
            } else {
                const int k = destWidth - sourceWidth;
                v = (std::uint64_t{c} << k) +
                    c * ((std::uint64_t{1} << k) - 1) / ((std::uint64_t{1} << sourceWidth) - 1);
            }
            table[c] = static_cast<std::uint32_t>(std::min<std::uint64_t>(v << destLocation, destMask));
        }
        return true;
    }

};

struct Tables {
    ChannelTable red, green, blue, alpha;
    std::uint32_t constant = 0;  // constant alpha and the no-mask bits
};

template <int SrcBytes>
std::uint32_t ReadSource(const std::uint32_t* palette, const std::uint8_t* p)
{
    if constexpr (SrcBytes == 1) return palette[p[0]];
    else return LoadPixelBytes(p, SrcBytes);
}

template <int SrcBytes, int DstBytes, bool Mirror>
void TableRows(const ConvertJob& job, const Tables& t)
{
    const std::uint32_t* palette = job.srcFormat.palette;
    // The masks and places in locals, so that the stores cannot make the compiler reload them.
    const std::uint32_t mR = t.red.srcMask, mG = t.green.srcMask, mB = t.blue.srcMask,
                        mA = t.alpha.srcMask, constant = t.constant;
    const int lR = t.red.srcLocation, lG = t.green.srcLocation, lB = t.blue.srcLocation,
              lA = t.alpha.srcLocation;
    const std::uint32_t *tR = t.red.table, *tG = t.green.table, *tB = t.blue.table,
                        *tA = t.alpha.table;
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        const std::int64_t width = job.width;
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint32_t v = ReadSource<SrcBytes>(palette, s + x * SrcBytes);
            const std::uint32_t out = tR[(v & mR) >> lR] | tG[(v & mG) >> lG] |
                                      tB[(v & mB) >> lB] | tA[(v & mA) >> lA] | constant;
            const std::int64_t at = Mirror ? width - 1 - x : x;
            StorePixelBytes(d + at * DstBytes, DstBytes, out);
        }
    }
}

template <int SrcBytes, bool Mirror>
void TableRowsTo(const ConvertJob& job, const Tables& t)
{
    switch (job.DestBytes()) {
    case 2: TableRows<SrcBytes, 2, Mirror>(job, t); break;
    case 3: TableRows<SrcBytes, 3, Mirror>(job, t); break;
    default: TableRows<SrcBytes, 4, Mirror>(job, t); break;
    }
}

template <bool Mirror>
void TableRowsFrom(const ConvertJob& job, const Tables& t)
{
    switch (job.SourceBytes()) {
    case 1: TableRowsTo<1, Mirror>(job, t); break;
    case 2: TableRowsTo<2, Mirror>(job, t); break;
    case 3: TableRowsTo<3, Mirror>(job, t); break;
    default: TableRowsTo<4, Mirror>(job, t); break;
    }
}

bool IsX888Colour(const PixelFormat& f)
{
    return f.depth == 32 && f.maskR == 0xFF0000 && f.maskG == 0xFF00 && f.maskB == 0xFF;
}

bool IsPlain565(const PixelFormat& f)
{
    return f.depth == 16 && f.maskR == 0xF800 && f.maskG == 0x07E0 && f.maskB == 0x001F &&
           f.maskA == 0;
}

// One pixel of 32-bit colour to 565 with the ordered dither: a channel narrowed by d bits
// gains one unit when its dropped bits exceed the cell's threshold, saturating at the top.
std::uint32_t Dither565(std::uint32_t c, std::uint32_t thresholdR, std::uint32_t thresholdG,
                        std::uint32_t thresholdB)
{
    std::uint32_t r = (c >> 19) & 0x1F, g = (c >> 10) & 0x3F, b = (c >> 3) & 0x1F;
    r = std::min<std::uint32_t>(r + (((c >> 16) & 7) > thresholdR), 0x1F);
    g = std::min<std::uint32_t>(g + (((c >> 8) & 3) > thresholdG), 0x3F);
    b = std::min<std::uint32_t>(b + ((c & 7) > thresholdB), 0x1F);
    return r << 11 | g << 5 | b;
}

void OrderedDitherX888To565(const ConvertJob& job)
{
    const std::uint32_t noMask = job.dstFormat.noMaskBits;
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        const std::uint8_t* cells = kOrderedMatrix + (row & 3) * 4;
        std::uint32_t three[4], two[4];  // thresholds of 3 and 2 dropped bits by column
        for (int i = 0; i < 4; ++i) {
            three[i] = (8u * cells[i]) >> 4;
            two[i] = (4u * cells[i]) >> 4;
        }
        std::int64_t x = 0;
#if defined(__SSE2__)
        const __m128i t3 = _mm_setr_epi32(static_cast<int>(three[0]), static_cast<int>(three[1]),
                                          static_cast<int>(three[2]), static_cast<int>(three[3]));
        const __m128i t2 = _mm_setr_epi32(static_cast<int>(two[0]), static_cast<int>(two[1]),
                                          static_cast<int>(two[2]), static_cast<int>(two[3]));
        const __m128i m7 = _mm_set1_epi32(7), m3 = _mm_set1_epi32(3);
        const __m128i m1f = _mm_set1_epi32(0x1F), m3f = _mm_set1_epi32(0x3F);
        const __m128i extra = _mm_set1_epi32(static_cast<int>(noMask & 0xFFFF));
        auto four = [&](const std::uint8_t* at) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            // cmpgt gives -1 where a unit is added; a channel that reaches the width's top
            // bit (only from the full value) drops back by one.
            __m128i r = _mm_and_si128(_mm_srli_epi32(c, 19), m1f);
            r = _mm_sub_epi32(r, _mm_cmpgt_epi32(_mm_and_si128(_mm_srli_epi32(c, 16), m7), t3));
            r = _mm_sub_epi32(r, _mm_srli_epi32(r, 5));
            __m128i g = _mm_and_si128(_mm_srli_epi32(c, 10), m3f);
            g = _mm_sub_epi32(g, _mm_cmpgt_epi32(_mm_and_si128(_mm_srli_epi32(c, 8), m3), t2));
            g = _mm_sub_epi32(g, _mm_srli_epi32(g, 6));
            __m128i b = _mm_and_si128(_mm_srli_epi32(c, 3), m1f);
            b = _mm_sub_epi32(b, _mm_cmpgt_epi32(_mm_and_si128(c, m7), t3));
            b = _mm_sub_epi32(b, _mm_srli_epi32(b, 5));
            const __m128i v = _mm_or_si128(
                _mm_or_si128(_mm_slli_epi32(r, 11), _mm_slli_epi32(g, 5)), _mm_or_si128(b, extra));
            // Sign-extend the 16-bit value so that the signed pack keeps it exactly.
            return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        };
        for (; x + 8 <= job.width; x += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2),
                             _mm_packs_epi32(four(s + x * 4), four(s + x * 4 + 16)));
        }
#endif
        for (; x < job.width; ++x) {
            const int column = static_cast<int>(x & 3);
            StorePixel16(d + x * 2, Dither565(LoadPixel32(s + x * 4), three[column], two[column],
                                              three[column]) |
                                        noMask);
        }
    }
}

} // namespace

bool RunPlannedConversion(const ConvertJob& job)
{
    if (job.keyToAlpha || job.skipKey || job.colourToZero || job.alphaFromRed ||
        job.alphaFromImage)
        return false;
    const PixelFormat& src = job.srcFormat;
    const PixelFormat& dst = job.dstFormat;
    const int dstBytes = job.DestBytes();
    if (dstBytes < 2 || dstBytes > 4 || job.SourceBytes() < 1 || job.SourceBytes() > 4)
        return false;

    const bool ditherOn = (job.dither == kDitherOrdered || job.dither == kDitherCarry) &&
                          (src.widthR != dst.widthR || src.widthG != dst.widthG);
    if (ditherOn) {
        if (job.dither != kDitherOrdered || job.mirror || !IsX888Colour(src) || !IsPlain565(dst))
            return false;
        OrderedDitherX888To565(job);
        return true;
    }

    Tables t;
    if (!t.red.Fill(src.maskR, src.locationR, src.widthR, dst.maskR, dst.locationR, dst.widthR) ||
        !t.green.Fill(src.maskG, src.locationG, src.widthG, dst.maskG, dst.locationG, dst.widthG) ||
        !t.blue.Fill(src.maskB, src.locationB, src.widthB, dst.maskB, dst.locationB, dst.widthB))
        return false;
    t.constant = dstBytes == 3 ? 0u : dst.noMaskBits;
    if (src.maskA != 0 && dst.maskA != 0) {
        if (!t.alpha.Fill(src.maskA, src.locationA, src.widthA, dst.maskA, dst.locationA, dst.widthA))
            return false;
    } else {
        t.alpha.Fill(0, 0, 0, 0, 0, 0);
        if (src.maskA == 0) t.constant |= dst.maskA;
    }
    if (job.mirror) TableRowsFrom<true>(job, t);
    else TableRowsFrom<false>(job, t);
    return true;
}
