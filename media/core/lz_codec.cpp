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

namespace {

// The one walk of a code stream. With kWrite it writes the output to `destination`; without, it
// only follows the output's length, which checks a stream without holding its output.
template <bool kWrite>
std::int64_t WalkCodeStream(const LzPackedHead& head, const unsigned char* packed, unsigned char* destination)
{
    const unsigned char* in = packed + kLzHeadBytes;
    const unsigned char* const inEnd = packed + head.packedSize;
    const std::uint64_t outSize = head.unpackedSize;
    std::uint64_t out = 0;
    const unsigned char escape = head.escape;

    while (in < inEnd) {
        const unsigned char b = *in++;
        if (b != escape) {
            if (out == outSize) {
                return -1;
            }
            if constexpr (kWrite) destination[out] = b;
            ++out;
            continue;
        }
        if (in == inEnd) {
            return -1;  // an escape with nothing after it
        }
        unsigned int c = *in++;
        if (c == escape) {
            if (out == outSize) {
                return -1;
            }
            if constexpr (kWrite) destination[out] = escape;
            ++out;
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
        if (distance > out || length > outSize - out) {
            return -1;
        }
        if constexpr (kWrite) {
            unsigned char* to = destination + out;
            const unsigned char* from = to - distance;
            if (distance >= length) {
                std::memcpy(to, from, length);
            } else {
                // Overlapping: each byte may be one this copy has just written (runs rely on it).
                for (std::uint64_t i = 0; i < length; ++i) {
                    *to++ = *from++;
                }
            }
        }
        out += length;
    }
    if (out != outSize) {
        return -1;  // never hand out bytes the block did not fill
    }
    return static_cast<std::int64_t>(outSize);
}

}  // namespace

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
    if (head.unpackedSize > capacity) {
        return -1;
    }
    return WalkCodeStream<true>(head, packed, destination);
}

std::int64_t CheckArchiveData(const unsigned char* packed, std::uint64_t available)
{
    LzPackedHead head{};
    if (!ReadLzPackedHead(packed, available, &head)) {
        return -1;
    }
    return WalkCodeStream<false>(head, packed, nullptr);
}
