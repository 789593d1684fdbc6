// The LZ encoder of the archive's packed members: hash chains over a window of up to 16 MB, and
// a parse that weighs every code by the bytes it costs: optimal over blocks of the input (the
// default), lazy, or greedy. Used by the packer and by tests and fuzz seeds that need packed
// data; media/core/lz_codec reads what it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

enum class LzParse {
    Greedy,   // take the best match at each position
    Lazy,     // take it unless the next position has a better one
    Optimal,  // the cheapest sequence of literals and matches over each block
};

struct LzEncodeOptions {
    LzParse parse = LzParse::Optimal;
    int chainDepth = 48;             // candidates tried per position
    std::uint32_t niceLength = 128;  // a match this long is taken without looking further
};

// The packed block (9-byte head and code stream) of `size` bytes; nullopt when the input or the
// packed block would not fit the head's 32-bit sizes.
std::optional<std::vector<unsigned char>> CompressArchiveData(const unsigned char* data, std::uint64_t size,
                                                              const LzEncodeOptions& options = {});
