// Four-pixel-wide forms of the busiest 32-bit blit rows (copy, key copy, halving, add and
// subtract, alpha blend, multiply, per-pixel alpha) and eight-pixel forms of the 16-bit alpha
// blend and halving, used by the plain kernel's general walk.
// Each gives exactly the pixels of the one-pixel form in soft_blend.h; the rest of a row, and
// every row on a machine without SSE2, takes that form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(BLIT_LOOP_SET_AVX2)
#include <immintrin.h>
#endif

#include "media/image/pixel_access.h"
#include "media/render/soft_blend.h"

namespace blit_loops {
#if defined(BLIT_LOOP_SET_AVX2)
inline namespace avx2 {
#else
inline namespace baseline {
#endif

// A direct source without modifiers whose whole pixels are copied: rows move as blocks.
template <BlitConfig C>
constexpr bool IsBlockCopy()
{
    return C.walk == BlitWalk::kGeneral && C.mode == 0 && !C.plane && !C.bright &&
           !C.transparent && C.source != BlitSource::kPalette &&
           (C.layout == 1 || C.source == BlitSource::kDirect);
}

// Add or subtract scaled by the parameter (any parameter, or under a bright colour): a direct
// source's rows in the general walk, and the opaque runs of the whole-image walk, where a
// per-pixel alpha source's pixels are opaque and so drawn alike.
template <BlitConfig C>
constexpr bool IsScaledAddSubtract()
{
    return C.layout == 1 && C.source != BlitSource::kPalette && !C.plane && (C.mode == 2 || C.mode == 3) &&
           C.form == BlitForm::kPlain;
}

template <BlitConfig C>
constexpr bool HasFastRow()
{
    if (IsBlockCopy<C>()) return true;
#if defined(__SSE2__)
    if (C.walk == BlitWalk::kGeneral && C.layout == 0 &&
        (C.form == BlitForm::kMix || C.form == BlitForm::kHalve) && C.source == BlitSource::kDirect &&
        !C.plane && !C.bright)
        return true;
    // Under a dark tone (a bright colour): the copy, and the alpha blend of its darkened colour.
    if (C.walk == BlitWalk::kGeneral && C.layout == 1 && C.source == BlitSource::kDirect && C.bright && !C.plane &&
        (C.mode == 0 || (C.mode == 1 && C.form == BlitForm::kPlain)))
        return true;
    // A per-pixel alpha source weighs each pixel by its alpha there: not this form.
    if (C.walk == BlitWalk::kGeneral && C.source == BlitSource::kDirect && IsScaledAddSubtract<C>()) return true;
    if (C.walk != BlitWalk::kGeneral || C.layout != 1 || C.plane || C.bright) return false;
    if (C.source == BlitSource::kAlpha) return C.mode == 0 && C.transparent;
    if (C.source != BlitSource::kDirect) return false;
    switch (C.mode) {
    case 0: return true;
    case 1: return C.form == BlitForm::kHalve || C.form == BlitForm::kPlain;
    case 2:
    case 3: return C.form == BlitForm::kUnscaled || C.form == BlitForm::kUnscaledBytes;
    case 4: return true;
    }
#endif
    return false;
}

#if defined(__SSE2__)
namespace fast {

// Per channel d + floor((s - d) * w / 256), which equals ((s - d) * w + d * 256) >> 8, for
// the low and high pixel pairs; the weights come as w << 7 in 16-bit lanes, so that the high
// half of (2 * (s - d)) * (w << 7) is that floor exactly.
inline __m128i BlendTowards(__m128i s, __m128i d, __m128i wLo, __m128i wHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i xLo = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(s, zero), dLo), 1);
    const __m128i xHi = _mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(s, zero), dHi), 1);
    return _mm_packus_epi16(_mm_add_epi16(dLo, _mm_mulhi_epi16(xLo, wLo)),
                            _mm_add_epi16(dHi, _mm_mulhi_epi16(xHi, wHi)));
}

// Colour bytes from `colour`, the fourth byte from `keep`.
inline __m128i KeepFourthByte(__m128i colour, __m128i keep)
{
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_or_si128(_mm_andnot_si128(fourth, colour), _mm_and_si128(fourth, keep));
}

// Where `skip` is set the target stays.
inline __m128i Select(__m128i skip, __m128i d, __m128i drawn)
{
    return _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, drawn));
}

// The bright colour's factors (blue, green, red, 0) for two pixels in 16-bit lanes.
inline __m128i BrightFactors(std::uint32_t bright)
{
    const auto b = static_cast<short>(bright & 0xFF), g = static_cast<short>((bright >> 8) & 0xFF);
    const auto r = static_cast<short>((bright >> 16) & 0xFF);
    return _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
}

// The parameter as factors for two pixels: P for blue, green and red, 0 for the fourth byte.
inline __m128i ParamFactors(std::uint32_t param)
{
    const auto p = static_cast<short>(param);
    return _mm_setr_epi16(p, p, p, 0, p, p, p, 0);
}

// Each byte v floor(v * f / 255) (ProductTable[f][v]) with f its lane's factor: the product
// stays below 65536, where floor(p / 255) equals (p * 0x8081) >> 23 exactly.
inline __m128i Scale4(__m128i v, __m128i factors)
{
    const __m128i zero = _mm_setzero_si128(), divide = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i lo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factors), divide), 7);
    const __m128i hi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factors), divide), 7);
    return _mm_packus_epi16(lo, hi);
}

// Each channel floor(s * b / 255). The fourth byte is the target's.
inline __m128i Bright4(__m128i s, __m128i d, __m128i factors)
{
    return KeepFourthByte(Scale4(s, factors), d);
}

// Add or subtract of the source scaled by the parameter: each channel ProductTable[P] of the
// source channel (after the bright colour's ProductTable[b] when there is one), the fourth
// byte 0, then the packed add, which ors both inputs' lowest green and red bits back in, or
// the packed subtract, as PackedAdd and PackedSubtract do it.
// At parameter 255 (byParam false) that step leaves every channel as it is.
template <BlitConfig C>
inline __m128i ScaledAddSubtract4(__m128i s, __m128i d, __m128i bright, __m128i param, bool byParam)
{
    __m128i t = s;
    if constexpr (C.bright) t = Scale4(t, bright);
    if (byParam) t = Scale4(t, param);
    const __m128i carries = _mm_set1_epi32(0x1010100), mask = _mm_set1_epi32(0xFEFEFF);
    if constexpr (C.mode == 2) {
        const __m128i t1 = _mm_add_epi32(_mm_and_si128(d, mask), _mm_and_si128(t, mask));
        const __m128i c = _mm_and_si128(t1, carries);
        const __m128i low = _mm_and_si128(_mm_or_si128(d, t), _mm_set1_epi32(0x10100));
        return _mm_or_si128(_mm_or_si128(t1, _mm_sub_epi32(c, _mm_srli_epi32(c, 8))), low);
    } else {
        const __m128i r = _mm_sub_epi32(_mm_or_si128(d, carries), _mm_and_si128(t, mask));
        const __m128i c = _mm_and_si128(r, carries);
        return _mm_and_si128(r, _mm_sub_epi32(c, _mm_srli_epi32(c, 8)));
    }
}

// Four pixels' plane factors (0..255, one byte each, first pixel lowest) as BlendTowards takes
// its weights: each pixel's factor << 7 in its four 16-bit lanes, pixels 0 and 1 in the low
// vector, 2 and 3 in the high one.
inline void PlaneWeights(std::uint32_t factors, __m128i* lo, __m128i* hi)
{
    const __m128i f = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(factors)), _mm_setzero_si128());
    const __m128i pairs = _mm_slli_epi16(_mm_unpacklo_epi16(f, f), 7);
    *lo = _mm_unpacklo_epi32(pairs, pairs);
    *hi = _mm_unpackhi_epi32(pairs, pairs);
}

template <BlitConfig C>
inline __m128i Direct4(__m128i s, __m128i d, const BlendContext& x)
{
    if constexpr (C.mode == 0) {
        return s;
    } else if constexpr (C.mode == 1 && C.form == BlitForm::kHalve) {
        const __m128i m = _mm_set1_epi32(0x7F7F7F);
        return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(s, 1), m),
                             _mm_and_si128(_mm_srli_epi32(d, 1), m));
    } else if constexpr (C.mode == 1) {
        const __m128i w = _mm_set1_epi16(static_cast<short>(x.param << 7));
        return KeepFourthByte(BlendTowards(s, d, w, w), d);
    } else if constexpr (C.mode == 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)), 8);
        return KeepFourthByte(_mm_packus_epi16(lo, hi), d);
    } else if constexpr (C.form == BlitForm::kUnscaledBytes) {
        return C.mode == 2 ? _mm_adds_epu8(d, s) : _mm_subs_epu8(d, s);
    } else if constexpr (C.mode == 2) {
        const __m128i mask = _mm_set1_epi32(0xFEFEFF);
        const __m128i t1 = _mm_add_epi32(_mm_and_si128(d, mask), _mm_and_si128(s, mask));
        const __m128i c = _mm_and_si128(t1, _mm_set1_epi32(0x1010100));
        return _mm_or_si128(t1, _mm_sub_epi32(c, _mm_srli_epi32(c, 8)));
    } else {
        const __m128i r = _mm_sub_epi32(_mm_or_si128(d, _mm_set1_epi32(0x1010100)),
                                        _mm_and_si128(s, _mm_set1_epi32(0xFEFEFF)));
        const __m128i c = _mm_and_si128(r, _mm_set1_epi32(0x1010100));
        return _mm_and_si128(r, _mm_sub_epi32(c, _mm_srli_epi32(c, 8)));
    }
}

// The 16-bit alpha blend through the six-bit mix table, computed: each channel (five, six and
// five bits) floor((s * o + d * (63 - o)) / 63) for o = P / 4. The sum stays below 4096, where
// floor(x / 63) equals (x * 33289) >> 21 exactly.
// The 16-bit halving form, eight pixels: each pixel's channels halved and summed, which
// never carries out of its own sixteen bits.
inline __m128i Halve8(__m128i s, __m128i d)
{
    const __m128i m = _mm_set1_epi16(0x7BEF);
    return _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(s, 1), m), _mm_and_si128(_mm_srli_epi16(d, 1), m));
}

inline __m128i Mix8(__m128i s, __m128i d, __m128i o, __m128i rest)
{
    const __m128i lowFive = _mm_set1_epi16(0x1F), lowSix = _mm_set1_epi16(0x3F);
    const __m128i divide = _mm_set1_epi16(static_cast<short>(33289));
    auto channel = [&](__m128i sc, __m128i dc) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(sc, o), _mm_mullo_epi16(dc, rest));
        return _mm_srli_epi16(_mm_mulhi_epu16(x, divide), 5);
    };
    const __m128i b = channel(_mm_and_si128(s, lowFive), _mm_and_si128(d, lowFive));
    const __m128i g = channel(_mm_and_si128(_mm_srli_epi16(s, 5), lowSix),
                              _mm_and_si128(_mm_srli_epi16(d, 5), lowSix));
    const __m128i r = channel(_mm_srli_epi16(s, 11), _mm_srli_epi16(d, 11));
    return _mm_or_si128(_mm_or_si128(b, _mm_slli_epi16(g, 5)), _mm_slli_epi16(r, 11));
}

// Copy of a per-pixel alpha source under the transparent flag: alpha 0 keeps the target,
// alpha 255 copies the whole pixel, the rest blend by alpha with the fourth byte kept.
// Every pixel blended by its own alpha, the fourth byte kept.
inline __m128i Weighted4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
    return KeepFourthByte(BlendTowards(s, d, _mm_slli_epi16(aLo, 7), _mm_slli_epi16(aHi, 7)), d);
}

inline __m128i Alpha4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i blended = Weighted4(s, d);
    const __m128i alpha = _mm_and_si128(s, fourth);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, fourth);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    return Select(clear, d, Select(opaque, s, blended));
}

} // namespace fast

#if defined(BLIT_LOOP_SET_AVX2)
// The same forms eight pixels wide. Unpacking, shuffling and packing work within each 128-bit
// half, so each half is exactly the four-pixel form.
namespace fast8 {

inline __m256i BlendTowards(__m256i s, __m256i d, __m256i wLo, __m256i wHi)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    const __m256i xLo = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(s, zero), dLo), 1);
    const __m256i xHi = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(s, zero), dHi), 1);
    return _mm256_packus_epi16(_mm256_add_epi16(dLo, _mm256_mulhi_epi16(xLo, wLo)),
                               _mm256_add_epi16(dHi, _mm256_mulhi_epi16(xHi, wHi)));
}

inline __m256i KeepFourthByte(__m256i colour, __m256i keep)
{
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm256_or_si256(_mm256_andnot_si256(fourth, colour), _mm256_and_si256(fourth, keep));
}

inline __m256i Select(__m256i skip, __m256i d, __m256i drawn)
{
    return _mm256_blendv_epi8(drawn, d, skip);
}

inline __m256i Scale8(__m256i v, __m256i factors)
{
    const __m256i zero = _mm256_setzero_si256(), divide = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i lo = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), factors), divide), 7);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), factors), divide), 7);
    return _mm256_packus_epi16(lo, hi);
}

inline __m256i Bright8(__m256i s, __m256i d, __m256i factors)
{
    return KeepFourthByte(Scale8(s, factors), d);
}

template <BlitConfig C>
inline __m256i ScaledAddSubtract8(__m256i s, __m256i d, __m256i bright, __m256i param, bool byParam)
{
    __m256i t = s;
    if constexpr (C.bright) t = Scale8(t, bright);
    if (byParam) t = Scale8(t, param);
    const __m256i carries = _mm256_set1_epi32(0x1010100), mask = _mm256_set1_epi32(0xFEFEFF);
    if constexpr (C.mode == 2) {
        const __m256i t1 = _mm256_add_epi32(_mm256_and_si256(d, mask), _mm256_and_si256(t, mask));
        const __m256i c = _mm256_and_si256(t1, carries);
        const __m256i low = _mm256_and_si256(_mm256_or_si256(d, t), _mm256_set1_epi32(0x10100));
        return _mm256_or_si256(_mm256_or_si256(t1, _mm256_sub_epi32(c, _mm256_srli_epi32(c, 8))), low);
    } else {
        const __m256i r = _mm256_sub_epi32(_mm256_or_si256(d, carries), _mm256_and_si256(t, mask));
        const __m256i c = _mm256_and_si256(r, carries);
        return _mm256_and_si256(r, _mm256_sub_epi32(c, _mm256_srli_epi32(c, 8)));
    }
}

// Eight pixels' plane factors as the weights of BlendTowards: each 128-bit half as the
// four-pixel form's (pixels 0, 1 and 4, 5 low; 2, 3 and 6, 7 high).
inline void PlaneWeights(std::uint64_t factors, __m256i* lo, __m256i* hi)
{
    __m128i lo0, hi0, lo1, hi1;
    fast::PlaneWeights(static_cast<std::uint32_t>(factors), &lo0, &hi0);
    fast::PlaneWeights(static_cast<std::uint32_t>(factors >> 32), &lo1, &hi1);
    *lo = _mm256_inserti128_si256(_mm256_castsi128_si256(lo0), lo1, 1);
    *hi = _mm256_inserti128_si256(_mm256_castsi128_si256(hi0), hi1, 1);
}

template <BlitConfig C>
inline __m256i Direct8(__m256i s, __m256i d, const BlendContext& x)
{
    if constexpr (C.mode == 0) {
        return s;
    } else if constexpr (C.mode == 1 && C.form == BlitForm::kHalve) {
        const __m256i m = _mm256_set1_epi32(0x7F7F7F);
        return _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(s, 1), m),
                                _mm256_and_si256(_mm256_srli_epi32(d, 1), m));
    } else if constexpr (C.mode == 1) {
        const __m256i w = _mm256_set1_epi16(static_cast<short>(x.param << 7));
        return KeepFourthByte(BlendTowards(s, d, w, w), d);
    } else if constexpr (C.mode == 4) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)), 8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)), 8);
        return KeepFourthByte(_mm256_packus_epi16(lo, hi), d);
    } else if constexpr (C.form == BlitForm::kUnscaledBytes) {
        return C.mode == 2 ? _mm256_adds_epu8(d, s) : _mm256_subs_epu8(d, s);
    } else if constexpr (C.mode == 2) {
        const __m256i mask = _mm256_set1_epi32(0xFEFEFF);
        const __m256i t1 = _mm256_add_epi32(_mm256_and_si256(d, mask), _mm256_and_si256(s, mask));
        const __m256i c = _mm256_and_si256(t1, _mm256_set1_epi32(0x1010100));
        return _mm256_or_si256(t1, _mm256_sub_epi32(c, _mm256_srli_epi32(c, 8)));
    } else {
        const __m256i r = _mm256_sub_epi32(_mm256_or_si256(d, _mm256_set1_epi32(0x1010100)),
                                           _mm256_and_si256(s, _mm256_set1_epi32(0xFEFEFF)));
        const __m256i c = _mm256_and_si256(r, _mm256_set1_epi32(0x1010100));
        return _mm256_and_si256(r, _mm256_sub_epi32(c, _mm256_srli_epi32(c, 8)));
    }
}

inline __m256i Halve16(__m256i s, __m256i d)
{
    const __m256i m = _mm256_set1_epi16(0x7BEF);
    return _mm256_add_epi16(_mm256_and_si256(_mm256_srli_epi16(s, 1), m),
                            _mm256_and_si256(_mm256_srli_epi16(d, 1), m));
}

inline __m256i Mix16(__m256i s, __m256i d, __m256i o, __m256i rest)
{
    const __m256i lowFive = _mm256_set1_epi16(0x1F), lowSix = _mm256_set1_epi16(0x3F);
    const __m256i divide = _mm256_set1_epi16(static_cast<short>(33289));
    auto channel = [&](__m256i sc, __m256i dc) {
        const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(sc, o), _mm256_mullo_epi16(dc, rest));
        return _mm256_srli_epi16(_mm256_mulhi_epu16(x, divide), 5);
    };
    const __m256i b = channel(_mm256_and_si256(s, lowFive), _mm256_and_si256(d, lowFive));
    const __m256i g = channel(_mm256_and_si256(_mm256_srli_epi16(s, 5), lowSix),
                              _mm256_and_si256(_mm256_srli_epi16(d, 5), lowSix));
    const __m256i r = channel(_mm256_srli_epi16(s, 11), _mm256_srli_epi16(d, 11));
    return _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi16(g, 5)), _mm256_slli_epi16(r, 11));
}

inline __m256i Weighted8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m256i aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0xFF), 0xFF);
    return KeepFourthByte(BlendTowards(s, d, _mm256_slli_epi16(aLo, 7), _mm256_slli_epi16(aHi, 7)), d);
}

inline __m256i Alpha8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i blended = Weighted8(s, d);
    const __m256i alpha = _mm256_and_si256(s, fourth);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, fourth);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    return Select(clear, d, Select(opaque, s, blended));
}

struct WeightedForm {
    __m256i operator()(__m256i s, __m256i d) const { return Weighted8(s, d); }
};

// Lanes below `count` (0..8) set.
inline __m256i FirstLanes(std::int64_t count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// A run eight pixels at a time, the last one to seven through the same form with a masked
// load and store that touch only them.
template <typename Form>
inline void Run(std::uint8_t* d, const std::uint8_t* s, std::int64_t count, Form form)
{
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* dp = reinterpret_cast<__m256i*>(d + i * 4);
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
        _mm256_storeu_si256(dp, form(sv, _mm256_loadu_si256(dp)));
    }
    if (i < count) {
        const __m256i lanes = FirstLanes(count - i);
        auto* dp = reinterpret_cast<int*>(d + i * 4);
        const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i * 4), lanes);
        _mm256_maskstore_epi32(dp, lanes, form(sv, _mm256_maskload_epi32(dp, lanes)));
    }
}

} // namespace fast8
#endif
#endif

// Draws the first pixels of a row and returns how many; the caller draws the rest one by one.
template <BlitConfig C>
inline std::int64_t FastRow(std::uint8_t* d, const std::uint8_t* s, std::int64_t width,
                            std::uint32_t key, const BlendContext& x)
{
    if constexpr (IsBlockCopy<C>()) {
        constexpr int kBytes = C.layout == 1 ? 4 : 2;
        const std::size_t bytes = static_cast<std::size_t>(width) * kBytes;
        // The C library's copy beats a hand-written loop at every row length measured; it also
        // takes the overlap of a source drawn onto its own image.
        std::memmove(d, s, bytes);
        return width;
    }
#if defined(__SSE2__)
    else if constexpr (C.layout == 0) {
        // The 16-bit mix or halving, eight pixels at a time (sixteen in the AVX2 set); a key pixel keeps
        // the target. A target less than a step ahead of its source (an image drawn onto
        // itself) would read pixels a step has just written in another order than one by one:
        // such a row goes one pixel at a time, or in the shorter steps.
        const auto to = reinterpret_cast<std::uintptr_t>(d), from = reinterpret_cast<std::uintptr_t>(s);
        if (to > from && to < from + 16) return 0;
        const auto o = static_cast<short>(x.param >> 2);
        [[maybe_unused]] const __m128i weight = _mm_set1_epi16(o), rest = _mm_set1_epi16(static_cast<short>(63 - o));
        const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
        std::int64_t i = 0;
#if defined(BLIT_LOOP_SET_AVX2)
        if (!(to > from && to < from + 32)) {
            [[maybe_unused]] const __m256i weight16 = _mm256_set1_epi16(o),
                                           rest16 = _mm256_set1_epi16(static_cast<short>(63 - o));
            const __m256i keys16 = _mm256_set1_epi16(static_cast<short>(key));
            for (; i + 16 <= width; i += 16) {
                auto* dp = reinterpret_cast<__m256i*>(d + i * 2);
                const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 2));
                const __m256i dv = _mm256_loadu_si256(dp);
                __m256i out;
                if constexpr (C.form == BlitForm::kHalve) out = fast8::Halve16(sv, dv);
                else out = fast8::Mix16(sv, dv, weight16, rest16);
                if constexpr (C.transparent) out = fast8::Select(_mm256_cmpeq_epi16(sv, keys16), dv, out);
                _mm256_storeu_si256(dp, out);
            }
        }
#endif
        for (; i + 8 <= width; i += 8) {
            auto* dp = reinterpret_cast<__m128i*>(d + i * 2);
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 2));
            const __m128i dv = _mm_loadu_si128(dp);
            __m128i out;
            if constexpr (C.form == BlitForm::kHalve) out = fast::Halve8(sv, dv);
            else out = fast::Mix8(sv, dv, weight, rest);
            if constexpr (C.transparent) out = fast::Select(_mm_cmpeq_epi16(sv, keys), dv, out);
            _mm_storeu_si128(dp, out);
        }
        return i;
    }
    else {
        if constexpr (IsScaledAddSubtract<C>() || C.bright) {
            // One pixel at a time reads a pixel the one before it has just written when the
            // target is less than four pixels ahead of its source (an image drawn onto itself),
            // where a four-pixel step reads it before writing: such a row goes one pixel at a
            // time. The whole-image walk's opaque runs under a tone are drawn by these rows too.
            const auto to = reinterpret_cast<std::uintptr_t>(d), from = reinterpret_cast<std::uintptr_t>(s);
            if (to > from && to < from + 16) return 0;
        }
        const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
        [[maybe_unused]] const __m128i bright = fast::BrightFactors(x.bright);
        [[maybe_unused]] const __m128i param = fast::ParamFactors(x.param);
        [[maybe_unused]] const bool byParam = x.param != 255;
        auto four = [&](std::int64_t at) {
            auto* dp = reinterpret_cast<__m128i*>(d + at * 4);
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at * 4));
            const __m128i dv = _mm_loadu_si128(dp);
            __m128i out;
            if constexpr (C.source == BlitSource::kAlpha) {
                out = fast::Alpha4(sv, dv);
            } else if constexpr (IsScaledAddSubtract<C>()) {
                out = fast::ScaledAddSubtract4<C>(sv, dv, bright, param, byParam);
                if constexpr (C.transparent) out = fast::Select(_mm_cmpeq_epi32(sv, keys), dv, out);
            } else if constexpr (C.bright) {
                out = fast::Bright4(sv, dv, bright);
                if constexpr (C.mode == 1) out = fast::Direct4<C>(out, dv, x);
                if constexpr (C.transparent) out = fast::Select(_mm_cmpeq_epi32(sv, keys), dv, out);
            } else {
                out = fast::Direct4<C>(sv, dv, x);
                if constexpr (C.transparent) out = fast::Select(_mm_cmpeq_epi32(sv, keys), dv, out);
            }
            _mm_storeu_si128(dp, out);
        };
        std::int64_t i = 0;
#if defined(BLIT_LOOP_SET_AVX2)
        const __m256i keys8 = _mm256_set1_epi32(static_cast<int>(key));
        [[maybe_unused]] const __m256i bright8 = _mm256_broadcastsi128_si256(bright);
        [[maybe_unused]] const __m256i param8 = _mm256_broadcastsi128_si256(param);
        auto eight = [&](std::int64_t at) {
            auto* dp = reinterpret_cast<__m256i*>(d + at * 4);
            const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + at * 4));
            const __m256i dv = _mm256_loadu_si256(dp);
            __m256i out;
            if constexpr (C.source == BlitSource::kAlpha) {
                out = fast8::Alpha8(sv, dv);
            } else if constexpr (IsScaledAddSubtract<C>()) {
                out = fast8::ScaledAddSubtract8<C>(sv, dv, bright8, param8, byParam);
                if constexpr (C.transparent)
                    out = fast8::Select(_mm256_cmpeq_epi32(sv, keys8), dv, out);
            } else if constexpr (C.bright) {
                out = fast8::Bright8(sv, dv, bright8);
                if constexpr (C.mode == 1) out = fast8::Direct8<C>(out, dv, x);
                if constexpr (C.transparent)
                    out = fast8::Select(_mm256_cmpeq_epi32(sv, keys8), dv, out);
            } else {
                out = fast8::Direct8<C>(sv, dv, x);
                if constexpr (C.transparent)
                    out = fast8::Select(_mm256_cmpeq_epi32(sv, keys8), dv, out);
            }
            _mm256_storeu_si256(dp, out);
        };
        // A target less than eight pixels ahead of its source (an image drawn onto itself) reads
        // what the four-pixel steps have written: those steps then, as in the baseline set.
        const auto to = reinterpret_cast<std::uintptr_t>(d), from = reinterpret_cast<std::uintptr_t>(s);
        if (!(to > from && to < from + 32)) {
            for (; i + 16 <= width; i += 16) {
                eight(i);
                eight(i + 8);
            }
            for (; i + 8 <= width; i += 8) eight(i);
        }
#endif
        for (; i + 16 <= width; i += 16) {
            four(i);
            four(i + 4);
            four(i + 8);
            four(i + 12);
        }
        for (; i + 4 <= width; i += 4) four(i);
        return i;
    }
#else
    (void)d, (void)s, (void)width, (void)key, (void)x;
    return 0;
#endif
}

// A direct source copied through a blend-graphic plane (the rule transition): each pixel moves
// towards the source by its plane factor, d + floor((s - d) * f / 256), the fourth byte kept.
template <BlitConfig C>
constexpr bool HasFastPlaneRow()
{
#if defined(__SSE2__)
    return C.walk == BlitWalk::kGeneral && C.layout == 1 && C.source == BlitSource::kDirect && C.mode == 0 &&
           C.plane && !C.bright;
#else
    return false;
#endif
}

// Draws the first pixels of a row and returns how many; the caller draws the rest one by one.
// A step whose factors are all 0 leaves its pixels as they are.
template <BlitConfig C>
inline std::int64_t FastPlaneRow(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* plane,
                                 std::int64_t width, std::uint32_t key, const BlendContext& x)
{
#if defined(__SSE2__)
    const std::uint8_t* factors = x.factors;
    // A target less than a step ahead of its source (an image drawn onto itself) reads pixels
    // a step has just written: one pixel at a time then.
    const auto to = reinterpret_cast<std::uintptr_t>(d), from = reinterpret_cast<std::uintptr_t>(s);
    if (to > from && to < from + 32) return 0;
    std::int64_t i = 0;
#if defined(BLIT_LOOP_SET_AVX2)
    const __m256i keys8 = _mm256_set1_epi32(static_cast<int>(key));
    for (; i + 8 <= width; i += 8) {
        std::uint64_t f = 0;
        for (int k = 0; k < 8; ++k) f |= std::uint64_t{factors[plane[i + k]]} << (8 * k);
        if (f == 0) continue;
        auto* dp = reinterpret_cast<__m256i*>(d + i * 4);
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
        const __m256i dv = _mm256_loadu_si256(dp);
        __m256i lo, hi;
        fast8::PlaneWeights(f, &lo, &hi);
        __m256i out = fast8::KeepFourthByte(fast8::BlendTowards(sv, dv, lo, hi), dv);
        if constexpr (C.transparent) out = fast8::Select(_mm256_cmpeq_epi32(sv, keys8), dv, out);
        _mm256_storeu_si256(dp, out);
    }
#endif
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= width; i += 4) {
        std::uint32_t f = 0;
        for (int k = 0; k < 4; ++k) f |= std::uint32_t{factors[plane[i + k]]} << (8 * k);
        if (f == 0) continue;
        auto* dp = reinterpret_cast<__m128i*>(d + i * 4);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128i dv = _mm_loadu_si128(dp);
        __m128i lo, hi;
        fast::PlaneWeights(f, &lo, &hi);
        __m128i out = fast::KeepFourthByte(fast::BlendTowards(sv, dv, lo, hi), dv);
        if constexpr (C.transparent) out = fast::Select(_mm_cmpeq_epi32(sv, keys), dv, out);
        _mm_storeu_si128(dp, out);
    }
    return i;
#else
    (void)d, (void)s, (void)plane, (void)width, (void)key, (void)x;
    return 0;
#endif
}

// An opaque run of the whole-image walk under an alpha blend or multiply: the same four-pixel
// forms as the general walk's rows (both take the plain form there), with a masked tail.
template <BlitConfig C, bool Weighted>
constexpr bool HasFastOpaqueRun()
{
#if defined(__SSE2__)
    return !Weighted && C.walk == BlitWalk::kWholeImage &&
           ((C.layout == 1 && !C.plane && !C.bright &&
             (C.source == BlitSource::kDirect || C.source == BlitSource::kAlpha) &&
             C.form == BlitForm::kPlain && (C.mode == 1 || C.mode == 4)) ||
            IsScaledAddSubtract<C>());
#else
    return false;
#endif
}

// Draws the whole run and returns its length (0 when the run must go one pixel at a time).
template <BlitConfig C>
inline std::int64_t FastOpaqueRun(std::uint8_t* d, const std::uint8_t* s, std::int64_t count,
                                  const BlendContext& x)
{
#if defined(__SSE2__)
    // A run drawn onto its own image just behind its source would read pixels it has just
    // written: one at a time then.
    const auto to = reinterpret_cast<std::uintptr_t>(d), from = reinterpret_cast<std::uintptr_t>(s);
    if (to > from && to < from + static_cast<std::uintptr_t>(count) * 4) return 0;
    [[maybe_unused]] const __m128i bright = fast::BrightFactors(x.bright);
    [[maybe_unused]] const __m128i param = fast::ParamFactors(x.param);
    [[maybe_unused]] const bool byParam = x.param != 255;
#if defined(BLIT_LOOP_SET_AVX2)
    if constexpr (IsScaledAddSubtract<C>()) {
        const __m256i bright8 = _mm256_broadcastsi128_si256(bright), param8 = _mm256_broadcastsi128_si256(param);
        fast8::Run(d, s, count, [&](__m256i sv, __m256i dv) {
            return fast8::ScaledAddSubtract8<C>(sv, dv, bright8, param8, byParam);
        });
    } else {
        fast8::Run(d, s, count, [&x](__m256i sv, __m256i dv) { return fast8::Direct8<C>(sv, dv, x); });
    }
    return count;
#endif
    const auto form = [&](__m128i sv, __m128i dv) {
        if constexpr (IsScaledAddSubtract<C>()) return fast::ScaledAddSubtract4<C>(sv, dv, bright, param, byParam);
        else return fast::Direct4<C>(sv, dv, x);
    };
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* dp = reinterpret_cast<__m128i*>(d + i * 4);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        _mm_storeu_si128(dp, form(sv, _mm_loadu_si128(dp)));
    }
    // The last one to three pixels through the same form, loading and storing only them.
    if (count - i >= 2) {
        auto* dp = reinterpret_cast<__m128i*>(d + i * 4);
        const __m128i sv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i * 4));
        _mm_storel_epi64(dp, form(sv, _mm_loadl_epi64(dp)));
        i += 2;
    }
    if (i < count) {
        std::int32_t sw, dw;
        std::memcpy(&sw, s + i * 4, 4);
        std::memcpy(&dw, d + i * 4, 4);
        const __m128i out = form(_mm_cvtsi32_si128(sw), _mm_cvtsi32_si128(dw));
        dw = _mm_cvtsi128_si32(out);
        std::memcpy(d + i * 4, &dw, 4);
        ++i;
    }
    return i;
#else
    (void)d, (void)s, (void)count, (void)x;
    return 0;
#endif
}

// The general walk's row of the same case, keyless: an opaque run of the whole-image walk holds
// no key pixel, and these pixels are drawn alike by either walk.
template <BlitConfig C>
constexpr BlitConfig GeneralRowOf()
{
    BlitConfig row = C;
    row.walk = BlitWalk::kGeneral;
    row.transparent = false;
    return row;
}

// An opaque run of the whole-image walk under a dark tone (a bright colour): the copy, or the
// alpha blend, of its darkened colour through the general walk's row. A backdrop the size of the
// screen under a tone is drawn whole this way on every frame.
template <BlitConfig C, bool Weighted>
constexpr bool HasFastTonedRun()
{
    return !Weighted && C.walk == BlitWalk::kWholeImage && C.bright && C.layout == 1 &&
           C.source == BlitSource::kDirect && !C.plane && !HasFastOpaqueRun<C, Weighted>() &&
           HasFastRow<GeneralRowOf<C>()>();
}

// A scaled row of plain copied pixels: the row's source pixels picked by column and stored
// four (32-bit, key pixels keeping the target) or eight (16-bit, without a key) at a time.
template <BlitConfig C>
constexpr bool HasFastScaledRow()
{
#if defined(__SSE2__)
    return C.walk == BlitWalk::kScaled && C.mode == 0 && !C.plane && !C.bright &&
           C.source == BlitSource::kDirect && (!C.transparent || C.layout == 1);
#else
    return false;
#endif
}

template <BlitConfig C>
inline std::int64_t FastScaledRow(std::uint8_t* d, const std::uint8_t* s, const std::int32_t* at,
                                  std::int64_t width, std::uint32_t key)
{
#if defined(__SSE2__)
    // An image scaled onto its own row reads pixels this row has just written: one at a time.
    constexpr int kBytes = C.layout == 1 ? 4 : 2;
    const std::int64_t first = std::min(at[0], at[width - 1]), last = std::max(at[0], at[width - 1]);
    const auto rowStart = reinterpret_cast<std::uintptr_t>(d);
    const auto rowEnd = rowStart + static_cast<std::uintptr_t>(width * kBytes);
    const auto readStart = reinterpret_cast<std::uintptr_t>(s + first * kBytes);
    const auto readEnd = reinterpret_cast<std::uintptr_t>(s + (last + 1) * kBytes);
    if (readStart < rowEnd && rowStart < readEnd) return 0;
    std::int64_t i = 0;
    if constexpr (C.layout == 1) {
        for (; i + 4 <= width; i += 4) {
            const __m128i v = _mm_setr_epi32(static_cast<int>(LoadPixel32(s + std::int64_t{at[i]} * 4)),
                                             static_cast<int>(LoadPixel32(s + std::int64_t{at[i + 1]} * 4)),
                                             static_cast<int>(LoadPixel32(s + std::int64_t{at[i + 2]} * 4)),
                                             static_cast<int>(LoadPixel32(s + std::int64_t{at[i + 3]} * 4)));
            auto* dp = reinterpret_cast<__m128i*>(d + i * 4);
            if constexpr (C.transparent) {
                const __m128i skip = _mm_cmpeq_epi32(v, _mm_set1_epi32(static_cast<int>(key)));
                _mm_storeu_si128(dp, fast::Select(skip, _mm_loadu_si128(dp), v));
            } else {
                _mm_storeu_si128(dp, v);
            }
        }
    } else {
        for (; i + 8 <= width; i += 8) {
            short v[8];
            for (int k = 0; k < 8; ++k) {
                v[k] = static_cast<short>(LoadPixel16(s + std::int64_t{at[i + k]} * 2));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 2),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
        }
    }
    return i;
#else
    (void)d, (void)s, (void)at, (void)width, (void)key;
    return 0;
#endif
}

// A run of 32-bit alpha pixels that the run-length plane marks as partly transparent, copied
// under the transparent flag: each blended by its own alpha.
template <BlitConfig C, bool Weighted>
constexpr bool HasFastWeightedRun()
{
#if defined(__SSE2__)
    return Weighted && C.layout == 1 && C.mode == 0 && C.source == BlitSource::kAlpha &&
           !C.plane && !C.bright;
#else
    return false;
#endif
}

// Draws the whole run and returns its length (0 when the run must go one pixel at a time).
inline std::int64_t FastWeightedRun(std::uint8_t* d, const std::uint8_t* s, std::int64_t count)
{
#if defined(__SSE2__)
    // A run drawn onto its own image just behind its source would read pixels it has just
    // written: one at a time then.
    const auto to = reinterpret_cast<std::uintptr_t>(d), from = reinterpret_cast<std::uintptr_t>(s);
    if (to > from && to < from + static_cast<std::uintptr_t>(count) * 4) return 0;
#if defined(BLIT_LOOP_SET_AVX2)
    fast8::Run(d, s, count, fast8::WeightedForm{});
    return count;
#endif
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* dp = reinterpret_cast<__m128i*>(d + i * 4);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        _mm_storeu_si128(dp, fast::Weighted4(sv, _mm_loadu_si128(dp)));
    }
    // The last one to three pixels through the same form, loading and storing only them.
    if (count - i >= 2) {
        auto* dp = reinterpret_cast<__m128i*>(d + i * 4);
        const __m128i sv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i * 4));
        _mm_storel_epi64(dp, fast::Weighted4(sv, _mm_loadl_epi64(dp)));
        i += 2;
    }
    if (i < count) {
        std::int32_t sw, dw;
        std::memcpy(&sw, s + i * 4, 4);
        std::memcpy(&dw, d + i * 4, 4);
        dw = _mm_cvtsi128_si32(fast::Weighted4(_mm_cvtsi32_si128(sw), _mm_cvtsi32_si128(dw)));
        std::memcpy(d + i * 4, &dw, 4);
        ++i;
    }
    return i;
#else
    (void)d, (void)s, (void)count;
    return 0;
#endif
}

} // inline namespace
} // namespace blit_loops
