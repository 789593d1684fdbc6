// The TGA reader: true-colour and colour-mapped files, raw and run-length, in all four orders,
// with an ID field and a footer; the colour map that passes entry 255; packets that overrun;
// and the files it refuses.
#include <gtest/gtest.h>

#include "tests/media/image/image_test_support.h"

namespace {

using imagetest::Colour;
using imagetest::Decode;
using imagetest::Decoded;
using imagetest::Patched;
using toolkit::TgaOptions;
using toolkit::ToolImage;

// Writes TGA files with toolkit::WriteTga under TgaOptions, decodes them with the reader under
// test, and compares each pixel read through Colour with the value Stored predicts for the depth.
// Stored packs 0xAARRGGBB as the reader should hold it: 16-bit gets a top bit set when alpha is
// 128 or more and the top five bits of each colour, 24-bit drops alpha, and 32-bit keeps
// everything. For example, 0xFF80FF00 at 16 bits becomes 0x8000 | 0x10 << 10 | 0x1F << 5, or
// 0xC3E0. Further tests cover the 16-bit format, colour maps past entry 255, run-length packets
// that overrun, and refused files.
std::uint32_t Stored(std::uint32_t argb, int depth)
{
    if (depth == 16) {
        return (argb >> 24 >= 128 ? 0x8000u : 0u) | ((argb >> 19 & 0x1F) << 10) |
               ((argb >> 11 & 0x1F) << 5) | (argb >> 3 & 0x1F);
    }
    return depth == 24 ? argb & 0xFFFFFF : argb;
}

struct TgaCase {
    const char* name;
    int width, height;
    std::uint8_t type;
    int depth;
    std::uint8_t descriptor;
    int idBytes;
    bool footer;
};

class TgaVariants : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaVariants, DecodeTopRowFirstLeftPixelFirst)
{
    const TgaCase& c = GetParam();
    // Types 1 and 9 carry a colour map; 2 and 10 hold true colour.
    const bool mapped = c.type == 1 || c.type == 9;
    TgaOptions o;
    o.type = c.type;
    o.depth = c.depth;
    o.descriptor = c.descriptor;
    o.id.assign(static_cast<std::size_t>(c.idBytes), 0xAB);
    o.footer = c.footer;
    ToolImage image = imagetest::Pattern(c.width, c.height, true);
    if (mapped) {
        // Indices run below 40 to match the 40 map entries. Each entry's alpha byte is 0x80, so
        // 16-bit output keeps its top bit.
        image = imagetest::IndexPattern(c.width, c.height, 40);
        for (int i = 0; i < 40; ++i) o.colourMap.push_back(static_cast<std::uint32_t>(0x80000000u + i * 0x030507u));
    }
    Decoded d;
    Decode(d, toolkit::WriteTga(image, o));
    ASSERT_EQ(d.result, 0) << c.name;
    EXPECT_EQ(d.image.format.depth, c.depth);
    // Rows are unpadded, and mapped files decode to the depth of their map entries.
    EXPECT_EQ(d.image.pitch, c.width * c.depth / 8);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // A mapped pixel is expected to hold its map entry, not its index.
            const std::uint32_t argb = mapped ? o.colourMap[image.At(x, y)] : image.At(x, y);
            ASSERT_EQ(Colour(d.image, x, y), Stored(argb, c.depth)) << c.name << " " << x << "," << y;
        }
    }
}

// Descriptor bit 0x20 stores the top row first and 0x10 stores pixels right to left. Width 4095 is
// accepted, while 4096 is among the refusals below.
INSTANTIATE_TEST_SUITE_P(
    Tga, TgaVariants,
    testing::Values(TgaCase{"24 top", 5, 3, 2, 24, 0x20, 0, false},
                    TgaCase{"24 bottom", 5, 3, 2, 24, 0x00, 0, false},
                    TgaCase{"32 top right-to-left", 4, 3, 2, 32, 0x30, 0, true},
                    TgaCase{"32 bottom right-to-left", 4, 3, 2, 32, 0x10, 3, false},
                    TgaCase{"16 top", 3, 2, 2, 16, 0x20, 0, false},
                    TgaCase{"24 RLE bottom", 9, 4, 10, 24, 0x00, 0, true},
                    TgaCase{"32 RLE with ID", 9, 4, 10, 32, 0x20, 7, false},
                    TgaCase{"16 RLE", 9, 4, 10, 16, 0x20, 0, true},
                    TgaCase{"mapped 24", 6, 3, 1, 24, 0x20, 0, false},
                    TgaCase{"mapped 32 bottom", 6, 3, 1, 32, 0x00, 2, false},
                    TgaCase{"mapped RLE 16", 6, 3, 9, 16, 0x20, 0, true},
                    TgaCase{"mapped RLE 32", 11, 3, 9, 32, 0x30, 0, false},
                    TgaCase{"width 4095", 4095, 1, 2, 24, 0x20, 0, false}));

TEST(TgaReader, SixteenBitKeepsTheTopBitOutsideTheChannels)
{
    TgaOptions o;
    o.depth = 16;
    Decoded d;
    Decode(d, toolkit::WriteTga(imagetest::Pattern(2, 2), o));
    ASSERT_EQ(d.result, 0);
    // The top bit is kept outside every channel instead of being read as alpha.
    EXPECT_EQ(d.image.format.noMaskBits, 0x8000u);
    EXPECT_EQ(d.image.format.maskA, 0u);
    EXPECT_EQ(d.image.format.maskR, 0x7C00u);
}

// A colour map that reaches past entry 255 keeps the entries that fit; the pixels behind it
// are still found.
TEST(TgaReader, ColourMapPastEntry255KeepsWhatFits)
{
    TgaOptions o;
    o.type = 1;
    // Twelve entries from 250 cover 250 to 261, and only 250 to 255 fit.
    o.mapFirst = 250;
    for (int i = 0; i < 12; ++i) o.colourMap.push_back(0x010203u * static_cast<std::uint32_t>(i + 1));
    const ToolImage image{3, 1, {250, 255, 3}};
    Decoded d;
    Decode(d, toolkit::WriteTga(image, o));
    ASSERT_EQ(d.result, 0);
    // Index 250 is entry 0, or 0x010203; 255 is entry 5, or times 6; 3 lies below the map's first
    // index and reads as 0.
    EXPECT_EQ(Colour(d.image, 0, 0), 0x010203u);
    EXPECT_EQ(Colour(d.image, 1, 0), 0x010203u * 6);
    EXPECT_EQ(Colour(d.image, 2, 0), 0u);
}

std::vector<std::uint8_t> RleFile(int width, int height, const std::vector<std::uint8_t>& packets)
{
    TgaOptions o;
    o.type = 10;
    std::vector<std::uint8_t> file = toolkit::WriteTga(ToolImage{width, height, std::vector<std::uint32_t>(width * height)}, o);
    // Only the 18-byte header of a real type-10 file is kept, and the hand-made packets follow it.
    file.resize(18);
    file.insert(file.end(), packets.begin(), packets.end());
    return file;
}

TEST(TgaReader, RunLengthPacketsStopAtTheImageAndTheData)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packets;
        std::vector<std::uint32_t> pixels;  // 3 x 1
    } cases[] = {
        {"repeat past the end", {0xFF, 1, 2, 3}, {0x030201, 0x030201, 0x030201}},
        {"raw past the end", {0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0x030201, 0x060504, 0x090807}},
        {"data ends in a raw packet", {0x02, 1, 2, 3, 4, 5}, {0x030201, 0, 0}},
        {"data ends before a value", {0x80, 1, 2}, {0, 0, 0}},
        {"no packets", {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, RleFile(3, 1, c.packets));
        ASSERT_EQ(d.result, 0) << c.name;
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Colour(d.image, x, 0), c.pixels[x]) << c.name << " " << x;
    }
}

TEST(TgaReader, RefusesWhatItCannotRead)
{
    TgaOptions o;
    const std::vector<std::uint8_t> raw = toolkit::WriteTga(imagetest::Pattern(4, 3), o);
    o.type = 1;
    // Three map entries, with every pixel at index 1.
    o.colourMap = {1, 2, 3};
    const std::vector<std::uint8_t> mapped = toolkit::WriteTga(ToolImage{4, 3, std::vector<std::uint32_t>(12, 1)}, o);
    std::vector<std::uint8_t> shortRaw = raw;
    // One byte short of the pixel data.
    shortRaw.pop_back();
    std::vector<std::uint8_t> shortMapped = mapped;
    shortMapped.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"raw short of a byte", shortRaw},
        {"mapped short of a byte", shortMapped},
        {"type 0", Patched(raw, 2, 0, 1)},
        {"type 3", Patched(raw, 2, 3, 1)},
        {"type 11", Patched(raw, 2, 11, 1)},
        {"x origin", Patched(raw, 8, 1, 2)},
        {"width 0", Patched(raw, 12, 0, 2)},
        {"height 0", Patched(raw, 14, 0, 2)},
        {"width 4096", Patched(raw, 12, 4096, 2)},
        {"depth 8", Patched(raw, 16, 8, 1)},
        {"depth 15", Patched(raw, 16, 15, 1)},
        {"index depth 16", Patched(mapped, 16, 16, 1)},
        {"ID past the end", Patched(raw, 0, 255, 1)},
        {"header only", std::vector<std::uint8_t>(raw.begin(), raw.begin() + 18)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, c.file, LoadTgaImage);
        // Every case must be refused with -1.
        EXPECT_EQ(d.result, -1) << c.name;
    }
}

}  // namespace
