// The general path's common cases made quick: when no key, colour-to-zero or alpha image is
// involved, every destination channel is a lookup of the source channel's bits in a table
// filled once per call, so a pixel is a few loads and ors. The ordered dither of 32-bit
// colour to 565 goes by the converter's row sets. Every pixel is what the general path writes.
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/image/pixel_convert_rows.h"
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

// The ordered dither of 32-bit colour to 565 by the active row set: a channel narrowed by k
// bits gains one unit when its dropped bits exceed the cell's threshold (8 * cell >> 4 for
// three bits, 4 * cell >> 4 for two), saturating at the top, which is a saturating add of
// 2^k - 1 - threshold to the channel's byte before its low bits are dropped.
void OrderedDitherX888To565(const ConvertJob& job)
{
    const auto rowOf = ActivePixelRows().dither565;
    const auto extra = static_cast<std::uint16_t>(job.dstFormat.noMaskBits);
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* cells = kOrderedMatrix + (row & 3) * 4;
        const std::uint32_t bias[4] = {DitherBias565(cells[0]), DitherBias565(cells[1]),
                                       DitherBias565(cells[2]), DitherBias565(cells[3])};
        rowOf(job.SourceRow(row), job.DestRow(row), job.width, bias, extra);
    }
}

// 565 widened to 8-bit channels, as the general path rescales them: c * 255 / 31 and
// c * 255 / 63 rounded down, that is (c << 3) + 7c / 31 and (c << 2) + 3c / 63, the small
// divisions done as a multiply by 2115 or 1041 keeping the high 16 bits (exact for every
// value a channel can give).
std::uint32_t Widen565(std::uint32_t c)
{
    const std::uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    const std::uint32_t r8 = (r << 3) + ((r * 7 * 2115) >> 16);
    const std::uint32_t g8 = (g << 2) + ((g * 3 * 1041) >> 16);
    const std::uint32_t b8 = (b << 3) + ((b * 7 * 2115) >> 16);
    return r8 << 16 | g8 << 8 | b8;
}

// Eight pixels a step where the machine has SSE2; a mirrored row is written from its end.
template <bool Mirror>
void Widen565Rows(const ConvertJob& job, std::uint32_t constant)
{
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        const std::int64_t width = job.width;
        std::int64_t x = 0;
#if defined(__SSE2__)
        const __m128i m1f = _mm_set1_epi16(0x1F), m3f = _mm_set1_epi16(0x3F);
        const __m128i by7 = _mm_set1_epi16(7), by3 = _mm_set1_epi16(3);
        const __m128i div31 = _mm_set1_epi16(2115), div63 = _mm_set1_epi16(1041);
        const __m128i extra = _mm_set1_epi32(static_cast<int>(constant));
        for (; x + 8 <= width; x += 8) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2));
            const __m128i r = _mm_and_si128(_mm_srli_epi16(c, 11), m1f);
            const __m128i g = _mm_and_si128(_mm_srli_epi16(c, 5), m3f);
            const __m128i b = _mm_and_si128(c, m1f);
            const __m128i r8 = _mm_add_epi16(_mm_slli_epi16(r, 3), _mm_mulhi_epu16(_mm_mullo_epi16(r, by7), div31));
            const __m128i g8 = _mm_add_epi16(_mm_slli_epi16(g, 2), _mm_mulhi_epu16(_mm_mullo_epi16(g, by3), div63));
            const __m128i b8 = _mm_add_epi16(_mm_slli_epi16(b, 3), _mm_mulhi_epu16(_mm_mullo_epi16(b, by7), div31));
            const __m128i low = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
            __m128i first = _mm_or_si128(_mm_unpacklo_epi16(low, r8), extra);
            __m128i second = _mm_or_si128(_mm_unpackhi_epi16(low, r8), extra);
            if constexpr (Mirror) {
                // Pixels x..x+7 land at width-8-x..width-1-x in reverse order.
                first = _mm_shuffle_epi32(first, 0x1B);
                second = _mm_shuffle_epi32(second, 0x1B);
                std::uint8_t* at = d + (width - 8 - x) * 4;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at), second);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), first);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), first);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4 + 16), second);
            }
        }
#endif
        for (; x < width; ++x) {
            const std::int64_t at = Mirror ? width - 1 - x : x;
            StorePixel32(d + at * 4, Widen565(LoadPixel16(s + x * 2)) | constant);
        }
    }
}

// A channel that only narrows (or keeps its width) between contiguous masks is a shift, a
// mask and a shift: the general path's rescale of a narrowing channel drops its low bits.
struct ShiftedChannel {
    int right = 0;
    std::uint32_t keep = 0;
    int left = 0;
};

bool IsContiguous(std::uint32_t mask, int location, int width)
{
    return mask == static_cast<std::uint32_t>(((std::uint64_t{1} << width) - 1) << location);
}

bool PlanShift(ShiftedChannel& channel, std::uint32_t srcMask, int srcLocation, int srcWidth,
               std::uint32_t dstMask, int dstLocation, int dstWidth)
{
    if (!IsContiguous(srcMask, srcLocation, srcWidth) || !IsContiguous(dstMask, dstLocation, dstWidth))
        return false;
    if (srcWidth == 0 || dstWidth == 0) {
        channel = {};  // nothing to carry: the channel gives 0
        return true;
    }
    if (dstWidth > srcWidth) return false;
    channel.right = srcLocation + srcWidth - dstWidth;
    channel.keep = static_cast<std::uint32_t>((std::uint64_t{1} << dstWidth) - 1);
    channel.left = dstLocation;
    return true;
}

template <int DstBytes>
void ShiftRows(const ConvertJob& job, const ShiftedChannel (&ch)[4], std::uint32_t constant)
{
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        const std::int64_t width = job.width;
        std::int64_t x = 0;
#if defined(__SSE2__)
        __m128i right[4], keep[4], left[4];
        for (int i = 0; i < 4; ++i) {
            right[i] = _mm_cvtsi32_si128(ch[i].right);
            keep[i] = _mm_set1_epi32(static_cast<int>(ch[i].keep));
            left[i] = _mm_cvtsi32_si128(ch[i].left);
        }
        const __m128i extra = _mm_set1_epi32(static_cast<int>(constant));
        auto four = [&](const std::uint8_t* at) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            __m128i v = extra;
            for (int i = 0; i < 4; ++i)
                v = _mm_or_si128(v, _mm_sll_epi32(_mm_and_si128(_mm_srl_epi32(c, right[i]), keep[i]), left[i]));
            return v;
        };
        for (; x + 8 <= width; x += 8) {
            const __m128i first = four(s + x * 4), second = four(s + x * 4 + 16);
            if constexpr (DstBytes == 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), first);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4 + 16), second);
            } else {
                // Sign-extend the 16-bit values so that the signed pack keeps them exactly.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2),
                                 _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(first, 16), 16),
                                                 _mm_srai_epi32(_mm_slli_epi32(second, 16), 16)));
            }
        }
#endif
        for (; x < width; ++x) {
            const std::uint32_t c = LoadPixel32(s + x * 4);
            std::uint32_t v = constant;
            for (int i = 0; i < 4; ++i) v |= ((c >> ch[i].right) & ch[i].keep) << ch[i].left;
            StorePixelBytes(d + x * DstBytes, DstBytes, v);
        }
    }
}

// 32-bit sources whose every channel narrows or keeps its width; false otherwise.
bool RunShifted(const ConvertJob& job)
{
    const PixelFormat& src = job.srcFormat;
    const PixelFormat& dst = job.dstFormat;
    if (job.mirror || src.depth != 32 || (dst.depth != 32 && dst.depth != 16)) return false;
    ShiftedChannel ch[4];
    if (!PlanShift(ch[0], src.maskR, src.locationR, src.widthR, dst.maskR, dst.locationR, dst.widthR) ||
        !PlanShift(ch[1], src.maskG, src.locationG, src.widthG, dst.maskG, dst.locationG, dst.widthG) ||
        !PlanShift(ch[2], src.maskB, src.locationB, src.widthB, dst.maskB, dst.locationB, dst.widthB))
        return false;
    std::uint32_t constant = dst.noMaskBits;
    if (src.maskA != 0 && dst.maskA != 0) {
        if (!PlanShift(ch[3], src.maskA, src.locationA, src.widthA, dst.maskA, dst.locationA, dst.widthA))
            return false;
    } else if (src.maskA == 0) {
        constant |= dst.maskA;
    }
    if (dst.depth == 32) ShiftRows<4>(job, ch, constant);
    else ShiftRows<2>(job, ch, constant);
    return true;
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

    if (IsPlain565(src) && IsX888Colour(dst)) {
        const std::uint32_t constant = dst.noMaskBits | dst.maskA;
        if (job.mirror) Widen565Rows<true>(job, constant);
        else Widen565Rows<false>(job, constant);
        return true;
    }

    if (RunShifted(job)) return true;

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
