// LZ encoder: hash chains and lazy matching.
#include "tools/lib/lz_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "media/core/lz_codec.h"

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // inputs are below 4 GB, so no position is this

// About two positions per bucket: chains then hold mostly true candidates, and incompressible
// input is not slowed by walking long chains of unrelated positions across the 16 MB window.
int HashBitsFor(std::uint64_t size)
{
    int bits = 12;
    while (bits < 22 && (std::uint64_t{1} << bits) < size) {
        ++bits;
    }
    return bits;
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

// Bytes equal from the start of both, up to `limit`; eight at a time where possible.
std::uint64_t MatchLength(const unsigned char* a, const unsigned char* b, std::uint64_t limit)
{
    std::uint64_t length = 0;
    while (length + 8 <= limit) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) {
            return length + static_cast<std::uint64_t>(__builtin_ctzll(x ^ y) / 8);  // little-endian
        }
        length += 8;
    }
    while (length < limit && a[length] == b[length]) {
        ++length;
    }
    return length;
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
        : data_(data),
          size_(size),
          options_(options),
          hashShift_(32 - HashBitsFor(size)),
          head_(std::size_t{1} << HashBitsFor(size), kNone),
          previous_(size, kNone)
    {
    }

    std::uint32_t HashAt(const unsigned char* p) const
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return (v * 2654435761u) >> hashShift_;
    }

    void Insert(std::uint64_t pos)
    {
        if (pos + 4 > size_) {
            return;
        }
        const std::uint32_t h = HashAt(data_ + pos);
        previous_[pos] = head_[h];
        head_[h] = static_cast<std::uint32_t>(pos);
    }

    Match Find(std::uint64_t pos) const
    {
        Match best;
        if (pos + kLzMinMatch > size_) {
            return best;
        }
        const std::uint64_t limit = std::min<std::uint64_t>(size_ - pos, kLzMaxMatch);
        const unsigned char* here = data_ + pos;
        WalkChain(pos, [&](const unsigned char* there, std::uint64_t distance, int&) {
            if (best.length == 0 || (best.length < limit && there[best.length] == here[best.length])) {
                const std::uint64_t length = MatchLength(there, here, limit);
                if (length >= kLzMinMatch) {
                    const Match m{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distance)};
                    if (Gain(m) > Gain(best)) {
                        best = m;
                        if (length >= options_.niceLength || length == limit) {
                            return false;
                        }
                    }
                }
            }
            return true;
        });
        return Gain(best) > 0 ? best : Match{};
    }

    // Matches at `pos` that each reach further than the ones before (nearest first, since the
    // chain runs from the newest position back), up to the nice length.
    void FindAll(std::uint64_t pos, std::vector<Match>& found) const
    {
        found.clear();
        if (pos + kLzMinMatch > size_) {
            return;
        }
        const std::uint64_t limit = std::min<std::uint64_t>(size_ - pos, kLzMaxMatch);
        const unsigned char* here = data_ + pos;
        std::uint64_t longest = kLzMinMatch - 1;
        WalkChain(pos, [&](const unsigned char* there, std::uint64_t distance, int& tries) {
            if (there[longest] == here[longest]) {
                const std::uint64_t length = MatchLength(there, here, limit);
                if (length > longest) {
                    longest = length;
                    found.push_back(Match{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distance)});
                    if (length >= options_.niceLength || length == limit) {
                        return false;
                    }
                    // A good match found: older candidates rarely beat it by enough to pay for
                    // walking on.
                    if (length >= 32 && tries > options_.chainDepth / 4) {
                        tries = options_.chainDepth / 4;
                    }
                }
            }
            return true;
        });
    }

    // Calls `visit` (bool (const unsigned char* there, std::uint64_t distance, int& triesLeft))
    // for the earlier positions in the hash chain of `pos`, newest first, within the chain depth
    // and the largest distance, until it returns false; it may cut the tries left.
    template <typename Visit>
    void WalkChain(std::uint64_t pos, Visit visit) const
    {
        std::uint32_t candidate = head_[HashAt(data_ + pos)];
        int tries = options_.chainDepth;
        while (candidate != kNone && tries-- > 0) {
            const std::uint64_t distance = pos - static_cast<std::uint64_t>(candidate);
            if (distance > kLzMaxDistance || !visit(data_ + candidate, distance, tries)) {
                break;
            }
            candidate = previous_[static_cast<std::uint64_t>(candidate)];
        }
    }

private:
    const unsigned char* data_;
    std::uint64_t size_;
    LzEncodeOptions options_;
    int hashShift_;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> previous_;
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

// Greedy and lazy parses.
void EncodeLazy(const unsigned char* data, std::uint64_t size, const LzEncodeOptions& options, Encoder& encoder,
                CodeWriter& writer)
{
    const bool lazy = options.parse == LzParse::Lazy;
    std::uint64_t pos = 0;
    while (pos < size) {
        Match match = encoder.Find(pos);
        if (match.length == 0) {
            writer.Literal(data[pos]);
            encoder.Insert(pos);
            ++pos;
            continue;
        }
        if (lazy) {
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
}

// The optimal parse: over each block, the cheapest way (in output bytes) to reach every
// position by a literal or by any length of the matches found, then the path back from the
// block's end. A match of the nice length or longer ends the block and is taken as it is, which
// keeps long runs linear.
void EncodeOptimal(const unsigned char* data, std::uint64_t size, unsigned char escape,
                   const LzEncodeOptions& options, Encoder& encoder, CodeWriter& writer)
{
    constexpr std::uint64_t kBlock = 4096;
    constexpr std::uint32_t kUnreached = 0xFFFFFFFFu;
    struct Arrival {
        std::uint32_t price;
        std::uint32_t length;    // 1 with distance 0: a literal
        std::uint32_t distance;
    };
    std::vector<Arrival> arrivals(kBlock + 1);
    std::vector<Match> found;
    std::vector<Arrival> path;
    std::uint64_t pos = 0;
    while (pos < size) {
        const std::uint64_t end = std::min<std::uint64_t>(size, pos + kBlock);
        for (std::uint64_t k = 0; k <= end - pos; ++k) {
            arrivals[k] = Arrival{kUnreached, 0, 0};
        }
        arrivals[0].price = 0;
        std::uint64_t cut = end;
        Match forced;
        for (std::uint64_t i = pos; i < cut; ++i) {
            const std::uint64_t k = i - pos;
            const std::uint32_t here = arrivals[k].price;
            const std::uint32_t literal = here + (data[i] == escape ? 2 : 1);
            if (literal < arrivals[k + 1].price) {
                arrivals[k + 1] = Arrival{literal, 1, 0};
            }
            encoder.FindAll(i, found);
            encoder.Insert(i);
            if (!found.empty() && found.back().length >= options.niceLength) {
                forced = found.back();
                cut = i;
                break;
            }
            std::uint32_t shorter = kLzMinMatch - 1;
            for (const Match& m : found) {
                const std::uint64_t reach = std::min<std::uint64_t>(m.length, cut - i);
                for (std::uint64_t length = shorter + 1; length <= reach; ++length) {
                    const std::uint32_t price = here + MatchCost(length, m.distance);
                    if (price < arrivals[k + length].price) {
                        arrivals[k + length] =
                            Arrival{price, static_cast<std::uint32_t>(length), m.distance};
                    }
                }
                shorter = m.length;
            }
        }
        // Walk back from the cut, then write the steps in order.
        path.clear();
        for (std::uint64_t k = cut - pos; k > 0; k -= arrivals[k].length) {
            path.push_back(arrivals[k]);
        }
        std::uint64_t at = pos;
        for (auto step = path.rbegin(); step != path.rend(); ++step) {
            if (step->distance == 0) {
                writer.Literal(data[at]);
            } else {
                writer.Copy(step->length, step->distance);
            }
            at += step->length;
        }
        pos = cut;
        if (forced.length != 0) {
            writer.Copy(forced.length, forced.distance);
            for (std::uint64_t i = 1; i < forced.length; ++i) {
                encoder.Insert(pos + i);
            }
            pos += forced.length;
        }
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
    if (options.parse == LzParse::Optimal) {
        EncodeOptimal(data, size, escape, options, encoder, writer);
    } else {
        EncodeLazy(data, size, options, encoder, writer);
    }
    if (out.size() > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    PutU32(out.data(), size);
    PutU32(out.data() + 4, out.size());
    out[8] = escape;
    return out;
}
