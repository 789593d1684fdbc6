// Bitmap transfers onto and from pixels in memory.
#include "platform/gdi/dib_transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/pixel_channels.h"

namespace platform::gdi {
namespace {

// Sides beyond this would overflow the row arithmetic; no screen is that large.
constexpr std::int64_t kLargestSide = 32767;

// Bytes per pixel and the red, green and blue channels. Equality compares only the bytes and the
// masks, since shift and width follow from the mask.
struct Layout {
    int bytes = 4;
    Channel channels[3];
    bool operator==(const Layout& other) const
    {
        return bytes == other.bytes && channels[0].mask == other.channels[0].mask &&
               channels[1].mask == other.channels[1].mask && channels[2].mask == other.channels[2].mask;
    }
};

Layout LayoutOf(std::uint32_t bitCount, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    Layout layout;
    layout.bytes = static_cast<int>(bitCount / 8);
    layout.channels[0] = ChannelOf(red);
    layout.channels[1] = ChannelOf(green);
    layout.channels[2] = ChannelOf(blue);
    return layout;
}

// The bitmap's layout, false for one these transfers do not read.
bool BitmapLayout(const BitmapInfo* info, Layout* layout)
{
    // Height is checked by its absolute value because a negative height only marks a top-down
    // bitmap; both sides are capped at kLargestSide.
    if (info == nullptr || info->size < 40 || info->planes != 1 || info->width <= 0 || info->height == 0 ||
        info->width > kLargestSide || std::abs(static_cast<std::int64_t>(info->height)) > kLargestSide) {
        return false;
    }
    if (info->bitCount != 16 && info->bitCount != 32) {
        return false;
    }
    if (info->compression == BI_BITFIELDS) {
        // A zero mask would give a channel of width 0, so BI_BITFIELDS needs all three.
        if (info->masks[0] == 0 || info->masks[1] == 0 || info->masks[2] == 0) {
            return false;
        }
        *layout = LayoutOf(info->bitCount, info->masks[0], info->masks[1], info->masks[2]);
        return true;
    }
    if (info->compression != BI_RGB) {
        return false;
    }
    *layout = info->bitCount == 16 ? LayoutOf(16, 0x7C00, 0x03E0, 0x001F) : LayoutOf(32, 0xFF0000, 0x00FF00, 0x0000FF);
    return true;
}

bool DeviceLayout(const DevicePixels& device, Layout* layout)
{
    if (device.pixels == nullptr || device.width <= 0 || device.height <= 0 ||
        (device.bitCount != 16 && device.bitCount != 32) ||
        device.pitch < static_cast<std::int64_t>(device.width) * (device.bitCount / 8)) {
        return false;
    }
    *layout = LayoutOf(device.bitCount, device.redMask, device.greenMask, device.blueMask);
    return true;
}

// A channel's value widened to 8 bits by repeating its top bits, so white stays white.
std::uint32_t ToEightBits(std::uint32_t value, int width)
{
    // Width 5, value 31: the loop runs twice, giving 1023 over 10 bits. The final shift is
    // ceil(8/5)*5 - 8 = 2, so the result is 255; that expression equals the loop's filled count
    // minus 8. A width of 0 would never end the loop, and Convert skips it.
    if (width >= 8) {
        return value >> (width - 8);
    }
    std::uint32_t result = 0;
    for (int filled = 0; filled < 8; filled += width) {
        result = (result << width) | value;
    }
    return (result >> ((8 + width - 1) / width * width - 8)) & 0xFF;
}

std::uint32_t Convert(std::uint32_t pixel, const Layout& from, const Layout& to)
{
    std::uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const Channel& source = from.channels[i];
        const Channel& target = to.channels[i];
        if (source.width == 0 || target.width == 0) {
            continue;
        }
        const std::uint32_t eight = ToEightBits((pixel & source.mask) >> source.shift, source.width);
        // From 8 bits, a narrower target drops low bits (255 in 5 bits is 31) and a wider one gets
        // zero low bits.
        const std::uint32_t value = target.width <= 8 ? eight >> (8 - target.width) : eight << (target.width - 8);
        result |= (value << target.shift) & target.mask;
    }
    return result;
}

// `count` pixels from `source` to `target`, converting between layouts when they differ.
void CopyRun(std::uint8_t* target, const Layout& to, const std::uint8_t* source, const Layout& from, int count)
{
    // Identical layouts copy raw bytes, so bits outside the three masks pass through. The
    // converting path below leaves those bits zero.
    if (from == to) {
        std::memcpy(target, source, static_cast<std::size_t>(count) * static_cast<std::size_t>(to.bytes));
        return;
    }
    for (int i = 0; i < count; ++i) {
        WritePixel(target + i * to.bytes, to.bytes, Convert(ReadPixel(source + i * from.bytes, from.bytes), from, to));
    }
}

// Where a bitmap's rows lie in its bits: row `fromTop` counted from the image's top, null
// when the bits do not hold it.
struct BitmapRows {
    // Points at the first row the bits hold, which is row startScan in storage order.
    const std::uint8_t* bits;
    std::int64_t stride;
    std::int64_t height;
    bool topDown;
    std::int64_t startScan;
    std::int64_t scanLines;

    const std::uint8_t* Row(std::int64_t fromTop) const
    {
        if (fromTop < 0 || fromTop >= height) {
            return nullptr;
        }
        // A top-down bitmap stores its top row first, and a bottom-up one stores its bottom row
        // first, so row 0 from the top is band height - 1.
        const std::int64_t band = topDown ? fromTop : height - 1 - fromTop;
        // Rows outside the band the caller supplied are absent, and callers skip them.
        if (band < startScan || band >= startScan + scanLines) {
            return nullptr;
        }
        return bits + (band - startScan) * stride;
    }
};

}  // namespace

std::int64_t BitmapStride(const BitmapInfo& info)
{
    // Width 3 at 16 bits is 6 bytes, rounded up to 8 by adding 3 and clearing the low two bits.
    return (static_cast<std::int64_t>(info.width) * info.bitCount / 8 + 3) & ~std::int64_t{3};
}

int SetDIBitsToDevice(const DevicePixels& device, int xDest, int yDest, std::uint32_t width, std::uint32_t height,
                      int xSource, int ySource, std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                      const BitmapInfo* info, std::uint32_t /*usage*/)
{
    Layout from;
    Layout to;
    if (bits == nullptr || !BitmapLayout(info, &from) || !DeviceLayout(device, &to) ||
        width > static_cast<std::uint32_t>(kLargestSide) || height > static_cast<std::uint32_t>(kLargestSide)) {
        return 0;
    }
    const bool topDown = info->height < 0;
    const std::int64_t bitmapHeight = std::abs(static_cast<std::int64_t>(info->height));
    // The bits of a top-down bitmap must start at band 0.
    if (topDown && startScan != 0) {
        return 0;
    }
    const BitmapRows rows{static_cast<const std::uint8_t*>(bits), BitmapStride(*info), bitmapHeight, topDown,
                          static_cast<std::int64_t>(startScan), static_cast<std::int64_t>(scanLines)};
    // Columns within the bitmap and the device.
    const std::int64_t first = std::max<std::int64_t>({0, -static_cast<std::int64_t>(xSource), -static_cast<std::int64_t>(xDest)});
    const std::int64_t end = std::min<std::int64_t>({static_cast<std::int64_t>(width), info->width - static_cast<std::int64_t>(xSource),
                                                     device.width - static_cast<std::int64_t>(xDest)});
    if (first < end) {
        // ySource counts up from the bitmap's bottom, so the rectangle's top row, counted from the
        // top, is bitmapHeight - ySource - height. A 100-row bitmap with ySource 10 and height 20
        // gives rows 70 to 89, the lowest of them 10 rows above the bottom.
        const std::int64_t topRow = bitmapHeight - ySource - static_cast<std::int64_t>(height);
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(height); ++i) {
            const std::int64_t y = yDest + i;
            const std::uint8_t* source = rows.Row(topRow + i);
            // Rows off the device or missing from the bits are skipped one by one, and the rest of
            // the rectangle still draws.
            if (y < 0 || y >= device.height || source == nullptr) {
                continue;
            }
            CopyRun(device.pixels + device.pitch * y + (xDest + first) * to.bytes, to,
                    source + (xSource + first) * from.bytes, from, static_cast<int>(end - first));
        }
    }
    // The count is the rows supplied, not the rows drawn.
    return static_cast<int>(scanLines);
}

int StretchDIBits(const DevicePixels& device, int xDest, int yDest, int destWidth, int destHeight, int xSource,
                  int ySource, int sourceWidth, int sourceHeight, const void* bits, const BitmapInfo* info,
                  std::uint32_t /*usage*/, std::uint32_t operation)
{
    Layout from;
    Layout to;
    if (bits == nullptr || operation != SRCCOPY || destWidth < 0 || destHeight < 0 || sourceWidth < 0 ||
        sourceHeight < 0 || destWidth > kLargestSide || destHeight > kLargestSide || !BitmapLayout(info, &from) ||
        !DeviceLayout(device, &to)) {
        return 0;
    }
    // A zero size draws nothing but is not a refusal.
    if (destWidth == 0 || destHeight == 0 || sourceWidth == 0 || sourceHeight == 0) {
        return sourceHeight;
    }
    const bool topDown = info->height < 0;
    const std::int64_t bitmapHeight = std::abs(static_cast<std::int64_t>(info->height));
    // Unlike SetDIBitsToDevice, the bits hold the whole bitmap.
    const BitmapRows rows{static_cast<const std::uint8_t*>(bits), BitmapStride(*info), bitmapHeight, topDown, 0,
                          bitmapHeight};
    const std::int64_t topRow = bitmapHeight - ySource - sourceHeight;
    // The source column of each device column, -1 outside the bitmap or the device.
    std::vector<std::int64_t> columns(static_cast<std::size_t>(destWidth));
    for (std::int64_t i = 0; i < destWidth; ++i) {
        const std::int64_t x = xDest + i;
        // Integer division floors, so each device column takes the source pixel whose span covers
        // it: sourceWidth 2 onto destWidth 5 maps columns 0..4 to 0, 0, 0, 1, 1.
        const std::int64_t column = xSource + i * sourceWidth / destWidth;
        // The map is worked out once, and every row reuses it.
        columns[static_cast<std::size_t>(i)] = x < 0 || x >= device.width || column < 0 || column >= info->width ? -1 : column;
    }
    for (std::int64_t j = 0; j < destHeight; ++j) {
        const std::int64_t y = yDest + j;
        // Rows map the same way, so with sourceHeight 2 onto destHeight 4 each bitmap row draws
        // twice.
        const std::uint8_t* source = rows.Row(topRow + j * sourceHeight / destHeight);
        if (y < 0 || y >= device.height || source == nullptr) {
            continue;
        }
        std::uint8_t* target = device.pixels + device.pitch * y + static_cast<std::int64_t>(xDest) * to.bytes;
        // Same-layout pixels are written as read, bits outside the masks included.
        const bool same = from == to;
        for (std::int64_t i = 0; i < destWidth; ++i) {
            const std::int64_t column = columns[static_cast<std::size_t>(i)];
            if (column < 0) {
                continue;
            }
            const std::uint32_t pixel = ReadPixel(source + column * from.bytes, from.bytes);
            WritePixel(target + i * to.bytes, to.bytes, same ? pixel : Convert(pixel, from, to));
        }
    }
    return sourceHeight;
}

int GetDIBits(const DevicePixels& device, std::uint32_t startScan, std::uint32_t scanLines, void* bits,
              const BitmapInfo* info, std::uint32_t /*usage*/)
{
    Layout to;
    Layout from;
    // The roles are swapped from the other transfers: the device is read and the bitmap is
    // written.
    if (bits == nullptr || !BitmapLayout(info, &to) || !DeviceLayout(device, &from)) {
        return 0;
    }
    const bool topDown = info->height < 0;
    const std::int64_t bitmapHeight = std::abs(static_cast<std::int64_t>(info->height));
    const std::int64_t stride = BitmapStride(*info);
    // Rows run from startScan to the bitmap's end, at most scanLines of them: height 10, startScan
    // 8, scanLines 5 gives 2, and a startScan past the end gives 0.
    const std::int64_t lines = std::min<std::int64_t>(scanLines, bitmapHeight - std::min<std::int64_t>(startScan, bitmapHeight));
    // Columns beyond the smaller of the two widths keep the zeros from the memset, which read as
    // black.
    const std::int64_t columns = std::min<std::int64_t>(info->width, device.width);
    int read = 0;
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::int64_t k = 0; k < lines; ++k) {
        const std::int64_t band = static_cast<std::int64_t>(startScan) + k;
        // Band 0 of a bottom-up bitmap is the device's row bitmapHeight - 1.
        const std::int64_t y = topDown ? band : bitmapHeight - 1 - band;
        std::uint8_t* row = out + k * stride;
        // Clearing the whole stride also zeroes the row padding and any row the device cannot
        // supply.
        std::memset(row, 0, static_cast<std::size_t>(stride));
        if (y < 0 || y >= device.height) {
            continue;
        }
        CopyRun(row, to, device.pixels + device.pitch * y, from, static_cast<int>(columns));
        // Only rows actually taken from the device count toward the result.
        ++read;
    }
    return read;
}

}  // namespace platform::gdi
