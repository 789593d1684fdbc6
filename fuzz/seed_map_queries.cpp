// Writes the seed corpus of fuzz_map_queries into the folder given as the first argument: a few
// byte patterns that make small maps with walls, events and every kind of question.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int s = 0; s < 6; ++s) {
        std::vector<std::uint8_t> seed;
        seed.push_back(static_cast<std::uint8_t>(4 + s));  // width
        seed.push_back(static_cast<std::uint8_t>(3 + s));  // height
        for (int i = 0; i < 3 * (4 + s) * (3 + s); ++i) {
            seed.push_back(static_cast<std::uint8_t>(i % 6));
            seed.push_back(static_cast<std::uint8_t>(i * 7 + s));
        }
        for (int i = 0; i < 200; ++i) {
            seed.push_back(static_cast<std::uint8_t>((i * 37 + s * 11) & 0xFF));
        }
        seeds.push_back(seed);
    }
    return fuzz_support::WriteSeedCorpus(argc, argv, seeds);
}
