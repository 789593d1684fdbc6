// LZ decoding of packed archive members.
#include "media/core/lz_codec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How many bytes from `in` (at most `limit`) come before the first escape byte.
inline std::uint64_t LiteralRun(const unsigned char* in, std::uint64_t limit, unsigned char escape)
{
    std::uint64_t n = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(escape));
    while (limit - n >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        if (mask != 0) {
            return n + static_cast<unsigned>(__builtin_ctz(mask));
        }
        n += 16;
    }
#endif
    while (n < limit && in[n] != escape) {
        ++n;
    }
    return n;
}

// Copies `length` bytes from `distance` bytes back; `room` is what the output holds from `to`
// on (at least `length`). Each byte may be one this copy has just written: runs rely on it.
inline void CopyMatch(unsigned char* to, std::uint64_t distance, std::uint64_t length, std::uint64_t room)
{
    const unsigned char* from = to - distance;
    if (distance == 1) {
        std::memset(to, *from, length);
        return;
    }
    if (distance >= length && length > 64) {
        std::memcpy(to, from, length);  // the C library's copy wins on long blocks
        return;
    }
    if (distance >= 16 && room - length >= 16) {
        // Away from the end a copy may run up to 15 bytes past the match: later output or the
        // rest of this buffer takes them, and every block read lies before what it writes.
        unsigned char* const end = to + length;
        do {
            std::memcpy(to, from, 16);
            to += 16;
            from += 16;
        } while (to < end);
        return;
    }
    if (distance >= 8 && room - length >= 8) {
        unsigned char* const end = to + length;
        do {
            std::memcpy(to, from, 8);
            to += 8;
            from += 8;
        } while (to < end);
        return;
    }
    if (distance >= length) {
        std::memcpy(to, from, length);
        return;
    }
    if (length <= 16) {
        for (std::uint64_t i = 0; i < length; ++i) {
            to[i] = from[i];
        }
        return;
    }
    // A repeating pattern: each copy doubles the span already laid down, never overlapping.
    std::uint64_t span = distance;
    while (length > 0) {
        const std::uint64_t n = length < span ? length : span;
        std::memcpy(to, to - span, n);
        to += n;
        length -= n;
        span += n;
    }
}

#if defined(__SSE2__)
// How far from the ends of input and output the fast walk stays: a literal block or a short
// match is written as 16 bytes whatever its length, and a code (at most 6 bytes) is read with
// its distance as one 4-byte load, so neither may come near an end.
constexpr std::uint64_t kFastSlack = 32;

// A match of at most 16 bytes, written as 16 bytes; `to` has at least 16 bytes of room. Each
// byte equals the one `distance` bytes before it, so a short distance repeats a pattern.
inline void CopyShortMatch(unsigned char* to, std::uint64_t distance)
{
    const unsigned char* const from = to - distance;
    if (distance >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    } else if (distance >= 8) {
        // The second half reads only bytes at least 8 back: the first half has written them.
        std::memcpy(to, from, 8);
        std::memcpy(to + 8, from + 8, 8);
    } else if (distance == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_set1_epi8(static_cast<char>(*from)));
    } else {
        // Eight bytes one by one, then the next eight from a whole number of periods back (8 to
        // 14 bytes, so the copy never reads what it writes and stays within the pattern).
        for (int i = 0; i < 8; ++i) {
            to[i] = from[i];
        }
        static constexpr unsigned char kPeriods[8] = {0, 8, 8, 9, 8, 10, 12, 14};
        std::memcpy(to + 8, to + 8 - kPeriods[distance], 8);
    }
}

// Decoding while far from both ends, as WalkCodeStream below but with block copies: 16 bytes of
// input are looked at for the escape byte and written out at once, and a short match is one
// 16-byte block. Returns false for damage; stops at a code's end once near either end.
inline bool DecodeFarFromTheEnds(const unsigned char*& inRef, const unsigned char* inEnd, std::uint64_t& outRef,
                                 std::uint64_t outSize, unsigned char escape, unsigned char* destination)
{
    if (static_cast<std::uint64_t>(inEnd - inRef) <= kFastSlack || outSize <= kFastSlack) {
        return true;
    }
    const unsigned char* in = inRef;
    std::uint64_t out = outRef;
    const unsigned char* const inFastEnd = inEnd - kFastSlack;
    const std::uint64_t outFastEnd = outSize - kFastSlack;
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(escape));
    bool whole = true;
    while (in < inFastEnd && out < outFastEnd) {
        // A code often follows a code: the literal block is looked at only when one comes,
        // which also keeps the match copies from waiting on needless stores.
        if (*in != escape) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + out), block);
            if (mask == 0) {
                in += 16;
                out += 16;
                continue;
            }
            const unsigned literals = static_cast<unsigned>(__builtin_ctz(mask));
            in += literals;
            out += literals;
        }
        // From here at least 17 input bytes and 18 output bytes remain.
        unsigned int c = in[1];
        if (c == escape) {
            destination[out] = escape;
            ++out;
            in += 2;
            continue;
        }
        c -= c > escape ? 1u : 0u;
        const unsigned extended = (c >> 2) & 1;
        const std::uint64_t length =
            ((c >> 3) | (static_cast<std::uint64_t>(in[2]) << 5 & (0u - extended))) + kLzMinMatch;
        const unsigned char* const distanceAt = in + 2 + extended;
        const unsigned int distanceBytes = (c & 3) + 1;
        if (distanceBytes == 4) {
            whole = false;  // code 3 is not part of the scheme
            break;
        }
        const std::uint64_t distance = (ReadU32(distanceAt) & (0xFFFFFFu >> (8 * (3 - distanceBytes)))) + 1;
        in = distanceAt + distanceBytes;
        if (distance > out || length > outSize - out) {
            whole = false;
            break;
        }
        if (length <= 16) {
            CopyShortMatch(destination + out, distance);
        } else {
            CopyMatch(destination + out, distance, length, outSize - out);
        }
        out += length;
    }
    inRef = in;
    outRef = out;
    return whole;
}
#endif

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

#if defined(__SSE2__)
    // Only decoding takes the block walk. A check is run on blocks whose output is many times
    // their size, so long matches: there the plain walk below, with nothing to copy, is as fast.
    if constexpr (kWrite) {
        if (!DecodeFarFromTheEnds(in, inEnd, out, outSize, escape, destination)) {
            return -1;
        }
    }
#endif
    // The rest, byte-exact up to both ends.
    while (in < inEnd) {
        if (*in != escape) {
            const std::uint64_t literals = LiteralRun(in, static_cast<std::uint64_t>(inEnd - in), escape);
            if (literals > outSize - out) {
                return -1;
            }
            if constexpr (kWrite) {
                // A short run goes as one 16-byte block where both sides have room for it.
                if (literals <= 16 && outSize - out >= 16 && inEnd - in >= 16) {
                    std::memcpy(destination + out, in, 16);
                } else {
                    std::memcpy(destination + out, in, literals);
                }
            }
            out += literals;
            in += literals;
            if (in == inEnd) {
                break;
            }
        }
        ++in;  // the escape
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
        c -= c > escape ? 1u : 0u;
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
        std::uint64_t distance = 0;
        if (inEnd - in >= 4) {
            // One load masked to the code's width: no branch on a width that varies per code.
            distance = ReadU32(in) & (0xFFFFFFu >> (8 * (3 - distanceBytes)));
        } else {
            distance = in[0];
            if (distanceBytes >= 2) {
                distance |= static_cast<std::uint64_t>(in[1]) << 8;
            }
            if (distanceBytes == 3) {
                distance |= static_cast<std::uint64_t>(in[2]) << 16;
            }
        }
        in += distanceBytes;
        distance += 1;
        if (distance > out || length > outSize - out) {
            return -1;
        }
        if constexpr (kWrite) CopyMatch(destination + out, distance, length, outSize - out);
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
