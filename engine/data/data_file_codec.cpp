// The data-file codec and the C-runtime generator.
#include "engine/data/data_file_codec.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace {

// The stride of each of the three passes.
constexpr std::int64_t kStrides[3] = {1, 2, 5};
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

std::uint32_t g_crtState = 1;

// One or more generator steps as one affine map, state * multiply + add (mod 2^32).
struct GeneratorJump {
    std::uint32_t multiply = 1;
    std::uint32_t add = 0;

    std::uint32_t Apply(std::uint32_t state) const { return state * multiply + add; }
};

// The map of `steps` draws, by squaring: the same state the serial generator reaches.
GeneratorJump JumpOf(std::uint64_t steps)
{
    GeneratorJump result;
    GeneratorJump power{kMultiplier, kIncrement};
    while (steps != 0) {
        if ((steps & 1) != 0) {
            result = {result.multiply * power.multiply, result.add * power.multiply + power.add};
        }
        power = {power.multiply * power.multiply, power.add * power.multiply + power.add};
        steps >>= 1;
    }
    return result;
}

// Only bits 12 to 14 of the 15-bit draw survive, bits 28 to 30 of the state: 0 to 7.
[[maybe_unused]] inline std::uint8_t XorValue(std::uint32_t state)
{
    return static_cast<std::uint8_t>((state >> 28) & 7);
}

std::uint8_t ByteSum(std::span<const std::uint8_t> data, std::int64_t start, std::int64_t end)
{
    std::uint8_t sum = 0;
    for (std::int64_t i = start; i < end; ++i) {
        sum = static_cast<std::uint8_t>(sum + data[static_cast<std::size_t>(i)]);
    }
    return sum;
}

// The generator is a chain of dependent multiplies; sixteen chains, each sixteen draws ahead
// of the one before, give the same draws in the same order and let the work overlap.
constexpr int kLanes = 16;

#if defined(__SSE2__)
// Four 32-bit lanes times one constant, modulo 2^32.
inline __m128i MultiplyLanes(__m128i lanes, __m128i factor)
{
    const __m128i even = _mm_mul_epu32(lanes, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), factor);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
#endif

// Applies `groups` groups of sixteen draws to bytes `stride` apart; `lanes` holds the states of
// the group's draws and is left at the next group's.
void XorGroups(std::uint8_t* bytes, std::int64_t groups, std::int64_t stride, std::uint32_t (&lanes)[kLanes])
{
    const GeneratorJump step = JumpOf(kLanes);
#if defined(__SSE2__)
    __m128i v[4];
    for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 4 * k));
    const __m128i multiply = _mm_set1_epi32(static_cast<int>(step.multiply));
    const __m128i add = _mm_set1_epi32(static_cast<int>(step.add));
    const __m128i three = _mm_set1_epi32(7);
    for (std::int64_t g = 0; g < groups; ++g) {
        __m128i x[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = _mm_and_si128(_mm_srli_epi32(v[k], 28), three);
            v[k] = _mm_add_epi32(MultiplyLanes(v[k], multiply), add);
        }
        const __m128i values = _mm_packus_epi16(_mm_packs_epi32(x[0], x[1]), _mm_packs_epi32(x[2], x[3]));
        std::uint8_t* const at = bytes + g * kLanes * stride;
        if (stride == 1) {
            const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_xor_si128(data, values));
        } else if (stride == 2) {
            const __m128i zero = _mm_setzero_si128();
            // The bytes between the drawn ones take 0. The second block's last byte lies one
            // past the group: inside the data unless this is the last group.
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_xor_si128(low, _mm_unpacklo_epi8(values, zero)));
            if (g + 1 < groups) {
                auto* second = reinterpret_cast<__m128i*>(at + 16);
                _mm_storeu_si128(second, _mm_xor_si128(_mm_loadu_si128(second), _mm_unpackhi_epi8(values, zero)));
            } else {
                std::uint8_t high[16];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(high), _mm_unpackhi_epi8(values, zero));
                for (int j = 0; j < 15; ++j) at[16 + j] ^= high[j];
            }
        } else {
            std::uint8_t each[kLanes];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(each), values);
            for (int j = 0; j < kLanes; ++j) at[j * stride] ^= each[j];
        }
    }
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 4 * k), v[k]);
#else
    for (std::int64_t g = 0; g < groups; ++g) {
        std::uint8_t* const at = bytes + g * kLanes * stride;
        for (int j = 0; j < kLanes; ++j) {
            at[j * stride] ^= XorValue(lanes[j]);
            lanes[j] = step.Apply(lanes[j]);
        }
    }
#endif
}

void XorPass(std::span<std::uint8_t> data, std::int64_t start, std::int64_t end, std::uint8_t seed,
             std::int64_t stride)
{
    const std::int64_t draws = end > start ? (end - start + stride - 1) / stride : 0;
    const std::int64_t groups = draws / kLanes;
    std::uint8_t* const bytes = data.data() + start;
    if (groups > 0) {
        std::uint32_t lanes[kLanes];
        std::uint32_t state = seed;
        for (int j = 0; j < kLanes; ++j) {
            state = state * kMultiplier + kIncrement;
            lanes[j] = state;
        }
        XorGroups(bytes, groups, stride, lanes);
    }
    // The rest one draw at a time, which also leaves the generator where the serial walk would.
    CRuntimeSrand(JumpOf(static_cast<std::uint64_t>(groups) * kLanes).Apply(seed));
    for (std::int64_t k = groups * kLanes; k < draws; ++k) {
        bytes[k * stride] ^= static_cast<std::uint8_t>((CRuntimeRand() & 0xFF000) >> 12);
    }
}

}  // namespace

void CRuntimeSrand(std::uint32_t seed)
{
    g_crtState = seed;
}

int CRuntimeRand()
{
    g_crtState = g_crtState * kMultiplier + kIncrement;
    return static_cast<int>((g_crtState >> 16) & 0x7FFF);
}
bool DataFileCodec(std::span<std::uint8_t> data, std::int64_t start, std::int64_t end, int seedCount,
                   const std::uint8_t* seeds, int mode, std::uint8_t* checkByte)
{
    seedCount = std::clamp(seedCount, 0, 3);
    if (seedCount > 0 && std::all_of(seeds, seeds + seedCount, [](std::uint8_t s) { return s == 0; })) {
        return true;
    }
    const std::int64_t size = static_cast<std::int64_t>(data.size());
    start = std::clamp<std::int64_t>(start, 0, size);
    end = std::clamp<std::int64_t>(end, start, size);

    if (mode <= kCodecEncode && checkByte != nullptr) {
        *checkByte = ByteSum(data, start, end);
    }
    for (int pass = 0; pass < seedCount; ++pass) {
        XorPass(data, start, end, seeds[pass], kStrides[pass]);
    }
    return mode < kCodecVerify || checkByte == nullptr || ByteSum(data, start, end) == *checkByte;
}
