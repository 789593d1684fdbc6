// The data-file codec and the C-runtime generator.
#include "engine/data/data_file_codec.h"

#include <algorithm>


namespace {

std::uint32_t g_crtState = 1;

std::uint8_t ByteSum(std::span<const std::uint8_t> data, std::int64_t start, std::int64_t end)
{
    std::uint8_t sum = 0;
    for (std::int64_t i = start; i < end; ++i) {
        sum = static_cast<std::uint8_t>(sum + data[static_cast<std::size_t>(i)]);
    }
    return sum;
}

void XorPass(std::span<std::uint8_t> data, std::int64_t start, std::int64_t end, std::uint8_t seed,
             std::int64_t stride)
{
    CRuntimeSrand(seed);
    for (std::int64_t i = start; i < end; i += stride) {
        // Only bits 12 to 14 of the 15-bit draw survive: the XOR value is 0 to 7.
        data[static_cast<std::size_t>(i)] ^= static_cast<std::uint8_t>((CRuntimeRand() & 0xFF000) >> 12);
    }
}

}  // namespace

void CRuntimeSrand(std::uint32_t seed)
{
    g_crtState = seed;
}

int CRuntimeRand()
{
    g_crtState = g_crtState * 214013u + 2531011u;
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
    static constexpr std::int64_t kStrides[3] = {1, 2, 5};
    for (int pass = 0; pass < seedCount; ++pass) {
        XorPass(data, start, end, seeds[pass], kStrides[pass]);
    }
    return mode < kCodecVerify || checkByte == nullptr || ByteSum(data, start, end) == *checkByte;
}
