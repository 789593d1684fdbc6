// Software images: set-up and its refusals, pitches, views, fill, and the transfers with the
// planes they build.
#include "media/image/memimg.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "media/image/pixel_format.h"

namespace memimg_test {
namespace {

// A decoded image of any format with its own pixel storage.
struct Decoded {
    // Value-initialised, so whatever the format builder leaves unset starts at zero.
    GraphImage image{};
    std::vector<std::uint8_t> storage;

    // The builder must fill the format before the pitch is taken from its bytesPerPixel. The pitch
    // is unpadded (width times bytes per pixel), the storage starts zeroed, and image.pixels
    // points into storage, so a copied Decoded still points at the original's storage.
    Decoded(int (*build)(PixelFormat*), int width, int height)
    {
        build(&image.format);
        image.width = width;
        image.height = height;
        image.pitch = width * image.format.bytesPerPixel;
        storage.assign(static_cast<std::size_t>(image.pitch) * height, 0);
        image.pixels = storage.data();
    }
    // Writes the value's low bytesPerPixel bytes at row y, column x; there is no bounds check, so
    // x and y must lie inside the image.
    void Set(int x, int y, std::uint32_t value)
    {
        StorePixelBytes(image.pixels + y * image.pitch + x * image.format.bytesPerPixel,
                        image.format.bytesPerPixel, value);
    }
    std::uint32_t Get(int x, int y) const
    {
        return LoadPixelBytes(image.pixels + y * image.pitch + x * image.format.bytesPerPixel,
                              image.format.bytesPerPixel);
    }
};

// Reads through MemImgPixelAddress and the MEMIMG's own format, so the value is as wide as that
// layout's pixel.
std::uint32_t Pixel(const MEMIMG& image, int x, int y)
{
    return LoadPixelBytes(MemImgPixelAddress(image, x, y), image.format->bytesPerPixel);
}

// Needs a run-length plane with more than `row` rows. The returned codes include the row-end code
// that closes the row.
std::vector<std::uint8_t> RunRow(const MEMIMG& image, int row)
{
    // Rows are consecutive in the plane; walk to the wanted one.
    const std::uint8_t* p = image.runLengthPlane;
    // Skips one row per pass by stepping past everything up to and including that row's end code.
    for (int y = 0; y < row; ++y) {
        while ((*p & kRunKindMask) != kRunRowEnd) ++p;
        ++p;
    }
    std::vector<std::uint8_t> codes;
    // The end code is pushed before the loop test sees it, so every result ends with it.
    do codes.push_back(*p); while ((*p++ & kRunKindMask) != kRunRowEnd);
    return codes;
}

} // namespace

// A pitch of -1 asks for the default. The expected defaults are the row's bytes rounded up to a
// multiple of 16, for example 5 pixels of 4 bytes making 20 and then 32. wantLog2 is -1 where the
// pitch is not a power of two, as with 1280 or 1500. A pitch the caller supplies, such as 1500, is
// kept unrounded.
TEST(MemImgSetup, PitchesAndPowersOfTwo)
{
    struct Case {
        int width, layout, palette, alpha, pitch;
        int wantPitch, wantLog2, wantBytes;
    } cases[] = {
        {640, 0, 0, 0, -1, 1280, -1, 2},
        {512, 0, 0, 0, -1, 1024, 10, 2},
        {3, 1, 0, 0, -1, 16, 4, 4},      // 12 bytes rounded to 16
        {4, 0, 0, 0, -1, 16, -1, 2},     // 8-byte row in a 16-byte pitch
        {8, 0, 0, 0, -1, 16, 4, 2},
        {5, 0, 0, 1, -1, 32, 5, 4},     // 16-bit colour with an alpha byte: 4 bytes
        {5, 1, 1, 1, -1, 16, -1, 1},     // palette: one byte, alpha forced off
        {17, 2, 1, 1, -1, 32, 5, 1},    // single channel: no palette, no alpha
        {9, 3, 0, 0, -1, 32, 5, 2},
        {512, 0, 0, 0, 2048, 2048, 11, 2},
        {512, 0, 0, 0, 1500, 1500, -1, 2},
        {1, 2, 0, 0, -1, 16, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " layout " << c.layout << " pitch " << c.pitch);
        MEMIMG image;
        // The arguments are width, height, pitch, transparent colour, layout, palette, alpha and
        // plane request, and the plane request is 0 here.
        ASSERT_EQ(SetupMemImg(&image, c.width, 2, c.pitch, 0, c.layout, c.palette, c.alpha, 0), 0);
        EXPECT_EQ(image.magic, kMemImgMagic);
        EXPECT_EQ(image.pitch, c.wantPitch);
        EXPECT_EQ(image.log2Pitch, c.wantLog2);
        EXPECT_EQ(image.format->bytesPerPixel, c.wantBytes);
        // The flags are read back after setup, so a forced-off palette or alpha flag must still
        // yield the shared cached format.
        EXPECT_EQ(image.format, GetCachedPixelFormat(c.layout, image.alphaFlag, image.paletteFlag));
        EXPECT_EQ(image.pixelsNotOwned, 0);
        EXPECT_NE(image.pixels, nullptr);
        // With no external palette, both palette pointers point at storage inside the record
        // itself.
        EXPECT_EQ(image.palette, image.paletteStorage);
        EXPECT_EQ(image.paletteCopy, image.paletteCopyStorage);
        ReleaseMemImg(&image);
        EXPECT_EQ(image.magic, 0u);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

// The refusals are a zero or negative size, 32768 on either axis, a layout outside 0 to 3, a pitch
// too small for one row, a negative pitch other than -1, and an oversized pitch.
TEST(MemImgSetup, RefusesBadSizesLayoutsPitchesAndASecondSetup)
{
    struct Case {
        int width, height, pitch, layout;
    } refused[] = {
        {0, 1, -1, 0},     {1, 0, -1, 0},     {-5, 1, -1, 1},   {1, -5, -1, 1},
        {32768, 1, -1, 0}, {1, 32768, -1, 0}, {4, 4, -1, 4},    {4, 4, -1, -1},
        {4, 4, 7, 0} /* a row needs 8 bytes */, {4, 4, -7, 1}, {4, 4, 0x7FFFFFFF, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch
                                        << " layout " << c.layout);
        MEMIMG image;
        // The last argument asks for planes too, so a refusal must happen before any buffer is
        // allocated.
        EXPECT_EQ(SetupMemImg(&image, c.width, c.height, c.pitch, 0, c.layout, 0, 0, 1), -1);
        EXPECT_EQ(image.magic, 0u);
        EXPECT_TRUE(image.ownedPixels == nullptr);
    }

    MEMIMG image;
    // 32767 is the largest width accepted.
    ASSERT_EQ(SetupMemImg(&image, 32767, 1, -1, 0, 2, 0, 0, 0), 0);
    // A record that still holds the magic value is refused, so a live image must be released
    // before it is set up again.
    EXPECT_EQ(SetupMemImg(&image, 4, 4, -1, 0, 1, 0, 0, 0), -1);
    ReleaseMemImg(&image);
    EXPECT_EQ(SetupMemImg(&image, 4, 4, -1, 0, 1, 0, 0, 0), 0);
    ReleaseMemImg(&image);
    ReleaseMemImg(&image);  // a second release finds no magic and does nothing
}

TEST(MemImgSetup, SuppliedPixelsAreKeptAndNotFreed)
{
    std::vector<std::uint8_t> buffer(64 * 4, 0x5A);
    MEMIMG image;
    // Pixels placed in the record before setup are used as the buffer. Here they give a pitch of
    // 64 bytes, and log2Pitch is 6.
    image.pixels = buffer.data();
    ASSERT_EQ(SetupMemImg(&image, 8, 4, 64, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(image.pixels, buffer.data());
    EXPECT_EQ(image.pixelsNotOwned, 1);
    EXPECT_EQ(image.log2Pitch, 6);
    ReleaseMemImg(&image);
    EXPECT_EQ(buffer[0], 0x5A);
}

// The premultiplied plane exists only for alpha images, and the run-length plane exists for every
// layout except 2. Asking for no planes yields neither, even with alpha.
TEST(MemImgSetup, PlanesByLayoutAndAlpha)
{
    struct Case {
        int layout, palette, alpha, withPlanes;
        bool premultiplied, runLength;
    } cases[] = {
        {0, 0, 0, 1, false, true}, {0, 0, 1, 1, true, true},  {1, 0, 1, 1, true, true},
        {1, 1, 0, 1, false, true}, {2, 0, 0, 1, false, false}, {3, 0, 0, 1, false, true},
        {1, 0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        MEMIMG image;
        ASSERT_EQ(SetupMemImg(&image, 6, 3, -1, 0, c.layout, c.palette, c.alpha, c.withPlanes), 0);
        EXPECT_EQ(image.premultipliedPlane != nullptr, c.premultiplied);
        EXPECT_EQ(image.runLengthPlane != nullptr, c.runLength);
        ReleaseMemImg(&image);
        EXPECT_EQ(image.premultipliedPlane, nullptr);
        EXPECT_EQ(image.runLengthPlane, nullptr);
    }
}

TEST(MemImgSetup, ScreenImagesStartFromAClearRecord)
{
    MEMIMG image;
    // These stale values must not survive, because screen creation clears the whole record first.
    image.paletteCount = 9;
    image.transparentColour = 77;
    ASSERT_EQ(CreateScreenMemImg(&image, 640, 480, 0), 0);
    EXPECT_EQ(image.layout, 0);
    EXPECT_EQ(image.pitch, 1280);
    EXPECT_EQ(image.paletteCount, 0);
    EXPECT_EQ(image.transparentColour, 0u);
    EXPECT_EQ(image.runLengthPlane, nullptr);
    // Making it again replaces the old buffers (the record is cleared first).
    ASSERT_EQ(CreateScreenMemImg(&image, 320, 240, -1), 0);
    EXPECT_EQ(image.layout, 1);
    EXPECT_EQ(image.pitch, 1280);
    // The third argument picks the layout: 0 gives layout 0 and -1 gives layout 1. A width of 0 is
    // refused as in SetupMemImg.
    EXPECT_EQ(CreateScreenMemImg(&image, 0, 240, 1), -1);
}

TEST(MemImgViews, ShareThePixelsOfTheirParent)
{
    MEMIMG parent;
    ASSERT_EQ(SetupMemImg(&parent, 10, 8, -1, 0x1234, 0, 0, 0, 1), 0);
    parent.paletteCount = 3;
    MEMIMG view;
    // The arguments are x, y, width and height in the parent. The view shares the parent's buffer
    // and palette, owns neither, and has no run-length plane, so only the parent is released.
    DeriveMemImg(&view, &parent, 2, 3, 4, 5);
    EXPECT_EQ(view.magic, kMemImgMagic);
    EXPECT_EQ(view.width, 4);
    EXPECT_EQ(view.height, 5);
    EXPECT_EQ(view.pitch, parent.pitch);
    EXPECT_EQ(view.log2Pitch, parent.log2Pitch);
    EXPECT_EQ(view.format, parent.format);
    EXPECT_EQ(view.transparentColour, 0x1234u);
    EXPECT_EQ(view.paletteCount, 3);
    EXPECT_EQ(view.palette, parent.palette);
    // The offset is 3 rows of pitch plus 2 pixels of 2 bytes each, since layout 0 uses 2 bytes per
    // pixel.
    EXPECT_EQ(view.pixels, parent.pixels + 3 * parent.pitch + 2 * 2);
    EXPECT_EQ(view.runLengthPlane, nullptr);
    EXPECT_EQ(view.wholeImageFlag, 0);
    EXPECT_TRUE(view.ownedPixels == nullptr);

    // A rectangle reaching past the parent is cut to it.
    MEMIMG edge;
    // Columns 7 to 17 are cut to 7 to 10, giving a width of 3. Rows -2 to 2 are cut to 0 to 2,
    // giving a height of 2, and the start moves to row 0.
    DeriveMemImg(&edge, &parent, 7, -2, 10, 4);
    EXPECT_EQ(edge.width, 3);
    EXPECT_EQ(edge.height, 2);
    EXPECT_EQ(edge.pixels, parent.pixels + 7 * 2);
    MEMIMG outside;
    DeriveMemImg(&outside, &parent, 40, 40, 4, 4);
    EXPECT_EQ(outside.width, 0);
    EXPECT_EQ(outside.height, 0);
    ReleaseMemImg(&parent);
}

TEST(MemImgFill, FillsTheClippedRectangleOnly)
{
    for (int layout : {0, 1, 2}) {
        MEMIMG image;
        ASSERT_EQ(SetupMemImg(&image, 6, 4, -1, 0, layout, 0, 0, 0), 0);
        // A null rectangle means the whole image.
        FillMemImgRect(&image, nullptr, 0x11111111);
        // The rectangle is read as left, top, right and bottom with the right and bottom edges
        // exclusive. Cut to the 6x4 image it covers columns 0 to 2 and rows 2 to 3.
        const Rect rect{-3, 2, 3, 9};
        FillMemImgRect(&image, &rect, 0xABCDEF12);
        // Its right edge lies left of its left edge, so nothing is written.
        const Rect inverted{5, 3, 1, 4};
        FillMemImgRect(&image, &inverted, 0);
        // The fill stores only the pixel's bytes, so the expected value is the fill value masked
        // to 1, 2 or 4 bytes.
        const std::uint32_t mask = image.format->bytesPerPixel == 4 ? 0xFFFFFFFFu
                                   : image.format->bytesPerPixel == 2 ? 0xFFFFu : 0xFFu;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Pixel(image, x, y), ((x < 3 && y >= 2) ? 0xABCDEF12u : 0x11111111u) & mask)
                    << layout << ": " << x << "," << y;
        ReleaseMemImg(&image);
    }
}

// Whole fills of images whose rows follow each other without a gap (filled as one run) and of
// images with padded rows: every pixel takes the value, in every layout, and no padding byte
// is written. Widths 40 and 100 make runs that end part-way through a 64-byte store.
TEST(MemImgFill, WholeFillsReachEveryPixelAndLeaveThePadding)
{
    for (int layout : {0, 1, 2}) {
        for (int width : {4, 6, 13, 40, 100, 640}) {
            MEMIMG image;
            ASSERT_EQ(SetupMemImg(&image, width, 5, -1, 0, layout, 0, 0, 0), 0);
            const int bytes = image.format->bytesPerPixel;
            const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : bytes == 2 ? 0xFFFFu : 0xFFu;
            for (std::uint32_t value : {0xABCDEF12u, 0x7F7F7F7Fu, 0u}) {
                FillMemImgRect(&image, nullptr, value);
                for (int y = 0; y < 5; ++y) {
                    for (int x = 0; x < width; ++x) {
                        ASSERT_EQ(Pixel(image, x, y), value & mask) << layout << ", " << width << ": " << x << "," << y;
                    }
                    // For width 6 in layout 1 the row holds 24 bytes in a 32-byte pitch, leaving 8
                    // padding bytes. For width 40 in layout 1 the row holds 160 bytes, which
                    // equals the pitch, so there is no padding. The zero check relies on setup
                    // leaving the padding zero.
                    for (std::int64_t pad = std::int64_t{width} * bytes; pad < image.pitch; ++pad) {
                        ASSERT_EQ(image.pixels[y * image.pitch + pad], 0) << layout << ", " << width << ": row " << y;
                    }
                }
            }
            ReleaseMemImg(&image);
        }
    }
}

TEST(MemImgTransfers, RunLengthPlaneOfTransparentAndOpaqueRuns)
{
    // Row 0 is 70 black pixels then two of 0x102030. Row 1 is magenta every third column with
    // black between. Row 2 is left all black by the zeroed storage.
    Decoded decoded(BuildRgb24PixelFormat, 72, 3);
    for (int x = 70; x < 72; ++x) decoded.Set(x, 0, 0x102030);
    for (int x = 0; x < 72; ++x) decoded.Set(x, 1, x % 3 == 0 ? 0xFF00FF : 0);
    MEMIMG image;
    const std::uint32_t key = 0;  // black is transparent
    ASSERT_EQ(SetupMemImg(&image, 72, 3, -1, key, 1, 0, 0, 1), 0);
    // The arguments are source, alpha source, destination, source x, y, width and height,
    // destination x and y, and the key-to-alpha switch. Copying the whole image sets
    // wholeImageFlag, which is what builds the planes.
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &image, 0, 0, 72, 3, 0, 0, 0);
    EXPECT_EQ(image.wholeImageFlag, 1);
    // The transparent colour is a pixel value of the image: black with the no-mask byte.
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF000000u);
    ReleaseMemImg(&image);

    // A key of 0xFF000000 matches the converted black, so the black pixels count as transparent in
    // the run-length plane.
    ASSERT_EQ(SetupMemImg(&image, 72, 3, -1, 0xFF000000u, 1, 0, 0, 1), 0);
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &image, 0, 0, 72, 3, 0, 0, 0);
    EXPECT_EQ(RunRow(image, 0), (std::vector<std::uint8_t>{0x3F, 0x05, 0x41, 0xC0}));
    // Each three columns hold one magenta pixel then two keyed ones, giving one pair of codes
    // each. That makes 24 pairs for 72 columns, then the row end.
    std::vector<std::uint8_t> alternating;
    for (int x = 0; x < 72; x += 3) {
        alternating.push_back(0x40);
        alternating.push_back(0x01);
    }
    alternating.push_back(0xC0);
    EXPECT_EQ(RunRow(image, 1), alternating);
    EXPECT_EQ(RunRow(image, 2), (std::vector<std::uint8_t>{0x3F, 0x07, 0xC0}));
    ReleaseMemImg(&image);
}

TEST(MemImgTransfers, AlphaImagesGetPartialRunsAndAPremultipliedCopy)
{
    Decoded decoded(BuildArgb32PixelFormat, 5, 1);
    // The alphas are 0, 0xFF, 0x80, 0x01 and 0xFF: one transparent pixel, one opaque, two partial,
    // then one opaque. That matches the five expected codes.
    const std::uint32_t pixels[5] = {0x00FFFFFF, 0xFF102030, 0x80FF8040, 0x01FFFFFF, 0xFF000000};
    for (int x = 0; x < 5; ++x) decoded.Set(x, 0, pixels[x]);

    MEMIMG wide;
    ASSERT_EQ(SetupMemImg(&wide, 5, 1, -1, 0, 1, 0, 1, 1), 0);
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &wide, 0, 0, 5, 1, 0, 0, 0);
    EXPECT_EQ(RunRow(wide, 0), (std::vector<std::uint8_t>{0x00, 0x40, 0x81, 0x40, 0xC0}));
    EXPECT_EQ(wide.premultipliedValid, 1);
    for (int x = 0; x < 5; ++x) {
        // Each channel becomes channel times alpha shifted right by 8, and the alpha byte is kept.
        // Even an opaque pixel loses one step, so 0xFF102030 becomes 0xFF0F1F2F.
        const std::uint32_t v = pixels[x], a = v >> 24;
        const std::uint32_t want = (v & 0xFF000000u) | ((((v >> 16) & 0xFF) * a >> 8) << 16) |
                                   ((((v >> 8) & 0xFF) * a >> 8) << 8) | ((v & 0xFF) * a >> 8);
        EXPECT_EQ(LoadPixel32(wide.premultipliedPlane + 4 * x), want) << x;
    }
    ReleaseMemImg(&wide);

    MEMIMG narrow;
    // Layout 0 with alpha keeps the 16-bit colour in the low half and alpha in bits 16 to 23.
    ASSERT_EQ(SetupMemImg(&narrow, 5, 1, -1, 0, 0, 0, 1, 1), 0);
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &narrow, 0, 0, 5, 1, 0, 0, 0);
    EXPECT_EQ(RunRow(narrow, 0), (std::vector<std::uint8_t>{0x00, 0x40, 0x81, 0x40, 0xC0}));
    for (int x = 0; x < 5; ++x) {
        const std::uint32_t v = Pixel(narrow, x, 0);
        const std::uint32_t c = v & 0xFFFF, a = (v >> 16) & 0xFF;
        EXPECT_EQ(a, pixels[x] >> 24);
        // Each 5-6-5 field is multiplied in place by alpha, masked to its own bits shifted up by
        // 8, then shifted back. The product of the field and an alpha below 256 cannot spill into
        // a neighbouring field.
        const std::uint32_t want = (v & 0xFFFF0000u) |
                                   ((((c & 0xF800) * a) & 0xF80000) | (((c & 0x07E0) * a) & 0x7E000) |
                                    (((c & 0x001F) * a) & 0x1F00)) >> 8;
        EXPECT_EQ(LoadPixel32(narrow.premultipliedPlane + 4 * x), want) << x;
    }
    ReleaseMemImg(&narrow);
}

TEST(MemImgTransfers, APartialFillLeavesThePlanesAlone)
{
    Decoded decoded(BuildRgb24PixelFormat, 8, 8);
    MEMIMG image;
    ASSERT_EQ(SetupMemImg(&image, 8, 8, -1, 0, 1, 0, 0, 1), 0);
    // This sentinel shows whether the plane is rebuilt. Converting only 4 of 8 columns leaves
    // wholeImageFlag at 0, so the plane must keep it.
    image.runLengthPlane[0] = 0x99;
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &image, 0, 0, 4, 8, 0, 0, 0);
    EXPECT_EQ(image.wholeImageFlag, 0);
    EXPECT_EQ(image.runLengthPlane[0], 0x99);
    ReleaseMemImg(&image);
}

TEST(MemImgTransfers, PaletteImagesTakeTheDecodedPalette)
{
    Decoded decoded(BuildPalettePixelFormat, 4, 1);
    // Entry 0 is 0xFF00FF and entry 1 is 0xFE01FE: red and blue fall and green rises by one per
    // index.
    for (std::uint32_t i = 0; i < 256; ++i) decoded.image.format.palette[i] = 0xFF00FF - i * 0x010001u + i * 0x000100u;
    const std::uint32_t indices[4] = {3, 200, 7, 0};
    for (int x = 0; x < 4; ++x) decoded.Set(x, 0, indices[x]);
    for (int layout : {0, 1}) {
        MEMIMG image;
        // The transparent colour 7 is a palette index here, so column 2, which holds index 7, is
        // the keyed pixel in the expected run row.
        ASSERT_EQ(SetupMemImg(&image, 4, 1, -1, 7, layout, 1, 0, 1), 0);
        ConvertGraphImageToMemImg(&decoded.image, nullptr, &image, 0, 0, 4, 1, 0, 0, 0);
        // The expected count is one past the largest index used, which is 200.
        EXPECT_EQ(image.paletteCount, 201);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(image, x, 0), indices[x]);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t e = decoded.image.format.palette[i];
            const std::uint32_t r = (e >> 16) & 0xFF, g = (e >> 8) & 0xFF, b = e & 0xFF;
            // Layout 0 stores each palette entry as 16-bit 5-6-5. Layout 1 stores the 32-bit entry
            // unchanged.
            if (layout == 0)
                EXPECT_EQ(LoadPixel16(image.palette + 2 * i), ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
            else
                EXPECT_EQ(LoadPixel32(image.palette + 4 * i), e);
        }
        // The copy must match the palette over 1024 bytes, which is 256 entries of 4 bytes.
        EXPECT_EQ(0, std::memcmp(image.palette, image.paletteCopy, 1024));
        EXPECT_EQ(RunRow(image, 0), (std::vector<std::uint8_t>{0x41, 0x00, 0x40, 0xC0}));
        ReleaseMemImg(&image);
    }
}

TEST(MemImgTransfers, SingleChannelImagesKeepRed)
{
    // Layout 2 keeps only the red byte, so 0x80FFFF gives 0x80. Layout 3 holds 16 bits, and both
    // expected values repeat the byte.
    Decoded decoded(BuildRgb24PixelFormat, 2, 1);
    decoded.Set(0, 0, 0x80FFFF);
    decoded.Set(1, 0, 0xFF0000);
    MEMIMG single;
    ASSERT_EQ(SetupMemImg(&single, 2, 1, -1, 0, 2, 0, 0, 1), 0);
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &single, 0, 0, 2, 1, 0, 0, 0);
    EXPECT_EQ(Pixel(single, 0, 0), 0x80u);
    EXPECT_EQ(Pixel(single, 1, 0), 0xFFu);
    ReleaseMemImg(&single);
    MEMIMG depth;
    ASSERT_EQ(SetupMemImg(&depth, 2, 1, -1, 0, 3, 0, 0, 1), 0);
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &depth, 0, 0, 2, 1, 0, 0, 0);
    EXPECT_EQ(Pixel(depth, 0, 0), 0x8080u);  // widened 8 to 16 bits
    EXPECT_EQ(Pixel(depth, 1, 0), 0xFFFFu);
    ReleaseMemImg(&depth);
}

TEST(MemImgTransfers, AlphaImageAndKeyToAlpha)
{
    Decoded colour(BuildRgb24PixelFormat, 3, 1);
    colour.Set(0, 0, 0xFE00FF);
    colour.Set(1, 0, 0x123456);
    colour.Set(2, 0, 0xFE00FF);
    // The grey image supplies each pixel's alpha, which lands in the top byte of the layout-1
    // pixel.
    Decoded alpha(BuildGreyPalettePixelFormat, 3, 1);
    alpha.Set(0, 0, 0x40);
    alpha.Set(1, 0, 0x80);
    alpha.Set(2, 0, 0xFF);

    MEMIMG withAlpha;
    ASSERT_EQ(SetupMemImg(&withAlpha, 3, 1, -1, 0, 1, 0, 1, 1), 0);
    ConvertGraphImageToMemImg(&colour.image, &alpha.image, &withAlpha, 0, 0, 3, 1, 0, 0, 0);
    EXPECT_EQ(Pixel(withAlpha, 0, 0), 0x40FE00FFu);
    EXPECT_EQ(Pixel(withAlpha, 1, 0), 0x80123456u);
    EXPECT_EQ(Pixel(withAlpha, 2, 0), 0xFFFE00FFu);
    ReleaseMemImg(&withAlpha);

    MEMIMG keyed;
    // With the key-to-alpha switch on, both 0xFE00FF pixels get alpha 0 and the other gets 0xFF.
    // This gives transparent, opaque and transparent runs.
    ASSERT_EQ(SetupMemImg(&keyed, 3, 1, -1, 0xFE00FF, 1, 0, 1, 1), 0);
    ConvertGraphImageToMemImg(&colour.image, nullptr, &keyed, 0, 0, 3, 1, 0, 0, 1);
    EXPECT_EQ(Pixel(keyed, 0, 0), 0x00FE00FFu);
    EXPECT_EQ(Pixel(keyed, 1, 0), 0xFF123456u);
    EXPECT_EQ(RunRow(keyed, 0), (std::vector<std::uint8_t>{0x00, 0x40, 0x00, 0xC0}));
    ReleaseMemImg(&keyed);
}

TEST(MemImgTransfers, TransfersAreCutToBothImages)
{
    // Source pixel (x, y) holds 0x010101 times (4y + x + 1), so every pixel can be told apart.
    Decoded decoded(BuildRgb24PixelFormat, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) decoded.Set(x, y, 0x010101u * (y * 4 + x + 1));
    MEMIMG image;
    ASSERT_EQ(SetupMemImg(&image, 3, 3, -1, 0, 1, 0, 0, 0), 0);
    FillMemImgRect(&image, nullptr, 0);
    // Source rectangle (-1, -1, 5, 5) at destination (1, 0): only what lies inside both.
    ConvertGraphImageToMemImg(&decoded.image, nullptr, &image, -1, -1, 6, 6, 1, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Destination (x, y) shows source (x - 2, y - 1) when that exists.
            const int sx = x - 2, sy = y - 1;
            // An RGB24 source gains the 0xFF alpha byte in layout 1, so destination (2, 1) expects
            // source (0, 0) as 0xFF010101. Columns 0 to 1 and row 0 stay at the 0 fill.
            const std::uint32_t want =
                sx >= 0 && sy >= 0 ? (0x010101u * (sy * 4 + sx + 1)) | 0xFF000000u : 0u;
            EXPECT_EQ(Pixel(image, x, y), want) << x << "," << y;
        }

    MEMIMG other;
    ASSERT_EQ(SetupMemImg(&other, 2, 2, -1, 0, 1, 0, 0, 0), 0);
    FillMemImgRect(&other, nullptr, 0x55);
    // The arguments are destination, source, source rectangle (null for all of it), and
    // destination x and y. The 2x2 source at (2, 2) is cut to the one pixel inside the 3x3 image.
    // The value comes out as the raw 0x55 with no alpha added.
    EXPECT_EQ(ConvertMemImgToMemImg(&image, &other, nullptr, 2, 2), 0);
    EXPECT_EQ(Pixel(image, 2, 2), 0x55u);
    EXPECT_EQ(ConvertMemImgToMemImg(&image, &other, nullptr, 3, 0), -1);  // nothing inside
    const Rect far{5, 5, 9, 9};
    // The rectangle lies outside the 2x2 source, so nothing remains to copy and -1 is returned.
    EXPECT_EQ(ConvertMemImgToMemImg(&image, &other, &far, 0, 0), -1);
    ReleaseMemImg(&other);
    ReleaseMemImg(&image);
}

TEST(MemImgTransfers, CopyBackToADecodedImageSkipsTheKey)
{
    MEMIMG image;
    ASSERT_EQ(SetupMemImg(&image, 3, 1, -1, 0, 0, 0, 0, 0), 0);
    StorePixel16(MemImgPixelAddress(image, 0, 0), 0xF800);
    StorePixel16(MemImgPixelAddress(image, 1, 0), 0x1234);
    StorePixel16(MemImgPixelAddress(image, 2, 0), 0x001F);
    Decoded target(BuildRgb24PixelFormat, 3, 1);
    for (int x = 0; x < 3; ++x) target.Set(x, 0, 0xABCDEF);
    // The last two arguments are the key and the switch that turns it on. The pixel equal to
    // 0x1234 is skipped, so the target keeps 0xABCDEF there.
    CopyMemImgToGraphImage(&target.image, &image, 0, 0, 3, 1, 0, 0, 0x1234, 1);
    EXPECT_EQ(target.Get(0, 0), 0xFF0000u);  // widened to the full range
    EXPECT_EQ(target.Get(1, 0), 0xABCDEFu);
    EXPECT_EQ(target.Get(2, 0), 0x0000FFu);
    ReleaseMemImg(&image);

    MEMIMG alpha;
    ASSERT_EQ(SetupMemImg(&alpha, 3, 1, -1, 0, 1, 0, 1, 0), 0);
    FillMemImgRect(&alpha, nullptr, 0xFFFFFFFF);
    CopyMemImgToGraphImage(&target.image, &alpha, 0, 0, 3, 1, 0, 0, 0, 0);
    EXPECT_EQ(target.Get(0, 0), 0xFF0000u);  // alpha images are not copied back
    ReleaseMemImg(&alpha);
}

}  // namespace memimg_test
