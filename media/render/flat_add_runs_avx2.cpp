// The packed add of a flat colour, eight pixels at a time, built for AVX2 alone.
#include "media/render/flat_add_runs.h"

#include <immintrin.h>

#if defined(__x86_64__) || defined(__i386__)

namespace {

struct AddVectors {
    __m256i keep, lows, added, limit, one;
};

__attribute__((target("avx2"))) inline void AddEight(std::uint8_t* p, const AddVectors& v)
{
    auto* at = reinterpret_cast<__m256i*>(p);
    // Clearing the fourth byte and oring in the colour's lowest green and red bits forms the pixel
    // side of the per-byte saturating add.
    const __m256i a = _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(at), v.keep), v.lows);
    // A byte above limit (255 - added) gives a nonzero saturating difference, clamped to 1 and
    // shifted into the byte above; e.g. added 100, byte 200: 200 - 155 = 45, so 1 carries.
    const __m256i carries = _mm256_slli_epi32(_mm256_min_epu8(_mm256_subs_epu8(a, v.limit), v.one), 8);
    _mm256_storeu_si256(at, _mm256_or_si256(_mm256_adds_epu8(a, v.added), carries));
}

}  // namespace

__attribute__((target("avx2"))) std::int64_t AddFlatRunAvx2(std::uint8_t* pixels, std::int64_t count,
                                                            std::uint32_t colour)
{
    const FlatAddConstants k = FlatAddConstantsOf(colour);
    const AddVectors v{_mm256_set1_epi32(0x00FFFFFF), _mm256_set1_epi32(static_cast<int>(k.lows)),
                       _mm256_set1_epi32(static_cast<int>(k.added)), _mm256_set1_epi32(static_cast<int>(k.limit)),
                       _mm256_set1_epi8(1)};
    std::int64_t i = 0;
    // Sixteen pixels per pass, then eights; e.g. count 21 draws 16 and returns 16, and the caller
    // draws the last five.
    for (; i + 16 <= count; i += 16) {
        AddEight(pixels + i * 4, v);
        AddEight(pixels + i * 4 + 32, v);
    }
    for (; i + 8 <= count; i += 8) AddEight(pixels + i * 4, v);
    return i;
}

#else

std::int64_t AddFlatRunAvx2(std::uint8_t*, std::int64_t, std::uint32_t)
{
    // Drawing nothing leaves every pixel to the caller's own loops.
    return 0;
}

#endif
