// The bitmap transfers: one-to-one and magnified copies onto device pixels, the row order of
// top-down bitmaps, layout conversion, and reading the device back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dib_transfer.h"
#include "tests/platform/gdi/test_device.h"

namespace {

using namespace platform::gdi;

using gdi_test::Device;

// A device with 8-bit red, green and blue in a 32-bit pixel and no alpha mask, the layout most
// tests compare against.
Device Device32(int width, int height)
{
    return Device(width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF);
}

// A top-down 32-bit bitmap whose pixel (x, y) from the top holds y * 256 + x + 1.
struct Bitmap {
    // A negative info.height marks the rows as stored top to bottom. The bottom-up test later
    // reuses this header with the sign flipped.
    Bitmap(int width, int height, int bits = 32)
    {
        info.width = width;
        info.height = -height;
        info.bitCount = static_cast<std::uint16_t>(bits);
        // BI_BITFIELDS with explicit masks: 8:8:8 in 32 bits, otherwise 5:6:5 in 16.
        info.compression = BI_BITFIELDS;
        if (bits == 32) {
            info.masks[0] = 0xFF0000;
            info.masks[1] = 0x00FF00;
            info.masks[2] = 0x0000FF;
        } else {
            info.masks[0] = 0xF800;
            info.masks[1] = 0x07E0;
            info.masks[2] = 0x001F;
        }
        // BitmapStride gives the bytes per row including any padding, so rows are placed at that
        // spacing rather than at width times bytes per pixel.
        bytes.assign(static_cast<std::size_t>(BitmapStride(info)) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t value = Value(x, y);
                std::memcpy(bytes.data() + BitmapStride(info) * y + x * (bits / 8), &value, bits / 8);
            }
        }
    }
    std::uint32_t Value(int x, int y) const
    {
        // 32-bit values are y * 256 + x + 1, so no pixel is zero and a zero read from the device
        // means untouched. 16-bit values come from a small formula on x and y, kept within 16
        // bits.
        return info.bitCount == 32 ? static_cast<std::uint32_t>(y * 256 + x + 1) : static_cast<std::uint32_t>((y * 37 + x * 11) & 0xFFFF);
    }
    BitmapInfo info;
    std::vector<std::uint8_t> bytes;
};

TEST(DibTransfer, ACopyOfTheWholeBitmapPutsItsTopRowAtTheTop)
{
    Bitmap bitmap(5, 4);
    Device device = Device32(5, 4);
    // The arguments are destination x, y, width and height, then source x and y, the first scan
    // line and the line count. The result is the number of lines set, here all 4.
    EXPECT_EQ(SetDIBitsToDevice(device.view, 0, 0, 5, 4, 0, 0, 0, 4, bitmap.bytes.data(), &bitmap.info, DIB_RGB_COLORS), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(device.At(x, y), bitmap.Value(x, y)) << x << "," << y;
        }
    }
}

// The front-screen update draws a rectangle of a screen-sized top-down bitmap with its source
// row counted from the bottom: screen height - height - top.
TEST(DibTransfer, TopDownSourceRowsCountFromTheBottom)
{
    const int width = 8;
    const int height = 6;
    Bitmap bitmap(width, height);
    struct Case {
        int left, top, right, bottom;
    } cases[] = {{0, 0, 8, 6}, {2, 1, 5, 3}, {0, 5, 8, 6}, {7, 0, 8, 6}};
    for (const Case& c : cases) {
        for (bool stretch : {false, true}) {
            Device device = Device32(width, height);
            const int w = c.right - c.left;
            const int h = c.bottom - c.top;
            // For the rectangle (2, 1)-(5, 3): h = 2 and sourceY = 6 - 2 - 1 = 3, which, counted
            // from the bottom of a 6-row bitmap, means rows 1 and 2 from the top. Each pixel
            // should therefore land where it sits in the bitmap.
            const int sourceY = height - h - c.top;
            if (stretch) {
                StretchDIBits(device.view, c.left, c.top, w, h, c.left, sourceY, w, h, bitmap.bytes.data(), &bitmap.info,
                              DIB_RGB_COLORS, SRCCOPY);
            } else {
                SetDIBitsToDevice(device.view, c.left, c.top, w, h, c.left, sourceY, 0, height, bitmap.bytes.data(),
                                  &bitmap.info, DIB_RGB_COLORS);
            }
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                    // Outside the rectangle the device must still be zero, so nothing is drawn
                    // beyond it.
                    EXPECT_EQ(device.At(x, y), inside ? bitmap.Value(x, y) : 0u)
                        << "stretch " << stretch << " rect " << c.left << "," << c.top << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(DibTransfer, AMagnifiedStretchReplicatesEachPixel)
{
    Bitmap bitmap(4, 3);
    for (int factor : {2, 3}) {
        Device device = Device32(4 * factor, 3 * factor);
        // StretchDIBits returns the number of source lines (3), not the magnified height.
        EXPECT_EQ(StretchDIBits(device.view, 0, 0, 4 * factor, 3 * factor, 0, 0, 4, 3, bitmap.bytes.data(), &bitmap.info,
                                DIB_RGB_COLORS, SRCCOPY),
                  3);
        for (int y = 0; y < 3 * factor; ++y) {
            for (int x = 0; x < 4 * factor; ++x) {
                // Each destination pixel shows source pixel (x / factor, y / factor): with factor
                // 3, device columns 3 to 5 all show source column 1.
                EXPECT_EQ(device.At(x, y), bitmap.Value(x / factor, y / factor)) << factor << ": " << x << "," << y;
            }
        }
    }
}

TEST(DibTransfer, LayoutsConvertByTheirMasksAndBackExactly)
{
    // A 5:6:5 bitmap onto a 32-bit device widens each channel by repeating its top bits; read
    // back as 5:6:5 it gives the same values.
    Bitmap bitmap(6, 5, 16);
    Device device = Device32(6, 5);
    SetDIBitsToDevice(device.view, 0, 0, 6, 5, 0, 0, 0, 5, bitmap.bytes.data(), &bitmap.info, DIB_RGB_COLORS);
    const std::uint32_t sample = bitmap.Value(3, 2);
    // Each channel is widened to 8 bits by shifting it up and filling the low bits with its top
    // bits. A 5-bit red of 31 gives 31 << 3 | 31 >> 2 = 248 | 7 = 255.
    const std::uint32_t r = (sample >> 11) & 31, g = (sample >> 5) & 63, b = sample & 31;
    EXPECT_EQ(device.At(3, 2), ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2));
    // A fresh device starts all zero, the baseline that the zero checks in these tests rely on.
    EXPECT_EQ(Device32(1, 1).At(0, 0), 0u);

    // The buffer is filled with 0xAA, so any byte GetDIBits fails to write shows up in the
    // comparison.
    std::vector<std::uint8_t> back(bitmap.bytes.size(), 0xAA);
    EXPECT_EQ(GetDIBits(device.view, 0, 5, back.data(), &bitmap.info, DIB_RGB_COLORS), 5);
    EXPECT_EQ(back, bitmap.bytes);

    // White stays white through 5:5:5.
    Device narrow(1, 1, 16, 0x7C00, 0x03E0, 0x001F);
    BitmapInfo white;
    white.width = 1;
    white.height = -1;
    white.bitCount = 32;
    const std::uint32_t pixel = 0xFFFFFF;
    SetDIBitsToDevice(narrow.view, 0, 0, 1, 1, 0, 0, 0, 1, &pixel, &white, DIB_RGB_COLORS);
    // 0x7FFF is all three 5-bit fields full, with the unused top bit clear.
    EXPECT_EQ(narrow.At(0, 0), 0x7FFFu);
}

TEST(DibTransfer, ReadingBackABottomUpBitmapTurnsTheRows)
{
    Bitmap bitmap(3, 4);
    Device device = Device32(3, 4);
    SetDIBitsToDevice(device.view, 0, 0, 3, 4, 0, 0, 0, 4, bitmap.bytes.data(), &bitmap.info, DIB_RGB_COLORS);
    BitmapInfo bottomUp = bitmap.info;
    // A positive height makes the same header describe a bottom-up bitmap, so GetDIBits fills the
    // buffer starting from the lowest device row.
    bottomUp.height = 4;
    std::vector<std::uint32_t> rows(12);
    EXPECT_EQ(GetDIBits(device.view, 0, 4, rows.data(), &bottomUp, DIB_RGB_COLORS), 4);
    for (int k = 0; k < 4; ++k) {
        // Buffer row k holds device row 3 - k, checked at column 1: for k = 0 it must hold
        // Value(1, 3).
        EXPECT_EQ(rows[static_cast<std::size_t>(k) * 3 + 1], bitmap.Value(1, 3 - k));
    }
}

TEST(DibTransfer, CopiesClipToTheDeviceAndTheBitmap)
{
    Bitmap bitmap(4, 4);
    Device device = Device32(4, 4);
    // Half off the device to the left and top, and a source reaching past the bitmap.
    SetDIBitsToDevice(device.view, -2, -1, 4, 4, 0, 0, 0, 4, bitmap.bytes.data(), &bitmap.info, DIB_RGB_COLORS);
    // Placed at (-2, -1), device (0, 0) shows bitmap (2, 1); the part to the left of and above the
    // device is dropped.
    EXPECT_EQ(device.At(0, 0), bitmap.Value(2, 1));
    EXPECT_EQ(device.At(1, 2), bitmap.Value(3, 3));
    // Device column 2 lies beyond the 4-wide bitmap placed at -2, so it stays zero.
    EXPECT_EQ(device.At(2, 0), 0u);
    Device other = Device32(4, 4);
    // Source (2, 0) with a 4 x 4 extent reaches past the bitmap's right edge, and 8 x 8 at (1, 1)
    // reaches past the device. Each source pixel covers 2 x 2 device pixels, so device (3, 3)
    // shows source (2 + 1, 0 + 1).
    StretchDIBits(other.view, 1, 1, 8, 8, 2, 0, 4, 4, bitmap.bytes.data(), &bitmap.info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(other.At(1, 1), bitmap.Value(2, 0));
    EXPECT_EQ(other.At(3, 3), bitmap.Value(3, 1));
    EXPECT_EQ(other.At(0, 0), 0u);
}

TEST(DibTransfer, UnreadableBitmapsAreRefusedWithoutTouchingTheDevice)
{
    Bitmap good(2, 2);
    struct Case {
        const char* what;
        void (*spoil)(BitmapInfo&);
    } cases[] = {
        {"24 bits", [](BitmapInfo& i) { i.bitCount = 24; }},
        {"zero width", [](BitmapInfo& i) { i.width = 0; }},
        {"zero height", [](BitmapInfo& i) { i.height = 0; }},
        {"huge width", [](BitmapInfo& i) { i.width = 1 << 30; }},
        {"two planes", [](BitmapInfo& i) { i.planes = 2; }},
        {"no masks", [](BitmapInfo& i) { i.masks[1] = 0; }},
        {"compressed", [](BitmapInfo& i) { i.compression = 1; }},
        {"short header", [](BitmapInfo& i) { i.size = 12; }},
    };
    for (const Case& c : cases) {
        // Each case spoils one field of a copy of a good header. All three calls must return 0 and
        // leave the device zero.
        BitmapInfo info = good.info;
        c.spoil(info);
        Device device = Device32(2, 2);
        EXPECT_EQ(SetDIBitsToDevice(device.view, 0, 0, 2, 2, 0, 0, 0, 2, good.bytes.data(), &info, DIB_RGB_COLORS), 0)
            << c.what;
        EXPECT_EQ(StretchDIBits(device.view, 0, 0, 2, 2, 0, 0, 2, 2, good.bytes.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0)
            << c.what;
        EXPECT_EQ(GetDIBits(device.view, 0, 2, device.pixels.data(), &info, DIB_RGB_COLORS), 0) << c.what;
        EXPECT_EQ(device.At(0, 0), 0u) << c.what;
    }
    Device device = Device32(2, 2);
    // A negative destination width and a raster operation other than SRCCOPY are also refused with
    // 0.
    EXPECT_EQ(StretchDIBits(device.view, 0, 0, -2, 2, 0, 0, 2, 2, good.bytes.data(), &good.info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(device.view, 0, 0, 2, 2, 0, 0, 2, 2, good.bytes.data(), &good.info, DIB_RGB_COLORS, 0x00EE0086), 0);
    EXPECT_EQ(device.At(0, 0), 0u);
}

}  // namespace
