// The DDS and raw BGRA readers: the formats they accept, the channel bytes they keep, and the
// headers they refuse.
#include <gtest/gtest.h>

#include "media/image/pixel_format.h"
#include "tests/media/image/image_test_support.h"

namespace {

using imagetest::Colour;
using imagetest::Decode;
using imagetest::Decoded;
using toolkit::DdsOptions;
using toolkit::ToolImage;

// One parameterised case: the writer options and the pitch the reader must report, which is the
// file's own row length and is not rounded up to four bytes.
struct DdsCase {
    const char* name;
    DdsOptions options;
    int expectedPitch;
};

// Masks go in red, green, blue, alpha order, the order the test reads back through masks[0] and
// masks[3].
DdsOptions Dds(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a,
               std::uint32_t pitch = 0, int mipmaps = 0)
{
    DdsOptions o;
    o.bitCount = bits;
    o.masks[0] = r;
    o.masks[1] = g;
    o.masks[2] = b;
    o.masks[3] = a;
    o.pitch = pitch;
    o.mipmaps = mipmaps;
    return o;
}

class DdsVariants : public testing::TestWithParam<DdsCase> {};

TEST_P(DdsVariants, KeepTheFileLayoutAndItsMasks)
{
    const DdsCase& c = GetParam();
    // Five pixels a row give rows of 20, 15 or 10 bytes at 4, 3 or 2 bytes a pixel, the pitches
    // the cases expect.
    const ToolImage image = imagetest::Pattern(5, 3, true);
    Decoded d;
    Decode(d, toolkit::WriteDds(image, c.options));
    ASSERT_EQ(d.result, 0) << c.name;
    EXPECT_EQ(d.image.pitch, c.expectedPitch);
    EXPECT_EQ(d.image.format.depth, c.options.bitCount);
    EXPECT_EQ(d.image.format.maskR, c.options.masks[0]);
    EXPECT_EQ(d.image.format.maskA, c.options.masks[3]);
    // Each decoded pixel must equal the source colour packed through the file's masks. So the
    // reader keeps the stored channel bytes as they are and does not convert them to a fixed
    // layout. A 24-bit pixel is compared as its three stored bytes.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(Colour(d.image, x, y), toolkit::PackByMasks(image.At(x, y), c.options.masks)) << c.name;
}

// The padded case asks for a 24-byte pitch over a 20-byte row and must get 24 back. The 24-bit
// case gets 15, so odd pitches stay as stored. With two mip levels the check still covers only the
// 5 x 3 top image and its pitch of 10.
INSTANTIATE_TEST_SUITE_P(
    Dds, DdsVariants,
    testing::Values(DdsCase{"A8R8G8B8", Dds(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 20},
                    DdsCase{"A8B8G8R8 padded", Dds(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 24), 24},
                    DdsCase{"A1R5G5B5", Dds(16, 0x7C00, 0x03E0, 0x1F, 0x8000), 10},
                    DdsCase{"A4R4G4B4 with mipmaps", Dds(16, 0x0F00, 0xF0, 0x0F, 0xF000, 0, 2), 10},
                    DdsCase{"24-bit", Dds(24, 0xFF0000, 0xFF00, 0xFF, 0), 15}));

TEST(DdsReader, RefusesAllButUncompressedRgbWithAlphaFlag)
{
    const ToolImage image = imagetest::Pattern(4, 2, true);
    auto file = [&](DdsOptions o) { return toolkit::WriteDds(image, o); };
    DdsOptions noAlphaFlag = Dds(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    // 0x40 is the DDS flag for RGB data alone, without the alpha-pixels flag this reader requires.
    noAlphaFlag.pixelFlags = 0x40;
    DdsOptions fourCc = noAlphaFlag;
    // 0x04 marks a four-character compression code in place of RGB masks.
    fourCc.pixelFlags = 0x04;
    std::vector<std::uint8_t> truncated = file(Dds(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    // Dropping the last byte leaves the pixel data one byte short of height times pitch.
    truncated.pop_back();
    std::vector<std::uint8_t> huge = file(Dds(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    // DDS stores the height at byte 12 and the width at byte 16, low byte first. Raising both low
    // halves to 0x7FFF gives sides whose area passes the reader's bound.
    huge[12] = 0xFF, huge[13] = 0x7F, huge[16] = 0xFF, huge[17] = 0x7F;  // 32767 x 32767
    std::vector<std::uint8_t> badMagic = file(Dds(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    // Byte 2 lies inside the four-byte magic at the start of the file.
    badMagic[2] = 'X';
    // The header-only case keeps the first 60 bytes of a valid file, so no pixel data follows.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"RGB without alpha flag", file(noAlphaFlag)},
        {"format code", file(fourCc)},
        {"bit count 8", file(Dds(8, 0xE0, 0x1C, 0x03, 0))},
        {"bit count 0", file(Dds(0, 0xFF0000, 0xFF00, 0xFF, 0))},
        {"no red mask", file(Dds(32, 0, 0xFF00, 0xFF, 0xFF000000))},
        {"pitch below a row", file(Dds(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 12))},
        {"last byte missing", truncated},
        {"area past the bound", huge},
        {"magic", badMagic},
        {"header only", std::vector<std::uint8_t>(truncated.begin(), truncated.begin() + 60)},
    };
    for (const Case& c : cases) {
        Decoded d;
        // Each file goes straight to LoadDdsImage and not through the format walk, so each refusal
        // is the DDS reader's own.
        Decode(d, c.bytes, LoadDdsImage);
        EXPECT_EQ(d.result, -1) << c.name;
    }
}

TEST(RawBgraReader, EightAndSixteenBitChannelsGiveArgb32)
{
    // At 4 bytes a pixel, seven pixels give the pitch of 28 for both 8- and 16-bit channel files.
    // So 16-bit samples end in the same ARGB32 layout and must give back the source colours
    // exactly.
    const ToolImage image = imagetest::Pattern(7, 3, true);
    for (bool sixteen : {false, true}) {
        Decoded d;
        Decode(d, toolkit::WriteRawBgra(image, sixteen));
        ASSERT_EQ(d.result, 0) << sixteen;
        EXPECT_EQ(d.image.pitch, 28);
        EXPECT_EQ(d.image.format.maskA, 0xFF000000u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(Colour(d.image, x, y), image.At(x, y)) << sixteen;
    }
}

TEST(RawBgraReader, SizesAndShortData)
{
    // Writes the magic, then channels, width and height as little-endian 32-bit words, then
    // `pixelBytes` filler bytes. Each byte of the channel word is one channel's bit size, e.g.
    // 0x08080808 for four 8-bit channels.
    auto header = [](std::uint32_t channels, std::uint32_t w, std::uint32_t h, std::size_t pixelBytes) {
        std::vector<std::uint8_t> file = {'B', 'G', 'R', 'A'};
        for (std::uint32_t v : {channels, w, h})
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        file.resize(file.size() + pixelBytes, 0x77);
        return file;
    };
    // A 2 x 2 image needs 2*2*4 = 16 bytes at 8 bits a channel or 32 at 16 bits, so 15 and 31 are
    // one short. 0x40000000 x 4 x 4 is 2^34, which is 0 in 32 bits. 0x80000000 read as a signed
    // height is negative. The zero channel in 0x08080800 is refused.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int result;
        int height;
    } cases[] = {
        {"height 0 is an empty image", header(0x08080808, 4, 0, 0), 0, 0},
        {"width 0 is an empty image", header(0x08080808, 0, 9, 0), 0, 0},
        {"height 2^31 wraps negative", header(0x08080808, 4, 0x80000000u, 64), -1, 0},
        {"width x height x 4 wraps in 32 bits", header(0x08080808, 0x40000000u, 4, 64), -1, 0},
        {"one byte short", header(0x08080808, 2, 2, 15), -1, 0},
        {"16-bit one byte short", header(0x10101010, 2, 2, 31), -1, 0},
        {"channel word", header(0x08080800, 1, 1, 4), -1, 0},
        {"exact", header(0x08080808, 2, 2, 16), 0, 2},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, c.file, LoadRawBgraImage);
        EXPECT_EQ(d.result, c.result) << c.name;
        // Height is checked only on success, where an empty image of width or height 0 still gives
        // result 0.
        if (c.result == 0) {
            EXPECT_EQ(d.image.height, c.height) << c.name;
        }
    }
}

}  // namespace
