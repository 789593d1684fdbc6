// LZ encoder: hash chains and lazy matching.
#include "tools/lib/lz_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "media/core/lz_codec.h"

namespace {

constexpr int kHashBits = 17;
constexpr std::uint32_t kHashSize = 1u << kHashBits;
constexpr std::int64_t kNone = -1;

std::uint32_t HashAt(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
}

unsigned DistanceBytes(std::uint64_t distance)
{
    const std::uint64_t stored = distance - 1;
    return stored < 0x100 ? 1 : stored < 0x10000 ? 2 : 3;
}

// Bytes of the code for a match: escape, code byte, extension byte, distance bytes.
unsigned MatchCost(std::uint64_t length, std::uint64_t distance)
{
    return 2 + (length - kLzMinMatch > 31 ? 1 : 0) + DistanceBytes(distance);
}

struct Match {
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
};

// What a match saves over writing its bytes as literals.
int Gain(const Match& m)
{
    return m.length == 0 ? 0 : static_cast<int>(m.length) - static_cast<int>(MatchCost(m.length, m.distance));
}

class Encoder {
public:
    Encoder(const unsigned char* data, std::uint64_t size, const LzEncodeOptions& options)
        : data_(data), size_(size), options_(options), head_(kHashSize, kNone), previous_(size, kNone)
    {
    }

    void Insert(std::uint64_t pos)
    {
        if (pos + 4 > size_) {
            return;
        }
        const std::uint32_t h = HashAt(data_ + pos);
        previous_[pos] = head_[h];
        head_[h] = static_cast<std::int64_t>(pos);
    }

    Match Find(std::uint64_t pos) const
    {
        Match best;
        if (pos + kLzMinMatch > size_) {
            return best;
        }
        const std::uint64_t limit = std::min<std::uint64_t>(size_ - pos, kLzMaxMatch);
        const unsigned char* here = data_ + pos;
        std::int64_t candidate = head_[HashAt(here)];
        int tries = options_.chainDepth;
        while (candidate != kNone && tries-- > 0) {
            const std::uint64_t distance = pos - static_cast<std::uint64_t>(candidate);
            if (distance > kLzMaxDistance) {
                break;
            }
            const unsigned char* there = data_ + candidate;
            if (best.length == 0 || (best.length < limit && there[best.length] == here[best.length])) {
                std::uint64_t length = 0;
                while (length < limit && there[length] == here[length]) {
                    ++length;
                }
                if (length >= kLzMinMatch) {
                    const Match m{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distance)};
                    if (Gain(m) > Gain(best)) {
                        best = m;
                        if (length >= options_.niceLength || length == limit) {
                            break;
                        }
                    }
                }
            }
            candidate = previous_[static_cast<std::uint64_t>(candidate)];
        }
        return Gain(best) > 0 ? best : Match{};
    }

private:
    const unsigned char* data_;
    std::uint64_t size_;
    LzEncodeOptions options_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> previous_;
};

class CodeWriter {
public:
    CodeWriter(std::vector<unsigned char>& out, unsigned char escape) : out_(out), escape_(escape) {}

    void Literal(unsigned char b)
    {
        out_.push_back(b);
        if (b == escape_) {
            out_.push_back(b);
        }
    }

    void Copy(std::uint32_t length, std::uint32_t distance)
    {
        const std::uint32_t extra = length - kLzMinMatch;
        const std::uint32_t stored = distance - 1;
        const unsigned distanceBytes = DistanceBytes(distance);
        unsigned code = (extra & 31) << 3 | (extra > 31 ? 4 : 0) | (distanceBytes - 1);
        // The code byte skips the escape value, which would read as a literal escape.
        if (code >= escape_) {
            ++code;
        }
        out_.push_back(escape_);
        out_.push_back(static_cast<unsigned char>(code));
        if (extra > 31) {
            out_.push_back(static_cast<unsigned char>(extra >> 5));
        }
        for (unsigned i = 0; i < distanceBytes; ++i) {
            out_.push_back(static_cast<unsigned char>(stored >> (8 * i)));
        }
    }

private:
    std::vector<unsigned char>& out_;
    unsigned char escape_;
};

unsigned char LeastFrequentByte(const unsigned char* data, std::uint64_t size)
{
    std::array<std::uint64_t, 256> counts{};
    for (std::uint64_t i = 0; i < size; ++i) {
        ++counts[data[i]];
    }
    return static_cast<unsigned char>(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

void PutU32(unsigned char* p, std::uint64_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

}  // namespace

std::optional<std::vector<unsigned char>> CompressArchiveData(const unsigned char* data, std::uint64_t size,
                                                              const LzEncodeOptions& options)
{
    if (size > 0xFFFFFFFFu || (size > 0 && data == nullptr)) {
        return std::nullopt;
    }
    const unsigned char escape = LeastFrequentByte(data, size);
    std::vector<unsigned char> out(kLzHeadBytes, 0);
    out.reserve(kLzHeadBytes + size / 2 + 64);
    CodeWriter writer(out, escape);
    Encoder encoder(data, size, options);

    std::uint64_t pos = 0;
    while (pos < size) {
        Match match = encoder.Find(pos);
        if (match.length == 0) {
            writer.Literal(data[pos]);
            encoder.Insert(pos);
            ++pos;
            continue;
        }
        if (options.lazy) {
            // While the next position offers a better match, this byte goes out as a literal.
            while (match.length < options.niceLength && pos + 1 < size) {
                encoder.Insert(pos);
                const Match next = encoder.Find(pos + 1);
                if (Gain(next) <= Gain(match)) {
                    break;
                }
                writer.Literal(data[pos]);
                ++pos;
                match = next;
            }
            if (match.length >= options.niceLength) {
                encoder.Insert(pos);
            }
        } else {
            encoder.Insert(pos);
        }
        writer.Copy(match.length, match.distance);
        for (std::uint64_t i = 1; i < match.length; ++i) {
            encoder.Insert(pos + i);
        }
        pos += match.length;
    }
    if (out.size() > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    PutU32(out.data(), size);
    PutU32(out.data() + 4, out.size());
    out[8] = escape;
    return out;
}
