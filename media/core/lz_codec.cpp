// LZ decoding of packed archive members.
#include "media/core/lz_codec.h"

#include <cstring>

namespace {

std::uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool ReadLzPackedHead(const unsigned char* packed, std::uint64_t available, LzPackedHead* head)
{
    if (packed == nullptr || available < kLzHeadBytes) {
        return false;
    }
    head->unpackedSize = ReadU32(packed);
    head->packedSize = ReadU32(packed + 4);
    head->escape = packed[8];
    return head->packedSize >= kLzHeadBytes && head->packedSize <= available;
}

std::int64_t DecompressArchiveData(const unsigned char* packed, std::uint64_t available,
                                   unsigned char* destination, std::uint64_t capacity)
{
    LzPackedHead head{};
    if (!ReadLzPackedHead(packed, available, &head)) {
        return -1;
    }
    if (destination == nullptr) {
        return head.unpackedSize;
    }
    const std::uint64_t outSize = head.unpackedSize;
    if (outSize > capacity) {
        return -1;
    }
    const unsigned char* in = packed + kLzHeadBytes;
    const unsigned char* const inEnd = packed + head.packedSize;
    unsigned char* out = destination;
    unsigned char* const outEnd = destination + outSize;
    const unsigned char escape = head.escape;

    while (in < inEnd) {
        const unsigned char b = *in++;
        if (b != escape) {
            if (out == outEnd) {
                return -1;
            }
            *out++ = b;
            continue;
        }
        if (in == inEnd) {
            return -1;  // an escape with nothing after it
        }
        unsigned int c = *in++;
        if (c == escape) {
            if (out == outEnd) {
                return -1;
            }
            *out++ = escape;
            continue;
        }
        if (c > escape) {
            --c;
        }
        std::uint64_t length = c >> 3;
        if ((c & 4) != 0) {
            if (in == inEnd) {
                return -1;
            }
            length |= static_cast<std::uint64_t>(*in++) << 5;
        }
        length += kLzMinMatch;
        const unsigned int distanceBytes = (c & 3) + 1;
        if (distanceBytes == 4) {
            return -1;  // code 3 is not part of the scheme
        }
        if (static_cast<std::uint64_t>(inEnd - in) < distanceBytes) {
            return -1;
        }
        std::uint64_t distance = in[0];
        if (distanceBytes >= 2) {
            distance |= static_cast<std::uint64_t>(in[1]) << 8;
        }
        if (distanceBytes == 3) {
            distance |= static_cast<std::uint64_t>(in[2]) << 16;
        }
        in += distanceBytes;
        distance += 1;
        if (distance > static_cast<std::uint64_t>(out - destination) ||
            length > static_cast<std::uint64_t>(outEnd - out)) {
            return -1;
        }
        const unsigned char* from = out - distance;
        if (distance >= length) {
            std::memcpy(out, from, length);
            out += length;
        } else {
            // Overlapping: each byte may be one this copy has just written (runs rely on it).
            for (std::uint64_t i = 0; i < length; ++i) {
                *out++ = *from++;
            }
        }
    }
    if (out != outEnd) {
        return -1;  // never hand out bytes the block did not fill
    }
    return static_cast<std::int64_t>(outSize);
}
