// The LZ decoder and its check against a plain byte-at-a-time decoder written here from the
// scheme: random code streams, whole and damaged, must give the same bytes and the same
// refusals. The streams are long enough for the decoder's block copies to run far from both
// ends and varied enough to reach every tail.
#include "media/core/lz_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace lz_codec_reference_test {
namespace {

using Bytes = std::vector<unsigned char>;

// The scheme read one byte at a time: nothing when the block is damaged.
std::optional<Bytes> ReferenceDecode(const Bytes& block)
{
    if (block.size() < 9) return std::nullopt;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint64_t>(block[at]) | static_cast<std::uint64_t>(block[at + 1]) << 8 |
               static_cast<std::uint64_t>(block[at + 2]) << 16 | static_cast<std::uint64_t>(block[at + 3]) << 24;
    };
    const std::uint64_t unpacked = u32(0);
    const std::uint64_t packed = u32(4);
    const unsigned escape = block[8];
    if (packed < 9 || packed > block.size()) return std::nullopt;
    Bytes out;
    std::uint64_t i = 9;
    while (i < packed) {
        const unsigned b = block[i++];
        if (b != escape) {
            if (out.size() == unpacked) return std::nullopt;
            out.push_back(static_cast<unsigned char>(b));
            continue;
        }
        if (i == packed) return std::nullopt;
        unsigned c = block[i++];
        if (c == escape) {
            if (out.size() == unpacked) return std::nullopt;
            out.push_back(static_cast<unsigned char>(escape));
            continue;
        }
        if (c > escape) --c;
        std::uint64_t length = c >> 3;
        if (c & 4) {
            if (i == packed) return std::nullopt;
            length |= static_cast<std::uint64_t>(block[i++]) << 5;
        }
        length += 4;
        const unsigned distanceBytes = (c & 3) + 1;
        if (distanceBytes == 4) return std::nullopt;
        std::uint64_t distance = 0;
        for (unsigned k = 0; k < distanceBytes; ++k) {
            if (i == packed) return std::nullopt;
            distance |= static_cast<std::uint64_t>(block[i++]) << (8 * k);
        }
        distance += 1;
        if (distance > out.size() || length > unpacked - out.size()) return std::nullopt;
        for (std::uint64_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
    }
    if (out.size() != unpacked) return std::nullopt;
    return out;
}

void PutU32(Bytes& block, std::size_t at, std::uint64_t v)
{
    for (int k = 0; k < 4; ++k) block[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
}

// A random block of about `codes` steps: literal runs of every length, escape pairs and matches
// of every distance width, distances short (patterns), long and, with `reachBack`, at the very
// start of the output. Its head claims the output the steps give.
Bytes RandomBlock(std::mt19937& random, int codes, bool reachBack)
{
    const unsigned escape = random() % 256;
    Bytes block(9, 0);
    block[8] = static_cast<unsigned char>(escape);
    std::uint64_t out = 0;
    auto literal = [&] {
        unsigned char b = static_cast<unsigned char>(random() % 256);
        if (b == escape) b = static_cast<unsigned char>(b + 1);
        block.push_back(b);
        ++out;
    };
    for (int step = 0; step < codes; ++step) {
        const unsigned kind = random() % 8;
        if (kind < 3 || out == 0) {
            const unsigned run = random() % 4 == 0 ? random() % 70 : random() % 18;
            for (unsigned k = 0; k < run; ++k) literal();
            continue;
        }
        if (kind == 3) {
            block.push_back(static_cast<unsigned char>(escape));
            block.push_back(static_cast<unsigned char>(escape));
            ++out;
            continue;
        }
        std::uint64_t length = 0;
        switch (random() % 4) {
        case 0: length = 4 + random() % 13; break;
        case 1: length = 4 + random() % 40; break;
        case 2: length = 4 + random() % 300; break;
        default: length = random() % 64 == 0 ? kLzMaxMatch - random() % 8 : 17 + random() % 600; break;
        }
        std::uint64_t distance = 0;
        const std::uint64_t most = out < kLzMaxDistance ? out : kLzMaxDistance;
        switch (random() % 4) {
        case 0: distance = 1 + random() % (most < 17 ? most : 17); break;
        case 1: distance = 1 + random() % (most < 64 ? most : 64); break;
        case 2: distance = 1 + random() % most; break;
        default: distance = reachBack ? most : 1 + random() % most; break;
        }
        const std::uint64_t stored = length - 4;
        unsigned width = distance - 1 < 256 ? 1 : (distance - 1 < 65536 ? 2 : 3);
        if (random() % 8 == 0 && width < 3) ++width;  // wider than needed is still valid
        unsigned c = static_cast<unsigned>((stored & 31) << 3 | (stored > 31 ? 4u : 0u) | (width - 1));
        if (c >= escape) ++c;  // codes at or above the escape are stored one higher
        if (c > 255) {
            // This code cannot be stored under this escape: a literal stands in.
            literal();
            continue;
        }
        block.push_back(static_cast<unsigned char>(escape));
        block.push_back(static_cast<unsigned char>(c));
        if (stored > 31) block.push_back(static_cast<unsigned char>(stored >> 5));
        for (unsigned k = 0; k < width; ++k) block.push_back(static_cast<unsigned char>((distance - 1) >> (8 * k)));
        out += length;
    }
    PutU32(block, 0, out);
    PutU32(block, 4, block.size());
    return block;
}

// Decodes into a buffer of exactly `capacity` bytes and checks; both against the reference.
void ExpectSameAsReference(const Bytes& block, const std::string& label)
{
    const std::optional<Bytes> expected = ReferenceDecode(block);
    const std::int64_t expectedSize = expected ? static_cast<std::int64_t>(expected->size()) : -1;
    EXPECT_EQ(CheckArchiveData(block.data(), block.size()), expectedSize) << label << " (check)";
    LzPackedHead head{};
    const std::uint64_t claimed = ReadLzPackedHead(block.data(), block.size(), &head) ? head.unpackedSize : 0;
    if (claimed > (1u << 24)) return;
    // Exactly the claimed size, so a write past it is caught (one byte when nothing is claimed,
    // as a null destination only asks for the size).
    Bytes out(claimed == 0 ? 1 : claimed, 0xCD);
    const std::int64_t n = DecompressArchiveData(block.data(), block.size(), out.data(), claimed);
    ASSERT_EQ(n, expectedSize) << label << " (decode)";
    if (expected) {
        out.resize(claimed);
        EXPECT_TRUE(out == *expected) << label << " (bytes)";
    }
}

struct RandomCase {
    unsigned seed;
    int blocks;
    int codes;
};

TEST(LzDecodeReference, RandomWholeAndDamagedBlocksDecodeAsTheReference)
{
    const RandomCase cases[] = {
        {1, 40, 5}, {2, 40, 30}, {3, 16, 300}, {4, 6, 1500}, {5, 60, 12}, {6, 3, 3000},
    };
    for (const RandomCase& c : cases) {
        std::mt19937 random(c.seed);
        for (int b = 0; b < c.blocks; ++b) {
            const Bytes whole = RandomBlock(random, c.codes, b % 3 == 0);
            const std::string label = "seed " + std::to_string(c.seed) + " block " + std::to_string(b);
            ASSERT_TRUE(ReferenceDecode(whole).has_value()) << label << ": the generator made a damaged block";
            ExpectSameAsReference(whole, label + " whole");

            // Damage: a cut stream (with and without the head's packed size following it), a
            // claimed output one byte short or long, and a few bytes of the stream changed.
            const std::size_t cut = 9 + random() % (whole.size() - 8);
            Bytes cutBlock(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            if (cut >= 9) {
                Bytes honest = cutBlock;
                PutU32(honest, 4, honest.size());
                ExpectSameAsReference(honest, label + " cut at " + std::to_string(cut));
            }
            ExpectSameAsReference(cutBlock, label + " cut without its head's say");
            for (int delta : {-1, 1}) {
                Bytes claim = whole;
                const std::uint64_t unpacked = static_cast<std::uint64_t>(claim[0]) | claim[1] << 8 |
                                               claim[2] << 16 | static_cast<std::uint64_t>(claim[3]) << 24;
                PutU32(claim, 0, unpacked + static_cast<std::uint64_t>(delta));
                if (unpacked > 0 || delta > 0) {
                    ExpectSameAsReference(claim, label + " claim " + std::to_string(delta));
                }
            }
            for (int round = 0; round < 4; ++round) {
                Bytes damaged = whole;
                if (damaged.size() > 9) {
                    for (int k = 0; k < 1 + round; ++k) {
                        damaged[9 + random() % (damaged.size() - 9)] = static_cast<unsigned char>(random());
                    }
                }
                ExpectSameAsReference(damaged, label + " changed round " + std::to_string(round));
            }
        }
    }
}

}  // namespace

}  // namespace lz_codec_reference_test
