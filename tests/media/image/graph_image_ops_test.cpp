// Decoded-image operations: creation and its pitch, fill leaving row padding alone, single
// pixels, colours, mirroring; the DIB description and the in-memory bitmap drawn from it.
#include <gtest/gtest.h>

#include "media/core/tracked_memory.h"
#include "media/image/device_bitmap.h"
#include "media/image/memimg.h"
#include "media/image/pixel_format.h"
#include "tests/media/image/image_test_support.h"

namespace {

// Owns one GraphImage and releases it when the scope ends, including after a refused create has
// left it with no pixels.
struct Image {
    GraphImage image{};
    ~Image() { ReleaseGraphImage(&image); }
};

TEST(GraphImageOps, CreateSetsFormatAndPitch)
{
    // An RGB 24 row rounds 3 bytes a pixel up to a multiple of four: width 1 gives 3 → 4, width 3
    // gives 9 → 12, width 5 gives 15 → 16, and width 4 is already 12. An alpha image takes 4 bytes
    // a pixel, so 3 pixels make 12 with no rounding.
    struct Case {
        int width;
        bool alpha;
        int pitch;
        int depth;
    } cases[] = {{1, false, 4, 24}, {3, false, 12, 24}, {4, false, 12, 24}, {5, false, 16, 24}, {3, true, 12, 32}};
    for (const Case& c : cases) {
        Image i;
        ASSERT_EQ(c.alpha ? CreateAlphaGraphImage(c.width, 2, &i.image) : CreateGraphImage(c.width, 2, &i.image), 0);
        EXPECT_EQ(i.image.pitch, c.pitch) << c.width;
        EXPECT_EQ(i.image.format.depth, c.depth);
        EXPECT_EQ(i.image.format.maskA, c.alpha ? 0xFF000000u : 0u);
    }
}

TEST(GraphImageOps, CreateRefusesSizesPastTheBounds)
{
    // Zero and negative sides are refused, as is a side of 32768. 32767 x 32767 and 16384 x 16384
    // (2^28 pixels) are refused for their area.
    const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 4}, {32768, 1}, {32767, 32767}, {16384, 16384}};
    for (const auto& s : sizes) {
        Image i;
        EXPECT_EQ(CreateGraphImage(s[0], s[1], &i.image), -1) << s[0] << "x" << s[1];
        // A refused create allocates nothing, so the Image destructor finds no pixels to free.
        EXPECT_EQ(i.image.pixels, nullptr);
    }
}

TEST(GraphImageOps, FillLeavesRowPaddingAndPaletteImages)
{
    Image i;
    ASSERT_EQ(CreateGraphImage(3, 2, &i.image), 0);
    // Two rows of pitch 12 are 24 bytes; marking all of them shows which bytes the fill writes.
    std::fill(i.image.pixels, i.image.pixels + 24, 0xEE);
    FillGraphImage(&i.image, 0x11, 0x22, 0x33, 0x44);
    const std::vector<std::uint8_t> row(i.image.pixels, i.image.pixels + 12);
    // Pixels are stored blue, green, red, so 0x11, 0x22, 0x33 land reversed. Bytes 9 to 11 are
    // padding past 3 pixels x 3 bytes and keep 0xEE. The alpha 0x44 has no byte in a 24-bit image.
    EXPECT_EQ(row, (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0xEE, 0xEE, 0xEE}));

    GraphImage palette{};
    BuildPalettePixelFormat(&palette.format);
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    // The palette image points at the caller's own bytes, and the fill must leave them as they
    // are.
    palette.width = 2, palette.height = 2, palette.pitch = 2, palette.pixels = bytes;
    FillGraphImage(&palette, 9, 9, 9, 9);
    // 1 + 4 = 5 only if the first and last indices are still untouched.
    EXPECT_EQ(bytes[0] + bytes[3], 5);
}

TEST(GraphImageOps, PixelsReadBackThroughTheirFormats)
{
    Image rgb;
    ASSERT_EQ(CreateAlphaGraphImage(2, 2, &rgb.image), 0);
    SetGraphImagePixel(&rgb.image, 1, 1, 10, 20, 30, 40);
    int r = 0, g = 0, b = 0, a = 0;
    GetGraphImagePixel(&rgb.image, 1, 1, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 40}));
    // Read as 0xAARRGGBB, 0x28, 0x0A, 0x14 and 0x1E are 40, 10, 20 and 30.
    EXPECT_EQ(GetGraphImageColour(&rgb.image, 1, 1), 0x280A141Eu);

    // 5-bit channels scale by 255 / 31 when read as components and move up by 3 as a colour.
    GraphImage x555{};
    BuildPixelFormatFromMasksImpl(&x555.format, 16, 0x7C00, 0x03E0, 0x1F, 0);
    // Red 31, green 16 and blue 1 in the 5-5-5 layout.
    std::uint16_t word = 0x7C00 | (16 << 5) | 1;
    x555.width = 1, x555.height = 1, x555.pitch = 2, x555.pixels = reinterpret_cast<std::uint8_t*>(&word);
    GetGraphImagePixel(&x555, 0, 0, &r, &g, &b, &a);
    // 31 * 255 / 31 = 255; 16 * 255 / 31 = 131.6, kept as 131; 1 * 255 / 31 = 8.2, kept as 8. With
    // no alpha mask, alpha reads 0.
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 131, 8, 0}));
    // 31 << 3 = 0xF8, 16 << 3 = 0x80, 1 << 3 = 0x08.
    EXPECT_EQ(GetGraphImageColour(&x555, 0, 0), 0xF88008u);

    GraphImage palette{};
    BuildPalettePixelFormat(&palette.format);
    palette.format.palette[7] = 0x00102030;
    std::uint8_t index = 7;
    palette.width = 1, palette.height = 1, palette.pitch = 1, palette.pixels = &index;
    // Index 7 reads palette entry 0x00102030 as red 0x10 and blue 0x30. Null pointers for green
    // and alpha skip those channels.
    GetGraphImagePixel(&palette, 0, 0, &r, nullptr, &b, nullptr);
    EXPECT_EQ(r, 0x10);
    EXPECT_EQ(b, 0x30);
}

TEST(GraphImageOps, MirrorReversesEachRow)
{
    Image i;
    ASSERT_EQ(CreateGraphImage(3, 2, &i.image), 0);
    // Red values 1, 2 and 3 across the first row, so each position shows where its pixel went.
    for (int x = 0; x < 3; ++x) SetGraphImagePixel(&i.image, x, 0, static_cast<std::uint8_t>(x + 1), 0, 0, 0);
    ASSERT_EQ(MirrorGraphImage(&i.image), 0);
    EXPECT_EQ(GetGraphImageColour(&i.image, 0, 0), 0x030000u);
    EXPECT_EQ(GetGraphImageColour(&i.image, 1, 0), 0x020000u);
    EXPECT_EQ(GetGraphImageColour(&i.image, 2, 0), 0x010000u);

    GraphImage empty{};
    BuildRgb24PixelFormat(&empty.format);
    // An image with a format but no pixels or size is refused instead of mirrored.
    EXPECT_EQ(MirrorGraphImage(&empty), -1);
}

TEST(GraphImageOps, ReleaseFreesAndClears)
{
    GraphImage i{};
    ASSERT_EQ(CreateGraphImage(4, 4, &i), 0);
    // Counted after the create, so the release must drop exactly one tracked block.
    const std::uint32_t blocks = GetTrackedLiveBlocks();
    EXPECT_EQ(ReleaseGraphImage(&i), 0);
    EXPECT_EQ(GetTrackedLiveBlocks(), blocks - 1);
    EXPECT_EQ(i.pixels, nullptr);
    EXPECT_EQ(i.format.depth, 0);
}

TEST(DeviceBitmap, DibSharesMatchingRowsAndCopiesOthers)
{
    // Result 0 means the DIB uses the image's own rows; 1 means a new copy that the caller frees.
    // RGB 24 rows are already padded to four bytes and are shared unless a copy is asked for. A
    // palette image of width 3 has a pitch of 3, not a multiple of four, so it is copied. force24
    // turns a palette image into a 24-bit copy.
    struct Case {
        const char* name;
        int width;
        bool palette;
        int copy, force24;
        int result;
        int bitCount;
    } cases[] = {
        {"RGB 24 aligned", 4, false, 0, 0, 0, 24},
        {"RGB 24 copy asked", 4, false, 1, 0, 1, 24},
        {"palette aligned", 4, true, 0, 0, 0, 8},
        {"palette unaligned", 3, true, 0, 0, 1, 8},
        {"palette forced to 24", 4, true, 0, 1, 1, 24},
    };
    for (const Case& c : cases) {
        GraphImage image{};
        // Every source byte is 5, so bits[0] shows the data came from this storage, shared or
        // copied.
        std::vector<std::uint8_t> storage(64, 5);
        if (c.palette) {
            BuildGreyPalettePixelFormat(&image.format);
            image.pitch = c.width;
        } else {
            BuildRgb24PixelFormat(&image.format);
            // The pitch is rounded up to four bytes, 12 for width 4.
            image.pitch = (3 * c.width + 3) & ~3;
        }
        image.width = c.width, image.height = 2, image.pixels = storage.data();
        BitmapInfo info{};
        std::uint8_t* bits = nullptr;
        ASSERT_EQ(BuildDibFromGraphImage(&image, &info, &bits, c.copy, c.force24), c.result) << c.name;
        EXPECT_EQ(info.header.bitCount, c.bitCount) << c.name;
        // A height of -2 marks top-down rows, first image row first.
        EXPECT_EQ(info.header.height, -2) << c.name;
        EXPECT_EQ(bits == image.pixels, c.result == 0) << c.name;
        EXPECT_EQ(bits[0], 5) << c.name;
        // Only a copy belongs to the caller; a shared buffer stays with storage.
        if (c.result == 1) FreeTracked(bits);
    }
}

TEST(DeviceBitmap, BitmapDrawsTopDownMirroredAndInFieldFormats)
{
    // A 24-bit bottom-up source of 2 x 2: bottom row red, green; top row blue, white.
    BitmapInfo source{};
    // Header size 40, width 2, positive height 2 (rows stored bottom first), 1 plane, 24 bits, no
    // compression.
    source.header = {40, 2, 2, 1, 24, 0, 0, 0, 0, 0, 0};
    // Each row is 6 bytes of blue, green, red padded to 8: the bottom row holds red then green,
    // the top row blue then white.
    const std::uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    MemoryBitmap* plain = ConvertGraphImageToBitmap(&source, bits, 0, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->info.header.bitCount, 24);
    EXPECT_EQ(LoadPixel24(plain->bits), 0x0000FFu);                 // top-left: blue
    // The output's first row is the source's top row, so the bottom-left red sits one pitch down.
    EXPECT_EQ(LoadPixel24(plain->bits + plain->pitch), 0xFF0000u);  // bottom-left: red
    DeleteMemoryBitmap(plain);

    PixelFormat f565{};
    BuildPixelFormatFromMasksImpl(&f565, 16, 0xF800, 0x07E0, 0x1F, 0);
    // Flag 1 mirrors each row, and the 565 format asks for 16-bit output described by bit-field
    // masks.
    MemoryBitmap* mirrored = ConvertGraphImageToBitmap(&source, bits, 1, &f565);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->info.header.compression, kBitmapBitFields);
    // colours[1] holds the green mask of the bit fields.
    EXPECT_EQ(mirrored->info.colours[1], 0x07E0u);
    EXPECT_EQ(LoadPixel16(mirrored->bits), 0xFFFFu);                    // top-right white, now left
    // Pure green in 565 is all six green bits, 0x07E0, and white sets all sixteen bits.
    EXPECT_EQ(LoadPixel16(mirrored->bits + mirrored->pitch), 0x07E0u);  // bottom-right green
    DeleteMemoryBitmap(mirrored);

    // A 32-bit format over a 24-bit source is rebuilt as RGB 24 in the caller's record.
    PixelFormat f32{};
    BuildArgb32PixelFormat(&f32);
    MemoryBitmap* rebuilt = ConvertGraphImageToBitmap(&source, bits, 0, &f32);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(f32.depth, 24);
    EXPECT_EQ(rebuilt->info.header.bitCount, 24);
    DeleteMemoryBitmap(rebuilt);
}

// A software image whose sides are each allowed but whose area passes the bound is refused
// before any plane is allocated.
TEST(SetupMemImgBound, RefusesAreasPastTheBound)
{
    // 8192 x 8193 is one row past 8192 x 8192 = 67,108,864 pixels and is refused, as are the
    // larger areas; 2048 x 2048 is accepted.
    struct Case {
        int width, height, layout;
        int result;
    } cases[] = {{32767, 32767, 1, -1}, {8192, 8193, 1, -1}, {32767, 8193, 1, -1}, {2048, 2048, 1, 0}};
    for (const Case& c : cases) {
        MEMIMG image;
        EXPECT_EQ(SetupMemImg(&image, c.width, c.height, -1, 0, c.layout, 0, 0, 0), c.result) << c.width << "x" << c.height;
        // Each record is released whether or not setup succeeded.
        ReleaseMemImg(&image);
    }
}

}  // namespace
