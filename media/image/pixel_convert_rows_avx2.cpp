// The AVX2 set of converter rows: the baseline rows sixteen pixels a step. Only the functions
// defined below the target switch use AVX2; the shared headers are read before it, so their
// inline functions stay baseline code, and the converter calls this set only on a processor
// that runs it.
#include <cstdint>

#include "media/image/pixel_access.h"
#include "media/image/pixel_convert_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// Eight x888 pixels to 565 values in the low halves of their 32-bit lanes (the rest zero);
// red and blue by one multiply-add, as in the baseline set.
inline __m256i Pack565Lanes(__m256i c)
{
    const __m256i redBlue = _mm256_set1_epi32(0x00F800F8), green = _mm256_set1_epi32(0xFC00);
    const __m256i weights = _mm256_set1_epi32(0x08000001);
    const __m256i rb = _mm256_madd_epi16(_mm256_and_si256(c, redBlue), weights);
    return _mm256_or_si256(_mm256_srli_epi32(rb, 3), _mm256_srli_epi32(_mm256_and_si256(c, green), 5));
}

// Sixteen values from two registers of lanes, in pixel order: the pack works per 128-bit half.
inline __m256i Pack16(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(first, second), 0xD8);
}

inline __m256i Load(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

void X888To565Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width)
{
    std::int64_t x = 0;
    for (; x + 16 <= width; x += 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 2),
                            Pack16(Pack565Lanes(Load(s + x * 4)), Pack565Lanes(Load(s + x * 4 + 32))));
    }
    for (; x < width; ++x) StorePixel16(d + x * 2, pixel_rows::X888To565(LoadPixel32(s + x * 4)));
}

void Dither565Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width,
                  const std::uint32_t (&bias)[4], std::uint16_t extra)
{
    std::int64_t x = 0;
    const __m256i gain =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bias)));
    const __m256i more = _mm256_set1_epi16(static_cast<short>(extra));
    for (; x + 16 <= width; x += 16) {
        const __m256i c0 = _mm256_adds_epu8(Load(s + x * 4), gain);
        const __m256i c1 = _mm256_adds_epu8(Load(s + x * 4 + 32), gain);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 2),
                            _mm256_or_si256(Pack16(Pack565Lanes(c0), Pack565Lanes(c1)), more));
    }
    for (; x < width; ++x)
        StorePixel16(d + x * 2, pixel_rows::Dither565(LoadPixel32(s + x * 4), bias[x & 3]) | extra);
}

template <bool ToFive>
void Repack16Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width)
{
    std::int64_t x = 0;
    const __m256i shifted = _mm256_set1_epi16(static_cast<short>(ToFive ? 0xFFC0 : 0x7FE0));
    const __m256i inPlace = _mm256_set1_epi16(static_cast<short>(ToFive ? 0x001F : 0x003F));
    for (; x + 16 <= width; x += 16) {
        const __m256i c = Load(s + x * 2);
        const __m256i high = _mm256_and_si256(c, shifted);
        const __m256i moved = ToFive ? _mm256_srli_epi16(high, 1) : _mm256_slli_epi16(high, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 2),
                            _mm256_or_si256(moved, _mm256_and_si256(c, inPlace)));
    }
    for (; x < width; ++x) {
        const std::uint32_t c = LoadPixel16(s + x * 2);
        StorePixel16(d + x * 2, ToFive ? pixel_rows::Rgb565To555(c) : pixel_rows::Rgb555To565(c));
    }
}

// Eight 24-bit pixels a step: one 32-byte load holds them (and 8 bytes beyond, so the step
// stops while the load stays inside the row), the halves are spread to four pixels per
// 128-bit lane, and each lane's bytes are placed into 32-bit pixels with a zero top byte.
void Rgb24KeyToA8888Row(const std::uint8_t* s, std::uint8_t* d, std::int64_t width, std::uint32_t key)
{
    std::int64_t x = 0;
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i place = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                           0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i keyLanes = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (; (x + 8) * 3 + 8 <= width * 3; x += 8) {
        const __m256i raw = Load(s + x * 3);
        const __m256i c = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(raw, spread), place);
        const __m256i keyed = _mm256_cmpeq_epi32(c, keyLanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4),
                            _mm256_or_si256(c, _mm256_andnot_si256(keyed, alpha)));
    }
    for (; x < width; ++x)
        StorePixel32(d + x * 4, pixel_rows::Rgb24KeyToA8888(LoadPixel24(s + x * 3), key));
}

constexpr PixelRows kAvx2Rows{&X888To565Row, &Dither565Row, &Repack16Row<true>,
                              &Repack16Row<false>, &Rgb24KeyToA8888Row};

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const PixelRows* pixel_rows::Avx2Rows()
{
    return &kAvx2Rows;
}

#else

const PixelRows* pixel_rows::Avx2Rows()
{
    return nullptr;
}

#endif
