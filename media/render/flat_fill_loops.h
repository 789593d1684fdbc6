// The generated row loops of the flat-colour kernels: one loop per layout and blend mode that
// writes a run of pixels in one colour. The rectangle fill runs them over its rows; the line
// kernel uses the single-pixel form. Included by shape_kernels.cpp only.
#pragma once

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "media/render/blit_loop_sets.h"
#include "media/render/flat_add_runs.h"
#include "media/render/soft_pixel_rules.h"

// One colour as a loop sees it: the colour after the bright step, P and, for the 16-bit alpha
// and multiply loops, the new value of every possible field value (blue, green, red) already
// shifted into place, since the source is the same for every pixel.
struct FlatColour {
    std::uint32_t colour = 0;
    std::uint32_t param = 255;
    std::uint16_t blue[32] = {}, green[64] = {}, red[32] = {};
};

namespace flat_loops {

template <int L>
inline std::uint32_t Load(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, L == 1 ? 4 : 2);
    return v;
}

template <int L>
inline void Store(std::uint8_t* p, std::uint32_t v)
{
    std::memcpy(p, &v, L == 1 ? 4 : 2);
}

// The 16-bit field tables of modes 1 and 4 for one colour.
template <int Mode>
inline void PrepareFieldTables(FlatColour* c)
{
    if constexpr (Mode == 1 || Mode == 4) {
        for (std::uint32_t d = 0; d < 64; ++d) {
            for (int ch = 0; ch < 3; ++ch) {
                const std::uint32_t max = ch == 1 ? 63 : 31;
                if (d > max) continue;
                const std::uint32_t in = d << soft_blend::kShift<0>[ch];
                const std::uint32_t out = ApplySoftRule<0>(Mode, c->param, in,
                                                           c->colour & (max << soft_blend::kShift<0>[ch]),
                                                           SoftPixelWeights{}, true);
                // Each field of the rule depends on the same field of the target alone.
                const auto field = static_cast<std::uint16_t>(out & (max << soft_blend::kShift<0>[ch]));
                std::uint16_t* table = ch == 0 ? c->blue : ch == 1 ? c->green : c->red;
                table[d] = field;
            }
        }
    }
}

// One pixel under the loop's mode: the flat-colour rule of the blending rules.
template <int L, int Mode>
inline std::uint32_t FlatPixel(std::uint32_t d, const FlatColour& c)
{
    if constexpr (Mode == 0) {
        return L == 1 ? c.colour : c.colour & 0xFFFF;
    } else if constexpr (L == 0 && (Mode == 1 || Mode == 4)) {
        return static_cast<std::uint32_t>(c.blue[d & 31] | c.green[(d >> 5) & 63] | c.red[d >> 11]);
    } else if constexpr (L == 1 && Mode == 1) {
        // d + floor((s - d) * P / 256) is (d * (256 - P) + s * P) >> 8, never negative, so blue
        // and red can share one word and green another.
        const std::uint32_t p = c.param, q = 256 - p;
        const std::uint32_t rb = (((d & 0xFF00FF) * q + (c.colour & 0xFF00FF) * p) >> 8) & 0xFF00FF;
        const std::uint32_t g = (((d & 0xFF00) * q + (c.colour & 0xFF00) * p) >> 8) & 0xFF00;
        return (d & 0xFF000000u) | rb | g;
    } else if constexpr (Mode == 2) {
        return soft_blend::PackedAdd<L, false>(d, c.colour);
    } else if constexpr (Mode == 3) {
        return soft_blend::PackedSubtract<L, false>(d, c.colour);
    } else {
        static_assert(L == 1 && Mode == 4);
        const std::uint32_t b = ((d & 0xFF) * (c.colour & 0xFF)) >> 8;
        const std::uint32_t g = (((d >> 8) & 0xFF) * ((c.colour >> 8) & 0xFF)) >> 8;
        const std::uint32_t r = (((d >> 16) & 0xFF) * ((c.colour >> 16) & 0xFF)) >> 8;
        return (d & 0xFF000000u) | r << 16 | g << 8 | b;
    }
}

// The same rules on 16 bytes at a time where the arithmetic allows: copy in both layouts, and
// alpha and add on 32-bit pixels. Returns the pixels done; the rest go one by one.
template <int L, int Mode>
inline std::int64_t FastRun(std::uint8_t* p, std::int64_t count, const FlatColour& c)
{
    constexpr std::int64_t kPer = L == 1 ? 4 : 8;   // pixels per 16 bytes
    std::int64_t i = 0;
    if constexpr (Mode == 0) {
        constexpr std::int64_t kBytes = 16 / kPer;
        const __m128i v = L == 1 ? _mm_set1_epi32(static_cast<int>(c.colour))
                                 : _mm_set1_epi16(static_cast<short>(c.colour & 0xFFFF));
        // Single pixels up to a 16-byte boundary, so the wide stores below never straddle a
        // cache line; pixels not on their own size boundary stay with unaligned stores.
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        if (count >= 4 * kPer && address % kBytes == 0) {
            const auto head = static_cast<std::int64_t>(((16 - address % 16) % 16) / kBytes);
            for (; i < head; ++i) Store<L>(p + i * kBytes, c.colour);
            for (; i + 8 * kPer <= count; i += 8 * kPer) {
                auto* q = reinterpret_cast<__m128i*>(p + i * kBytes);
                _mm_store_si128(q, v);
                _mm_store_si128(q + 1, v);
                _mm_store_si128(q + 2, v);
                _mm_store_si128(q + 3, v);
                _mm_store_si128(q + 4, v);
                _mm_store_si128(q + 5, v);
                _mm_store_si128(q + 6, v);
                _mm_store_si128(q + 7, v);
            }
            for (; i + kPer <= count; i += kPer) _mm_store_si128(reinterpret_cast<__m128i*>(p + i * kBytes), v);
            return i;
        }
        for (; i + 4 * kPer <= count; i += 4 * kPer) {
            std::uint8_t* q = p + i * kBytes;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 32), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 48), v);
        }
        for (; i + kPer <= count; i += kPer) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * kBytes), v);
    } else if constexpr (L == 1 && Mode == 1) {
        // Per byte (d * (256 - P) + s * P) >> 8 in 16-bit lanes (at most 65280); the fourth
        // byte takes the weight 256 and so stays itself.
        const auto q16 = static_cast<short>(256 - c.param);
        const auto sB = static_cast<short>((c.colour & 0xFF) * c.param);
        const auto sG = static_cast<short>(((c.colour >> 8) & 0xFF) * c.param);
        const auto sR = static_cast<short>(((c.colour >> 16) & 0xFF) * c.param);
        const __m128i q = _mm_set_epi16(256, q16, q16, q16, 256, q16, q16, q16);
        const __m128i sp = _mm_set_epi16(0, sR, sG, sB, 0, sR, sG, sB);
        const __m128i zero = _mm_setzero_si128();
        for (; i + kPer <= count; i += kPer) {
            auto* at = reinterpret_cast<__m128i*>(p + i * 4);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), q), sp), 8);
            const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), q), sp), 8);
            _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
        }
    } else if constexpr (L == 1 && Mode == 2) {
        // The packed add as byte arithmetic (AddFlatRun): the AVX2 set eight pixels at a time,
        // then four.
        if (ActiveBlitLoopSet() == BlitLoopSet::kAvx2) i = AddFlatRunAvx2(p, count, c.colour);
        const FlatAddConstants k = FlatAddConstantsOf(c.colour);
        const __m128i keep = _mm_set1_epi32(0x00FFFFFF), lows = _mm_set1_epi32(static_cast<int>(k.lows));
        const __m128i added = _mm_set1_epi32(static_cast<int>(k.added));
        const __m128i limit = _mm_set1_epi32(static_cast<int>(k.limit)), one = _mm_set1_epi8(1);
        for (; i + kPer <= count; i += kPer) {
            auto* at = reinterpret_cast<__m128i*>(p + i * 4);
            const __m128i a = _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), keep), lows);
            const __m128i carries = _mm_slli_epi32(_mm_min_epu8(_mm_subs_epu8(a, limit), one), 8);
            _mm_storeu_si128(at, _mm_or_si128(_mm_adds_epu8(a, added), carries));
        }
    }
    return i;
}

// Writes count pixels from p on.
template <int L, int Mode>
inline void FillRun(std::uint8_t* p, std::int64_t count, const FlatColour& c)
{
    constexpr int kBytes = L == 1 ? 4 : 2;
    if constexpr (Mode == 0 || (L == 1 && (Mode == 1 || Mode == 2))) {
        const std::int64_t done = FastRun<L, Mode>(p, count, c);
        p += done * kBytes;
        count -= done;
    }
    if constexpr (Mode == 0 && L == 0) {
        // Two pixels per 32-bit store, one 16-bit store for an odd count.
        const std::uint32_t pair = (c.colour & 0xFFFF) * 0x10001u;
        std::int64_t i = 0;
        for (; i + 1 < count; i += 2) std::memcpy(p + i * 2, &pair, 4);
        if (i < count) Store<0>(p + i * 2, c.colour);
    } else if constexpr (Mode == 0) {
        const std::uint32_t colour = c.colour;
        for (std::int64_t i = 0; i < count; ++i) std::memcpy(p + i * 4, &colour, 4);
    } else {
        for (std::int64_t i = 0; i < count; ++i)
            Store<L>(p + i * kBytes, FlatPixel<L, Mode>(Load<L>(p + i * kBytes), c));
    }
}

// A rectangle: rows of width pixels, pitch bytes apart.
struct FillJob {
    std::uint8_t* first;
    std::int64_t pitch;
    std::int64_t width, height;
};

// The loops work on a local copy of the colour: the pixel stores go through byte pointers,
// which may alias anything the caller holds, and would make the compiler reload it per pixel.
template <int L, int Mode>
void FillRows(const FillJob& job, FlatColour& shared)
{
    FlatColour c = shared;
    PrepareFieldTables<Mode>(&c);
    // Rows that follow each other without a gap are one long run.
    if (job.pitch == job.width * (L == 1 ? 4 : 2)) {
        FillRun<L, Mode>(job.first, job.width * job.height, c);
        return;
    }
    for (std::int64_t y = 0; y < job.height; ++y) FillRun<L, Mode>(job.first + y * job.pitch, job.width, c);
}

// A line: count pixels from first, each step moving along the major axis and, when the error
// term carries over, along the minor one.
struct LineJob {
    std::uint8_t* first;
    std::int64_t majorStep, minorStep;   // bytes
    std::int64_t majorLength, minorLength;
    std::int64_t count;
};

template <int L, int Mode>
void DrawLine(const LineJob& job, FlatColour& shared)
{
    FlatColour c = shared;
    PrepareFieldTables<Mode>(&c);
    std::uint8_t* p = job.first;
    std::int64_t e = 0;
    for (std::int64_t i = 0; i < job.count; ++i) {
        Store<L>(p, FlatPixel<L, Mode>(Load<L>(p), c));
        p += job.majorStep;
        e += job.minorLength;
        if (e >= job.majorLength) {
            p += job.minorStep;
            e -= job.majorLength;
        }
    }
}

using FillLoop = void (*)(const FillJob&, FlatColour&);
using LineLoop = void (*)(const LineJob&, FlatColour&);

// [layout][run mode]
inline constexpr FillLoop kFillLoops[2][5] = {
    {&FillRows<0, 0>, &FillRows<0, 1>, &FillRows<0, 2>, &FillRows<0, 3>, &FillRows<0, 4>},
    {&FillRows<1, 0>, &FillRows<1, 1>, &FillRows<1, 2>, &FillRows<1, 3>, &FillRows<1, 4>},
};
inline constexpr LineLoop kLineLoops[2][5] = {
    {&DrawLine<0, 0>, &DrawLine<0, 1>, &DrawLine<0, 2>, &DrawLine<0, 3>, &DrawLine<0, 4>},
    {&DrawLine<1, 0>, &DrawLine<1, 1>, &DrawLine<1, 2>, &DrawLine<1, 3>, &DrawLine<1, 4>},
};

} // namespace flat_loops
