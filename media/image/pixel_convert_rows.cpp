// The baseline set of converter rows (eight pixels a step with SSE2) and the choice of set.
#include "media/image/pixel_convert_rows.h"

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/image/pixel_access.h"
#include "platform/cpu/cpu_info.h"

namespace {

#if defined(__SSE2__)
// Four x888 pixels to 565 values in the low halves of their 32-bit lanes, sign-extended so
// that a signed pack keeps them exactly. Red and blue in one multiply-add: the blue half
// times 1 plus the red half times 2048 puts both five-bit fields three bits above their
// places in one step.
inline __m128i Pack565Lanes(__m128i c)
{
    const __m128i redBlue = _mm_set1_epi32(0x00F800F8), green = _mm_set1_epi32(0xFC00);
    const __m128i weights = _mm_set1_epi32(0x08000001);
    const __m128i rb = _mm_madd_epi16(_mm_and_si128(c, redBlue), weights);
    const __m128i v = _mm_or_si128(_mm_srli_epi32(rb, 3), _mm_srli_epi32(_mm_and_si128(c, green), 5));
    return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
}
#endif

void X888To565Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width)
{
    std::int64_t x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= width; x += 8) {
        const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4 + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2),
                         _mm_packs_epi32(Pack565Lanes(c0), Pack565Lanes(c1)));
    }
#endif
    for (; x < width; ++x) StorePixel16(d + x * 2, pixel_rows::X888To565(LoadPixel32(s + x * 4)));
}

void Dither565Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width,
                  const std::uint32_t (&bias)[4], std::uint16_t extra)
{
    std::int64_t x = 0;
#if defined(__SSE2__)
    // Four pixels are the four columns of the matrix, so one register of gains serves every step.
    const __m128i gain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias));
    const __m128i more = _mm_set1_epi16(static_cast<short>(extra));
    for (; x + 8 <= width; x += 8) {
        const __m128i c0 = _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4)), gain);
        const __m128i c1 = _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4 + 16)), gain);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2),
                         _mm_or_si128(_mm_packs_epi32(Pack565Lanes(c0), Pack565Lanes(c1)), more));
    }
#endif
    for (; x < width; ++x)
        StorePixel16(d + x * 2, pixel_rows::Dither565(LoadPixel32(s + x * 4), bias[x & 3]) | extra);
}

// The 16-bit repacking eight pixels a step: the masks keep a shift from carrying bits across
// lanes, so every lane gets the formula's value.
template <bool ToFive>
void Repack16Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width)
{
    std::int64_t x = 0;
#if defined(__SSE2__)
    const __m128i shifted = _mm_set1_epi16(static_cast<short>(ToFive ? 0xFFC0 : 0x7FE0));
    const __m128i inPlace = _mm_set1_epi16(static_cast<short>(ToFive ? 0x001F : 0x003F));
    for (; x + 8 <= width; x += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2));
        const __m128i high = _mm_and_si128(c, shifted);
        const __m128i moved = ToFive ? _mm_srli_epi16(high, 1) : _mm_slli_epi16(high, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2), _mm_or_si128(moved, _mm_and_si128(c, inPlace)));
    }
#endif
    for (; x < width; ++x) {
        const std::uint32_t c = LoadPixel16(s + x * 2);
        StorePixel16(d + x * 2, ToFive ? pixel_rows::Rgb565To555(c) : pixel_rows::Rgb555To565(c));
    }
}

void Rgb24KeyToA8888Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width, std::uint32_t key)
{
    for (std::int64_t x = 0; x < width; ++x)
        StorePixel32(d + x * 4, pixel_rows::Rgb24KeyToA8888(LoadPixel24(s + x * 3), key));
}

constexpr PixelRows kBaselineRows{&X888To565Row, &Dither565Row, &Repack16Row<true>,
                                  &Repack16Row<false>, &Rgb24KeyToA8888Row};

// Starts as the baseline (constant initialisation) and moves to AVX2 during start-up where the
// processor has it, so a conversion made before that still gets correct rows.
std::atomic<const PixelRows*> activeRows{&kBaselineRows};
const bool chosenAtStart = ChoosePixelRowSet(PixelRowSet::kAvx2);

} // namespace

std::uint32_t DitherBias565(int cell)
{
    const std::uint32_t c = static_cast<std::uint32_t>(cell) & 15;
    const std::uint32_t three = 7 - (8 * c >> 4), two = 3 - (4 * c >> 4);
    return three | two << 8 | three << 16;
}

bool PixelRowSetAvailable(PixelRowSet set)
{
    if (set == PixelRowSet::kBaseline) return true;
    return set == PixelRowSet::kAvx2 && pixel_rows::Avx2Rows() != nullptr && platform::CpuHasAvx2();
}

PixelRowSet ActivePixelRowSet()
{
    return activeRows.load(std::memory_order_relaxed) == &kBaselineRows ? PixelRowSet::kBaseline
                                                                         : PixelRowSet::kAvx2;
}

bool ChoosePixelRowSet(PixelRowSet set)
{
    if (!PixelRowSetAvailable(set)) return false;
    activeRows.store(set == PixelRowSet::kAvx2 ? pixel_rows::Avx2Rows() : &kBaselineRows,
                     std::memory_order_relaxed);
    return true;
}

const PixelRows& ActivePixelRows()
{
    static_cast<void>(chosenAtStart);
    return *activeRows.load(std::memory_order_relaxed);
}
