// The BMP reader: every bit count, RLE8 and RLE4, bit fields and longer info headers against
// the colours our writer stored; the run-length vector; and the files it must refuse or cut.
#include <algorithm>
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/media/image/image_test_support.h"

namespace {

using imagetest::Colour;
using imagetest::Decode;
using imagetest::Decoded;
using imagetest::Patched;
using toolkit::BmpOptions;
using toolkit::ToolImage;

// Repeats a width-bit value across 8 bits. For width 5 and c = 22, the shifts are 3 and -2, giving
// 176 | 5 = 181. For width 1 the bit fills all 8.
std::uint32_t Widen(std::uint32_t c, int width)
{
    std::uint32_t out = 0;
    for (int shift = 8 - width; shift > -width; shift -= width) out |= shift >= 0 ? c << shift : c >> -shift;
    return out & 0xFF;
}

// The colour a pixel of the written picture must decode to.
std::uint32_t Expected(const ToolImage& image, int x, int y, const BmpOptions& o)
{
    // Index images map through the palette. At 16 bits the written colour is cut to 5 bits, or 6
    // for green when compression 3 has the 565 green mask, and then widened again. Wider formats
    // keep their exact 24 bits.
    const std::uint32_t v = image.At(x, y);
    if (o.bitCount <= 8) return o.palette[v] & 0xFFFFFF;
    if (o.bitCount == 16) {
        const bool is565 = o.compression == 3 && o.masks[1] == 0x07E0;
        const std::uint32_t r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
        return Widen(r >> 3, 5) << 16 | (is565 ? Widen(g >> 2, 6) : Widen(g >> 3, 5)) << 8 | Widen(b >> 3, 5);
    }
    return v & 0xFFFFFF;
}

// depth and pitch describe the decoded image: the pitch is the row's bytes at that depth rounded
// up to 4, so 13 pixels at 24 bits give 39 bytes and a pitch of 40.
struct BmpCase {
    const char* name;
    int width, height;
    BmpOptions options;
    int depth;         // of the decoded image
    int pitch;
};

BmpOptions Palette(int bits, std::uint32_t compression = 0, std::uint32_t header = 40, bool topDown = false)
{
    BmpOptions o;
    o.bitCount = bits;
    o.compression = compression;
    o.headerSize = header;
    o.topDown = topDown;
    // The ramp has 2^bits entries, one for each index the index pattern can hold.
    o.palette = imagetest::GreyRamp(1 << bits);
    return o;
}

BmpOptions Direct(int bits, std::uint32_t compression = 0, std::uint32_t header = 40, bool topDown = false,
                  std::uint32_t r = 0, std::uint32_t g = 0, std::uint32_t b = 0)
{
    BmpOptions o;
    o.bitCount = bits;
    o.compression = compression;
    o.headerSize = header;
    o.topDown = topDown;
    // The masks take effect only in the compression 3 cases; elsewhere they stay 0.
    o.masks[0] = r;
    o.masks[1] = g;
    o.masks[2] = b;
    return o;
}

class BmpVariants : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpVariants, DecodeToTheWrittenColours)
{
    const BmpCase& c = GetParam();
    const ToolImage image = c.options.bitCount <= 8
                                ? imagetest::IndexPattern(c.width, c.height, 1 << c.options.bitCount)
                                : imagetest::Pattern(c.width, c.height, true);
    Decoded d;
    Decode(d, toolkit::WriteBmp(image, c.options));
    ASSERT_EQ(d.result, 0) << c.name;
    EXPECT_EQ(d.image.width, c.width);
    EXPECT_EQ(d.image.height, c.height);
    EXPECT_EQ(d.image.format.depth, c.depth);
    EXPECT_EQ(d.image.pitch, c.pitch);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(Colour(d.image, x, y) & 0xFFFFFF, Expected(image, x, y, c.options)) << c.name << " " << x << "," << y;
}

// 1-bit, 16-bit and 32-bit files decode to depth 24, and 4-bit and 8-bit files to 8-bit indices.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpVariants,
    testing::Values(
        BmpCase{"1-bit", 13, 5, Palette(1), 24, 40},
        BmpCase{"4-bit", 7, 4, Palette(4), 8, 8},
        BmpCase{"4-bit top-down", 9, 3, Palette(4, 0, 40, true), 8, 12},
        BmpCase{"8-bit", 5, 6, Palette(8), 8, 8},
        BmpCase{"8-bit top-down", 6, 3, Palette(8, 0, 40, true), 8, 8},
        BmpCase{"8-bit V5", 7, 3, Palette(8, 0, 124), 8, 8},
        BmpCase{"RLE8", 17, 6, Palette(8, 1), 8, 20},
        BmpCase{"RLE8 top-down", 17, 6, Palette(8, 1, 40, true), 8, 20},
        BmpCase{"RLE4", 15, 5, Palette(4, 2), 8, 16},
        BmpCase{"16-bit 555", 5, 4, Direct(16), 24, 16},
        BmpCase{"16-bit 565 fields", 6, 3, Direct(16, 3, 40, false, 0xF800, 0x07E0, 0x001F), 24, 20},
        BmpCase{"16-bit 565 V4", 6, 3, Direct(16, 3, 108, true, 0xF800, 0x07E0, 0x001F), 24, 20},
        BmpCase{"24-bit", 5, 3, Direct(24), 24, 16},
        BmpCase{"24-bit top-down", 5, 3, Direct(24, 0, 40, true), 24, 16},
        BmpCase{"32-bit", 3, 4, Direct(32), 24, 12},
        BmpCase{"32-bit swapped fields V5", 3, 4, Direct(32, 3, 124, false, 0xFF, 0xFF00, 0xFF0000), 24, 12}));

TEST(BmpReader, Rle8VectorFillsBottomUpRows)
{
    // The data is a run of three 0x41, end of line, a run of two 0x42, then end of bitmap. Rows
    // are stored bottom up, so the first run lands in the lower output row.
    const std::vector<std::uint8_t> data = {0x03, 0x41, 0x00, 0x00, 0x02, 0x42, 0x00, 0x01};
    Decoded d;
    Decode(d, toolkit::WriteBmpAround(4, 2, 8, 1, imagetest::GreyRamp(256), data));
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.image.pitch, 4);
    const std::vector<std::uint8_t> rows(d.image.pixels, d.image.pixels + 8);
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{0x42, 0x42, 0, 0, 0x41, 0x41, 0x41, 0}));
}

// Run-length data that runs over the image or ends early is cut, keeping what was decoded.
TEST(BmpReader, RleRunsAndMovesAreCutToTheImage)
{
    // "move then run": the delta 1, 1 moves to x 1 of the second file row, which is the top output
    // row, and the run of two 5s fills x 1 and 2. "many line ends": four line ends pass both rows,
    // so the final run is dropped.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> rows;  // output rows, top first, 4 x 2
    } cases[] = {
        {"run past the row", {0xFF, 0x07}, {0, 0, 0, 0, 7, 7, 7, 7}},
        {"absolute past the row", {0x00, 0x06, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 1, 2, 3, 4}},
        {"move past the image", {0x00, 0x02, 0xFF, 0xFF, 0x02, 0x09}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"move then run", {0x00, 0x02, 0x01, 0x01, 0x02, 0x05}, {0, 5, 5, 0, 0, 0, 0, 0}},
        {"data ends inside absolute", {0x01, 0x03, 0x00, 0x05, 9, 8}, {0, 0, 0, 0, 3, 9, 8, 0}},
        {"data ends inside a pair", {0x02, 0x04, 0x00}, {0, 0, 0, 0, 4, 4, 0, 0}},
        {"many line ends", {0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, toolkit::WriteBmpAround(4, 2, 8, 1, imagetest::GreyRamp(256), c.data));
        ASSERT_EQ(d.result, 0) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(d.image.pixels, d.image.pixels + 8), c.rows) << c.name;
    }
}

TEST(BmpReader, Rle4WritesAlternatingNibbles)
{
    // A run of five alternating nibbles 1 and 2, end of line, then three absolute nibbles 3, 4 and
    // 5 from the bytes 0x34 and 0x50, then end of bitmap. Each nibble becomes one 8-bit pixel.
    const std::vector<std::uint8_t> data = {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x50, 0x00, 0x01};
    Decoded d;
    Decode(d, toolkit::WriteBmpAround(6, 2, 4, 2, imagetest::GreyRamp(16), data));
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.image.pitch, 8);
    const std::vector<std::uint8_t> rows(d.image.pixels, d.image.pixels + 16);
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{3, 4, 5, 0, 0, 0, 0, 0, 1, 2, 1, 2, 1, 0, 0, 0}));
}

// A file of a few hundred bytes may declare a hundred million pixels: inside the bound it loads,
// the runs where they go and every pixel its data never reached index 0. The largest image
// decoded in the tests; the fuzz targets pass such sizes over.
TEST(BmpReader, SparseRleBitmapOfAHundredMillionPixelsLoads)
{
    const std::vector<std::uint8_t> file = imagetest::SparseRle4Bitmap();
    // The size is checked so the test keeps decoding the same small file.
    ASSERT_EQ(file.size(), 382u);
    Decoded d;
    Decode(d, file, LoadBmpImage);
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.image.width, imagetest::kSparseRle4Width);
    ASSERT_EQ(d.image.height, imagetest::kSparseRle4Height);
    ASSERT_EQ(d.image.pitch, 10248);
    EXPECT_EQ(d.image.format.depth, 8);
    // The decoded palette holds 24-bit colours, so the ramp entry is masked before the comparison.
    EXPECT_EQ(d.image.format.palette[15], imagetest::GreyRamp(16)[15] & 0xFFFFFF);

    const std::size_t pitch = static_cast<std::size_t>(d.image.pitch);
    const std::vector<std::uint8_t> zero(pitch, 0);
    std::vector<imagetest::SparseRow> rows = imagetest::SparseRle4Rows();
    // Each expected row is padded with zeros to the full pitch, so one memcmp checks the pixels
    // and the padding.
    for (imagetest::SparseRow& r : rows) r.pixels.resize(pitch, 0);
    for (int y = 0; y < d.image.height; ++y) {
        const auto row = std::find_if(rows.begin(), rows.end(), [y](const imagetest::SparseRow& r) { return r.row == y; });
        // Rows absent from the sparse list must be entirely index 0.
        const std::vector<std::uint8_t>& want = row != rows.end() ? row->pixels : zero;
        // One comparison a row: a loop over every pixel would take seconds under the sanitizers.
        ASSERT_EQ(std::memcmp(d.image.pixels + y * pitch, want.data(), pitch), 0) << "row " << y;
    }
}

// A file whose palette is shorter than 2^bits still gives 256 entries: its own first, then the
// bytes that follow it in the file.
TEST(BmpReader, ShortPaletteKeepsItsEntriesAndTheBytesBehind)
{
    const std::vector<std::uint32_t> palette = {0x112233, 0x445566, 0x778899};
    const std::vector<std::uint8_t> rows = {0, 1, 2, 1};
    Decoded d;
    // The file's three entries fill the start of the palette; the entries after them are read from
    // whatever bytes follow.
    Decode(d, toolkit::WriteBmpAround(4, 1, 8, 0, palette, rows));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.image.format.palette[0], 0x112233u);
    EXPECT_EQ(d.image.format.palette[2], 0x778899u);
    EXPECT_EQ(d.image.format.palette[3], 0x00020100u);  // the pixel bytes 00 01 02, fourth byte 0
    EXPECT_EQ(d.image.format.palette[4], 0u);           // past the end of the file
    EXPECT_EQ(Colour(d.image, 2, 0), 0x778899u);
}

TEST(BmpReader, MissingLastRowPaddingLoadsAsZero)
{
    BmpOptions o = Direct(24);
    // A 5-pixel row at 24 bits is 15 bytes padded to 16, and the file leaves out its last row's
    // padding byte.
    o.dropLastPadding = true;
    const ToolImage image = imagetest::Pattern(5, 3);
    Decoded d;
    Decode(d, toolkit::WriteBmp(image, o));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.image.pitch, 16);
    EXPECT_EQ(Colour(d.image, 4, 0), image.At(4, 0) & 0xFFFFFF);
    EXPECT_EQ(d.image.pixels[15], 0);  // the top row is the file's last
}

TEST(BmpReader, RefusesWhatItCannotReadSafely)
{
    const std::vector<std::uint8_t> rgb = toolkit::WriteBmp(imagetest::Pattern(5, 3), Direct(24));
    const std::vector<std::uint8_t> pal = toolkit::WriteBmp(imagetest::IndexPattern(5, 3, 16), Palette(4));
    const std::vector<std::uint8_t> rle8 = toolkit::WriteBmp(imagetest::IndexPattern(5, 3, 256), Palette(8, 1));
    std::vector<std::uint8_t> shortRows = rgb;
    // Cutting two bytes removes pixel data as well as the single padding byte, so the rows are
    // genuinely short.
    shortRows.resize(shortRows.size() - 2);  // more than the last row's padding
    // The cases patch standard BMP fields: offset 10 is the pixel data offset, 14 the info header
    // size, 18 the width, 22 the height, 28 the bit count and 30 the compression.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"not BM", Patched(rgb, 0, 'X', 1)},
        {"offset past the end", Patched(rgb, 10, 100000, 4)},
        {"offset near 4 GB", Patched(rgb, 10, 0xFFFFFFF0u, 4)},
        {"rows short", shortRows},
        {"header 12", Patched(rgb, 14, 12, 4)},
        {"header 39", Patched(rgb, 14, 39, 4)},
        {"header 125", Patched(rgb, 14, 125, 4)},
        {"width 0", Patched(rgb, 18, 0, 4)},
        {"width negative", Patched(rgb, 18, static_cast<std::uint32_t>(-5), 4)},
        {"width 32768", Patched(rgb, 18, 32768, 4)},
        {"height 0", Patched(rgb, 22, 0, 4)},
        {"height INT_MIN", Patched(rgb, 22, 0x80000000u, 4)},
        {"bit count 2", Patched(pal, 28, 2, 2)},
        {"bit count 0", Patched(rgb, 28, 0, 2)},
        {"bit count 64", Patched(rgb, 28, 64, 2)},
        {"compression 4", Patched(rgb, 30, 4, 4)},
        {"compression 5", Patched(rgb, 30, 5, 4)},
        {"RLE8 at 4 bits", Patched(Patched(pal, 30, 1, 4), 28, 4, 2)},
        {"RLE4 at 8 bits", Patched(rle8, 30, 2, 4)},
        {"bit fields at 24 bits", Patched(rgb, 30, 3, 4)},
        // Sides that are each allowed but whose area passes the bound: refused before any buffer.
        {"RLE8 area of 1 GB", Patched(Patched(rle8, 18, 32767, 4), 22, 32767, 4)},
        {"only the file header", std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 14)},
        {"empty", {}},
    };
    // Every file is loaded through LoadBmpImage and must be refused with -1, including the 32767
    // by 32767 RLE8 file whose sides pass individually.
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, c.file, LoadBmpImage);
        EXPECT_EQ(d.result, -1) << c.name;
    }
}

}  // namespace
