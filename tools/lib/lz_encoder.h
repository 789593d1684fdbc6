// The LZ encoder of the archive's packed members: hash chains over a window of up to 16 MB and
// lazy matching that weighs each match by the bytes its code costs. Used by the packer and by
// tests and fuzz seeds that need packed data; media/core/lz_codec reads what it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct LzEncodeOptions {
    int chainDepth = 48;        // candidates tried per position
    std::uint32_t niceLength = 512;  // a match this long is taken without looking further
    bool lazy = true;           // try the next position before taking a match
};

// The packed block (9-byte head and code stream) of `size` bytes; nullopt when the input or the
// packed block would not fit the head's 32-bit sizes.
std::optional<std::vector<unsigned char>> CompressArchiveData(const unsigned char* data, std::uint64_t size,
                                                              const LzEncodeOptions& options = {});
