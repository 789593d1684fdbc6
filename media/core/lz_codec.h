// The archive's own LZ scheme: decoding of packed member data. A packed block is a 9-byte head
// (unpacked size, packed size including the head, escape byte) and a byte-oriented code stream
// in which the escape byte introduces a back reference. The packer's encoder (tools/lib) writes
// what this reads. Packed data comes from archive files: every field is checked.
#pragma once

#include <cstdint>

inline constexpr std::uint64_t kLzHeadBytes = 9;
inline constexpr std::uint32_t kLzMinMatch = 4;
inline constexpr std::uint32_t kLzMaxMatch = (31u | 255u << 5) + 4;  // 8195
inline constexpr std::uint32_t kLzMaxDistance = 1u << 24;
// The most output one input byte can give: a 4-byte code yields at most kLzMaxMatch bytes.
inline constexpr std::uint64_t kLzMaxExpansion = kLzMaxMatch / 4 + 1;

struct LzPackedHead {
    std::uint32_t unpackedSize;
    std::uint32_t packedSize;  // including the head
    std::uint8_t escape;
};

// Reads the head of a packed block of `available` bytes; false when there are fewer than 9
// bytes or its packed size is below 9 or above `available`.
bool ReadLzPackedHead(const unsigned char* packed, std::uint64_t available, LzPackedHead* head);

// Decodes a packed block into `destination`, which holds `capacity` bytes. Returns the unpacked
// size, or -1 when the block is damaged: a bad head, an unpacked size above the capacity, a
// literal or match that passes the unpacked size, a distance before the output's start, a code
// cut off by the block's end, the unused distance-size code 3, or output that ends short of the
// unpacked size. A null destination only returns the unpacked size from a valid head.
std::int64_t DecompressArchiveData(const unsigned char* packed, std::uint64_t available,
                                   unsigned char* destination, std::uint64_t capacity);
// Walks a packed block as DecompressArchiveData does, without writing its output: the unpacked
// size when the block would decode whole, -1 for every damage that decoding refuses. Lets a
// reader refuse a damaged block before it allocates what the head claims.
std::int64_t CheckArchiveData(const unsigned char* packed, std::uint64_t available);
// Whether a reader should walk a block with CheckArchiveData before it allocates the output
// the head claims: true when that output is more than kLzDirectExpansion times the packed
// bytes. Below it a damaged block costs at most that many times what the reader already holds,
// and decoding straight away refuses it just the same.
inline constexpr std::uint64_t kLzDirectExpansion = 8;
inline bool LzOutputNeedsCheckFirst(std::uint64_t unpackedSize, std::uint64_t packedSize)
{
    return unpackedSize / kLzDirectExpansion >= packedSize;
}
