// Writes engine data files with chosen seeds (plain with seeds 0, 0, 0), so that tests, fuzz
// seeds and the demo game get files whose every byte is known.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace toolkit {

struct DataFileSeeds {
    std::array<std::uint8_t, 3> seeds = {0x35, 0x9A, 0x17};
    // Seeds the C-runtime generator before wrapping, so the header's filler bytes repeat.
    std::uint32_t fillerSeed = 1;
};

// Seeds 0, 0, 0: the body is stored unscrambled, so a reader (or a fuzzer) meets its structure.
inline DataFileSeeds PlainSeeds()
{
    DataFileSeeds plain;
    plain.seeds = {0, 0, 0};
    return plain;
}

// The whole file: header (10 or 20 bytes) and the body scrambled with the chosen seeds.
std::vector<std::uint8_t> MakeDataFile(std::span<const std::uint8_t> body, int headerLength,
                                       const DataFileSeeds& seeds = {});

// Writes `bytes` to `path`, creating the parent folders. False when the file cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace toolkit
