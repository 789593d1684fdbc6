/*
 * Tests the archive LZ decoder on hand-built blocks. Each block has a 9-byte head, made of the
 * unpacked and packed sizes as little-endian 32-bit values and then the escape byte, followed by
 * the code bytes. Decode runs DecompressArchiveData into a buffer filled with 0xCD and turns the
 * result into text or a refusal marker. CheckArchiveData must agree with the decoder, giving the
 * same output size or -1. Damaged heads, cut codes and out-of-range matches are refused, and a
 * destination that is too small is left untouched.
 */
#include "media/core/lz_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A packed block: head with the given sizes (packed size = 9 + code bytes unless given).
std::vector<unsigned char> Block(std::uint32_t unpacked, unsigned char escape, std::vector<unsigned char> code,
                                 std::int64_t packedOverride = -1)
{
    // Only the hostile cases pass packedOverride; otherwise the packed size counts the 9 head
    // bytes plus the code, so 3 code bytes give 12.
    const std::uint32_t packed =
        packedOverride >= 0 ? static_cast<std::uint32_t>(packedOverride) : static_cast<std::uint32_t>(9 + code.size());
    std::vector<unsigned char> block;
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<unsigned char>(unpacked >> (8 * i)));
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<unsigned char>(packed >> (8 * i)));
    block.push_back(escape);
    block.insert(block.end(), code.begin(), code.end());
    return block;
}

// n bytes are taken from the buffer's start, so a negative n must be turned into the marker before
// the string is built.
std::string Decode(const std::vector<unsigned char>& block, std::uint64_t capacity = 1 << 16)
{
    std::vector<unsigned char> out(capacity, 0xCD);
    const std::int64_t n = DecompressArchiveData(block.data(), block.size(), out.data(), capacity);
    if (n < 0) {
        return "<refused>";
    }
    return std::string(out.begin(), out.begin() + n);
}

struct Vector {
    const char* label;
    std::vector<unsigned char> block;
    std::string expected;
};

TEST(LzDecode, SchemeVectors)
{
    // After the escape, a code byte c, taken one lower when above the escape, holds length - 4 in
    // bits 3 to 7, an extension flag in bit 2 and the distance-byte count minus one in bits 0 and
    // 1, and the distance is stored minus one. So {0x10, 0x00, 0x02} is c = 0, length 4 and
    // distance 3, which copies "abca" after "abc".
    const std::vector<Vector> vectors = {
        {"escape pair is one escape byte", Block(2, 0x10, {'a', 0x10, 0x10}), std::string("a\x10")},
        {"short match with one distance byte", Block(7, 0x10, {'a', 'b', 'c', 0x10, 0x00, 0x02}), "abcabca"},
        {"code above the escape is lowered: 0x11 is length 6", Block(7, 0x10, {'x', 0x10, 0x11, 0x00}),
         "xxxxxxx"},
        {"extension byte: length (1 | 2 << 5) + 4 = 69", Block(70, 0x00, {'z', 0x00, 0x0C + 1, 0x02, 0x00}),
         std::string(70, 'z')},
        {"16-bit distance", Block(8, 0xFF, {'p', 'q', 'r', 's', 0xFF, 0x01, 0x03, 0x00}), "pqrspqrs"},
        {"24-bit distance", Block(8, 0xFF, {'p', 'q', 'r', 's', 0xFF, 0x02, 0x03, 0x00, 0x00}), "pqrspqrs"},
        {"empty member", Block(0, 0x00, {}), ""},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Decode(v.block), v.expected) << v.label;
        // The check gives the same size as the decoder without any destination.
        EXPECT_EQ(CheckArchiveData(v.block.data(), v.block.size()), static_cast<std::int64_t>(v.expected.size()))
            << v.label;
    }
}

TEST(LzDecode, LongestMatchIs8195Bytes)
{
    // c = 31 << 3 | 4 (extension) | 0, e = 255: length (31 | 255 << 5) + 4.
    const auto block = Block(8196, 0x01, {'m', 0x01, 0xFC + 1, 0xFF, 0x00});
    // One literal plus the 8195-byte match makes 8196; a capacity of 9000 leaves room.
    EXPECT_EQ(Decode(block, 9000), std::string(8196, 'm'));
    EXPECT_EQ(kLzMaxMatch, 8195u);
}

TEST(LzDecode, NullDestinationOnlyTellsTheSize)
{
    const auto block = Block(1234, 0x10, {'a'});
    // The head's 1234 is returned even though the single literal could never fill it, so a null
    // destination reads the head alone.
    EXPECT_EQ(DecompressArchiveData(block.data(), block.size(), nullptr, 0), 1234);
}

TEST(LzDecode, HostileBlocksAreRefused)
{
    // For example, "distance before the output start" is c = 0 with distance byte 1, a distance of
    // 2 after only one output byte. Low bits of 3 would call for four distance bytes, which the
    // scheme refuses.
    const std::vector<Vector> hostile = {
        {"literal past the unpacked size", Block(1, 0x10, {'a', 'b'}), ""},
        {"match past the unpacked size", Block(4, 0x10, {'a', 0x10, 0x00, 0x00}), ""},
        {"distance before the output start", Block(5, 0x10, {'a', 0x10, 0x00, 0x01}), ""},
        {"distance at an empty output", Block(4, 0x10, {0x10, 0x00, 0x00}), ""},
        {"escape cut off at the end", Block(1, 0x10, {'a', 0x10}), ""},
        {"extension byte cut off", Block(40, 0x10, {'a', 0x10, 0x04}), ""},
        {"distance bytes cut off", Block(8, 0x10, {'a', 0x10, 0x01, 0x00}), ""},
        {"distance-size code 3", Block(8, 0x10, {'a', 0x10, 0x03, 0x00, 0x00, 0x00, 0x00}), ""},
        {"output short of the unpacked size", Block(5, 0x10, {'a', 'b'}), ""},
        {"packed size 9 with data promised", Block(100, 0x10, {}), ""},
        {"packed size below 9", Block(0, 0x10, {}, 8), ""},
        {"packed size above the bytes given", Block(2, 0x10, {'a', 'b'}, 100), ""},
    };
    for (const Vector& v : hostile) {
        EXPECT_EQ(Decode(v.block), "<refused>") << v.label;
        EXPECT_EQ(CheckArchiveData(v.block.data(), v.block.size()), -1) << v.label << " (check before allocating)";
    }
    const auto tooShort = Block(0, 0x10, {});
    // Giving only 8 of the block's 9 bytes is refused even by the size-only call.
    EXPECT_EQ(DecompressArchiveData(tooShort.data(), 8, nullptr, 0), -1) << "fewer than 9 bytes";
}

TEST(LzDecode, UnpackedSizeAboveTheCapacityIsRefusedBeforeWriting)
{
    const auto block = Block(7, 0x10, {'a', 'b', 'c', 0x10, 0x00, 0x02});
    std::vector<unsigned char> out(6, 0xCD);
    // The claimed 7 bytes exceed the 6-byte capacity, so the result is -1 and the buffer stays all
    // 0xCD.
    EXPECT_EQ(DecompressArchiveData(block.data(), block.size(), out.data(), out.size()), -1);
    EXPECT_EQ(out, std::vector<unsigned char>(6, 0xCD));
}

}  // namespace

// Every distance from 1 to 40 with lengths around the 16-byte block size, both at the very end
// of the output and followed by literals, decodes to what a byte-by-byte copy gives.
TEST(LzDecode, MatchesOfEveryShortDistanceEqualAByteByByteCopy)
{
    const unsigned char escape = 0xFF;
    // With escape 0xFF, every code byte here is at most 0xFC, and every literal (i * 7 % 251 up to
    // 250, then 1 to 40) is below the escape, so no byte is lowered or escaped. Distance - 1
    // always fits the one distance byte.
    for (std::uint32_t distance = 1; distance <= 40; ++distance) {
        for (std::uint32_t length : {4u, 5u, 15u, 16u, 17u, 31u, 33u, 100u, 1000u}) {
            for (std::uint32_t trailing : {0u, 40u}) {
                std::vector<unsigned char> code;
                std::string expected;
                for (int i = 0; i < 48; ++i) {
                    const unsigned char b = static_cast<unsigned char>(i * 7 % 251);
                    code.push_back(b);
                    expected.push_back(static_cast<char>(b));
                }
                const std::uint32_t stored = length - 4;
                code.push_back(escape);
                code.push_back(static_cast<unsigned char>((stored & 31) << 3 | (stored > 31 ? 4 : 0)));
                if (stored > 31) code.push_back(static_cast<unsigned char>(stored >> 5));
                code.push_back(static_cast<unsigned char>(distance - 1));
                for (std::uint32_t i = 0; i < length; ++i) {
                    // The expected output is built a byte at a time, so a length above the
                    // distance repeats bytes the match itself has just written.
                    expected.push_back(expected[expected.size() - distance]);
                }
                for (std::uint32_t i = 0; i < trailing; ++i) {
                    code.push_back(static_cast<unsigned char>(i + 1));
                    expected.push_back(static_cast<char>(i + 1));
                }
                const auto block = Block(static_cast<std::uint32_t>(expected.size()), escape, code);
                // The capacity equals the output size, so the match must land exactly, whether it
                // ends the output or is followed by literals.
                EXPECT_EQ(Decode(block, expected.size()), expected)
                    << "distance " << distance << " length " << length << " trailing " << trailing;
            }
        }
    }
}
