// The PNG reader: every colour type and depth of the format table, with and without tRNS,
// interlaced, odd widths, compared pixel for pixel with libpng's own decode; the formats and
// pitches it chooses; and the streams it refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/media/image/image_test_support.h"
#include "tests/media/image/png_test_writer.h"

namespace png_reader_test {
namespace {

using imagetest::Decode;
using imagetest::Decoded;
using imagetest::PngFixture;

// Writes PNG fixtures through libpng, decodes each one with the reader under test through Decode,
// and checks the result against libpng's own decode as blue, green, red and alpha bytes. Kind
// names the output layout a case expects: 8-bit palette indices, which grey output also reads
// through its palette, 16-bit grey with alpha, 24-bit RGB or 32-bit ARGB. Its enum order indexes
// the byte counts checked in the test. OurBgra turns one decoded pixel of any Kind into the same
// four bytes as the reference, so the two compare byte by byte. Separate tests check how a short
// palette is filled out and which files are refused.
enum Kind { kPalette8, kGrey8, kGreyAlpha16, kRgb24, kArgb32 };

struct PngCase {
    const char* name;
    PngFixture fixture;
    Kind kind;
};

// Defaults give a 4 x 3 image with no tRNS chunk and no interlacing.
PngFixture Fixture(int colourType, int depth, bool trns = false, bool interlaced = false, int width = 4, int height = 3)
{
    PngFixture s;
    s.colourType = colourType;
    s.bitDepth = depth;
    s.transparency = trns;
    s.interlaced = interlaced;
    s.width = width;
    s.height = height;
    return s;
}

// Our pixel as blue, green, red, alpha bytes (alpha 255 where the format carries none).
void OurBgra(const GraphImage& image, Kind kind, int x, int y, std::uint8_t out[4])
{
    // Row start is computed in 64 bits before the pitch is applied.
    const std::uint8_t* p = image.pixels + static_cast<std::int64_t>(y) * image.pitch;
    switch (kind) {
    case kPalette8:
    case kGrey8: {
        // Palette entries hold 0xRRGGBB, so the low byte is blue; these layouts carry no alpha, so
        // it is 255.
        const std::uint32_t e = image.format.palette[p[x]];
        out[0] = static_cast<std::uint8_t>(e), out[1] = static_cast<std::uint8_t>(e >> 8), out[2] = static_cast<std::uint8_t>(e >> 16), out[3] = 255;
        break;
    }
    // Grey comes first and alpha second in each two-byte pixel; grey fills all three colour bytes.
    case kGreyAlpha16: out[0] = out[1] = out[2] = p[2 * x], out[3] = p[2 * x + 1]; break;
    case kRgb24: out[0] = p[3 * x], out[1] = p[3 * x + 1], out[2] = p[3 * x + 2], out[3] = 255; break;
    // 32-bit pixels already sit in memory as blue, green, red, alpha and are copied as they are.
    case kArgb32: for (int i = 0; i < 4; ++i) out[i] = p[4 * x + i]; break;
    }
}

class PngFormats : public testing::TestWithParam<PngCase> {};

TEST_P(PngFormats, MatchLibpngsOwnDecode)
{
    const PngCase& c = GetParam();
    const std::vector<std::uint8_t> file = imagetest::WritePng(c.fixture);
    ASSERT_FALSE(file.empty());
    int refWidth = 0, refHeight = 0;
    // Depth 16 takes the strip-16 reference; every other depth takes the simplified decode.
    const std::vector<std::uint8_t> reference = c.fixture.bitDepth == 16
                                                    ? imagetest::ReferenceBgraStrip16(file, refWidth, refHeight)
                                                    : imagetest::ReferenceBgra(file, refWidth, refHeight);
    ASSERT_FALSE(reference.empty());

    Decoded d;
    Decode(d, file);
    ASSERT_EQ(d.result, 0) << c.name;
    ASSERT_EQ(d.image.width, c.fixture.width);
    ASSERT_EQ(d.image.height, c.fixture.height);
    // Indexed by Kind in enum order: palette 1, grey 1, grey-alpha 2, RGB 3, ARGB 4.
    static const int kBytes[] = {1, 1, 2, 3, 4};
    EXPECT_EQ(d.image.format.bytesPerPixel, kBytes[c.kind]) << c.name;
    EXPECT_EQ(d.image.pitch, c.fixture.width * kBytes[c.kind]) << c.name;  // rows are not padded
    // The grey byte is the only masked channel. The alpha byte is held outside the channels, in
    // noMaskBits, with no alpha mask.
    if (c.kind == kGreyAlpha16) {
        EXPECT_EQ(d.image.format.maskR, 0xFFu);
        EXPECT_EQ(d.image.format.maskA, 0u);
        EXPECT_EQ(d.image.format.noMaskBits, 0xFF00u);
    }
    if (c.kind == kArgb32) {
        EXPECT_EQ(d.image.format.maskA, 0xFF000000u);
    }
    for (int y = 0; y < c.fixture.height; ++y) {
        for (int x = 0; x < c.fixture.width; ++x) {
            std::uint8_t ours[4];
            OurBgra(d.image, c.kind, x, y, ours);
            // The reference holds four bytes per pixel in rows of refWidth pixels.
            const std::uint8_t* ref = &reference[(static_cast<std::size_t>(y) * refWidth + x) * 4];
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(ours[i], ref[i]) << c.name << " at " << x << "," << y << " byte " << i;
        }
    }
}

// Widths such as 3, 5 and 11 end rows partway into a byte at low depths; for example, 2-bit at
// width 5 is 10 bits, or 2 bytes. tRNS sends palette and RGB files to ARGB and grey files to
// grey-alpha, while 16-bit grey still decodes to 8-bit.
INSTANTIATE_TEST_SUITE_P(
    Png, PngFormats,
    testing::Values(
        PngCase{"palette 1-bit", Fixture(PNG_COLOR_TYPE_PALETTE, 1), kPalette8},
        PngCase{"palette 2-bit", Fixture(PNG_COLOR_TYPE_PALETTE, 2, false, false, 5), kPalette8},
        PngCase{"palette 4-bit", Fixture(PNG_COLOR_TYPE_PALETTE, 4, false, false, 3), kPalette8},
        PngCase{"palette 8-bit", Fixture(PNG_COLOR_TYPE_PALETTE, 8, false, false, 17, 9), kPalette8},
        PngCase{"palette with tRNS", Fixture(PNG_COLOR_TYPE_PALETTE, 8, true), kArgb32},
        PngCase{"palette 2-bit with tRNS", Fixture(PNG_COLOR_TYPE_PALETTE, 2, true, false, 3), kArgb32},
        PngCase{"grey 1-bit", Fixture(PNG_COLOR_TYPE_GRAY, 1, false, false, 11), kGrey8},
        PngCase{"grey 2-bit", Fixture(PNG_COLOR_TYPE_GRAY, 2), kGrey8},
        PngCase{"grey 4-bit", Fixture(PNG_COLOR_TYPE_GRAY, 4, false, false, 3), kGrey8},
        PngCase{"grey 8-bit", Fixture(PNG_COLOR_TYPE_GRAY, 8, false, false, 3), kGrey8},
        PngCase{"grey 16-bit", Fixture(PNG_COLOR_TYPE_GRAY, 16), kGrey8},
        PngCase{"grey 8-bit with tRNS", Fixture(PNG_COLOR_TYPE_GRAY, 8, true), kGreyAlpha16},
        PngCase{"grey 4-bit with tRNS", Fixture(PNG_COLOR_TYPE_GRAY, 4, true, false, 3), kGreyAlpha16},
        PngCase{"grey with alpha", Fixture(PNG_COLOR_TYPE_GRAY_ALPHA, 8), kGreyAlpha16},
        PngCase{"grey with alpha 16-bit", Fixture(PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 3), kGreyAlpha16},
        PngCase{"RGB", Fixture(PNG_COLOR_TYPE_RGB, 8, false, false, 3), kRgb24},
        PngCase{"RGB 16-bit", Fixture(PNG_COLOR_TYPE_RGB, 16), kRgb24},
        PngCase{"RGB with tRNS", Fixture(PNG_COLOR_TYPE_RGB, 8, true), kArgb32},
        PngCase{"RGBA", Fixture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 3), kArgb32},
        PngCase{"RGBA 16-bit", Fixture(PNG_COLOR_TYPE_RGB_ALPHA, 16), kArgb32},
        PngCase{"RGB interlaced", Fixture(PNG_COLOR_TYPE_RGB, 8, false, true, 13, 11), kRgb24},
        PngCase{"RGBA interlaced", Fixture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true, 9, 10), kArgb32},
        PngCase{"palette 4-bit interlaced", Fixture(PNG_COLOR_TYPE_PALETTE, 4, false, true, 10, 9), kPalette8},
        PngCase{"grey 2-bit interlaced", Fixture(PNG_COLOR_TYPE_GRAY, 2, false, true, 7, 9), kGrey8}));

// A palette image gives all 256 entries: the file's, then zeros.
TEST(PngReader, ShortPaletteFillsTheRestWithZero)
{
    // Five entries are written for a 4-bit image that could use sixteen.
    PngFixture s = Fixture(PNG_COLOR_TYPE_PALETTE, 4);
    s.paletteSize = 5;
    Decoded d;
    Decode(d, imagetest::WritePng(s));
    ASSERT_EQ(d.result, 0);
    // WritePng's entry i is (i * 7, 255 - i, i * 31), so entry 1 is 7, 254, 31, or 0x07FE1F, and
    // entry 4 is 28, 251, 124. Entries from 5 on must be zero.
    EXPECT_EQ(d.image.format.palette[1], 0x07FE1Fu);
    EXPECT_EQ(d.image.format.palette[4], static_cast<std::uint32_t>(28 << 16 | 251 << 8 | 124));
    EXPECT_EQ(d.image.format.palette[5], 0u);
    EXPECT_EQ(d.image.format.palette[255], 0u);
}

TEST(PngReader, RefusesBrokenAndHugeFiles)
{
    const std::vector<std::uint8_t> good = imagetest::WritePng(Fixture(PNG_COLOR_TYPE_RGB, 8, false, false, 9, 9));
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> badCrc = good;
    // Byte 40 lies past the 8-byte signature and the 25-byte IHDR chunk, so the flip lands in the
    // chunk that follows and its CRC no longer matches.
    badCrc[40] ^= 0x55;
    // An IHDR that asks 32767 x 32767 RGBA: refused before anything near its size is allocated.
    std::vector<std::uint8_t> huge = imagetest::WritePng(Fixture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 1, 1));
    // Width and height are big-endian at offsets 16 and 20. The CRC covers the chunk type and 13
    // data bytes, 17 bytes from offset 12, and is stored at offset 29.
    auto patchIhdr = [](std::vector<std::uint8_t>& f, std::uint32_t w, std::uint32_t h) {
        for (int i = 0; i < 4; ++i) f[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        for (int i = 0; i < 4; ++i) f[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), f.data() + 12, 17));
        for (int i = 0; i < 4; ++i) f[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    };
    // The copy is taken before huge is patched, so each file carries only its own sizes.
    std::vector<std::uint8_t> wide = huge;
    patchIhdr(huge, 32767, 32767);
    // 40000 x 1 has a small area but one side over 32767.
    patchIhdr(wide, 40000, 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in half", truncated},
        {"damaged header CRC", badCrc},
        {"area past the bound", huge},
        {"side past 32767", wide},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, c.file, LoadPngImage);
        // Every case, including the empty file, must come back as -1.
        EXPECT_EQ(d.result, -1) << c.name;
    }
}

}  // namespace

}  // namespace png_reader_test
