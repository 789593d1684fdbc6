// The data files' scramble written straight from its description, one pass per seed (the XOR
// undoes itself, so it also unscrambles): the reference the codec's tests compare with, and the
// plain serial walk the codec and save benchmarks time beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

inline void ReferenceScramble(std::vector<std::uint8_t>& bytes, std::size_t start, const std::uint8_t seeds[3])
{
    const std::size_t strides[3] = {1, 2, 5};
    for (int pass = 0; pass < 3; ++pass) {
        std::uint32_t state = seeds[pass];
        for (std::size_t i = start; i < bytes.size(); i += strides[pass]) {
            state = state * 214013u + 2531011u;
            std::uint32_t r = (state >> 16) & 0x7FFF;
            bytes[i] ^= static_cast<std::uint8_t>((r & 0xFF000) >> 12);
        }
    }
}

}  // namespace testing_support
