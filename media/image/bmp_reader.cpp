// The BMP reader: uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit images, bit fields, RLE8 and
// RLE4, with info headers of 40 to 124 bytes. Palette images of 4 and 8 bits and the RLE forms
// stay palette images; 1-, 16- and 32-bit images and bit fields become RGB 24.
#include <algorithm>
#include <climits>
#include <cstring>

#include "media/core/log.h"
#include "media/image/image_decoder.h"
#include "media/image/pixel_access.h"
#include "media/image/pixel_format.h"
#include "platform/text/sjis_text.h"

namespace {

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::int64_t kMinInfoBytes = 40;
constexpr std::int64_t kMaxInfoBytes = 124;

enum BmpCompression : std::uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;      // |height|
    bool bottomUp = false;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t masks[3] = {};  // red, green, blue as found at offset 40 of the info block
    std::uint32_t palette[256] = {};
    std::int64_t dataOffset = 0;
};

std::int64_t PalettePitch(std::int64_t width)
{
    return (width + 3) & ~std::int64_t{3};
}

std::int64_t Rgb24Pitch(std::int64_t width)
{
    return (3 * width + 3) & ~std::int64_t{3};
}

// Reads and checks everything before the pixel data. False for anything not accepted.
bool ReadHeader(ImageStreamReader& in, BmpHeader& h)
{
    std::uint8_t file[kFileHeaderBytes];
    if (!in.Read(file, kFileHeaderBytes) || file[0] != 'B' || file[1] != 'M') return false;
    h.dataOffset = ReadLe32(file + 10);

    // The info block starts zeroed: fields a short stream does not reach are 0.
    std::uint8_t info[kMinInfoBytes + 12] = {};
    if (!in.Read(info, kMinInfoBytes)) return false;
    const std::uint32_t infoBytes = ReadLe32(info);
    if (infoBytes < kMinInfoBytes || infoBytes > kMaxInfoBytes) return false;
    // The masks are read at offset 40 whatever the header's size: inside a longer header, or
    // right behind a 40-byte one.
    in.ReadSome(info + kMinInfoBytes, 12);

    const auto width = static_cast<std::int32_t>(ReadLe32(info + 4));
    const auto height = static_cast<std::int32_t>(ReadLe32(info + 8));
    h.bitCount = ReadLe16(info + 14);
    h.compression = ReadLe32(info + 16);
    if (width <= 0 || height == 0 || height == INT_MIN) return false;
    h.width = width;
    h.height = height < 0 ? -std::int64_t{height} : height;
    h.bottomUp = height > 0;
    if (h.width > kMaxImageSide || h.height > kMaxImageSide) return false;

    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    switch (h.compression) {
    case kNone: break;
    case kRle8: if (h.bitCount != 8) return false; break;
    case kRle4: if (h.bitCount != 4) return false; break;
    case kBitFields: if (h.bitCount != 16 && h.bitCount != 32) return false; break;
    default: return false;  // embedded JPEG or PNG data, and anything unknown
    }
    for (int i = 0; i < 3; ++i) h.masks[i] = ReadLe32(info + 40 + 4 * i);

    if (h.bitCount <= 8) {
        // 2^bits entries always; a stream that ends first leaves the rest 0, and entries past
        // the file's own palette hold whatever bytes follow it.
        std::uint8_t entries[256 * 4] = {};
        if (!in.Seek(kFileHeaderBytes + infoBytes)) return false;
        in.ReadSome(entries, (std::int64_t{1} << h.bitCount) * 4);
        for (int i = 0; i < 256; ++i) h.palette[i] = ReadLe32(entries + 4 * i) & 0x00FFFFFFu;
    }
    return h.dataOffset <= in.Size();
}

// The output row that the file's line `line` stands for.
std::int64_t OutputRow(const BmpHeader& h, std::int64_t line)
{
    return h.bottomUp ? h.height - 1 - line : line;
}

// RLE8 and RLE4 into one index byte per pixel. Runs and moves are cut to the image; the input
// ends the picture wherever it runs out, keeping what was decoded.
void DecodeRle(const BmpHeader& h, const std::uint8_t* data, std::int64_t size, std::uint8_t* out,
               std::int64_t pitch)
{
    const bool four = h.compression == kRle4;
    std::int64_t x = 0, line = 0, at = 0;
    auto put = [&](std::uint8_t value) {
        if (x < h.width && line < h.height) out[OutputRow(h, line) * pitch + x] = value;
        ++x;
    };
    while (at + 2 <= size && line < h.height) {
        const std::uint8_t a = data[at], b = data[at + 1];
        at += 2;
        if (a != 0) {
            const std::int64_t count = std::min<std::int64_t>(a, h.width - std::min(x, h.width));
            for (std::int64_t k = 0; k < count; ++k) {
                put(four ? static_cast<std::uint8_t>(k & 1 ? b & 0x0F : b >> 4) : b);
            }
            x += a - count;
            continue;
        }
        if (b == 0) {
            x = 0;
            ++line;
        } else if (b == 1) {
            break;
        } else if (b == 2) {
            if (at + 2 > size) break;
            x += data[at];
            line += data[at + 1];
            at += 2;
        } else {
            const std::int64_t bytes = four ? (b + 1) / 2 : b;
            for (std::int64_t k = 0; k < b; ++k) {
                const std::int64_t from = at + (four ? k / 2 : k);
                if (from >= size) break;
                put(four ? static_cast<std::uint8_t>(k & 1 ? data[from] & 0x0F : data[from] >> 4)
                         : data[from]);
            }
            at += (bytes + 1) & ~std::int64_t{1};
        }
    }
}

// A channel of `width` bits widened to 8 by repeating its bits (5 bits: c << 3 | c >> 2).
std::uint32_t WidenChannel(std::uint32_t value, std::uint32_t mask)
{
    std::uint8_t location = 0, width = 0;
    GetMaskLocationWidth(mask, &location, &width);
    if (width == 0) return 0;
    const std::uint32_t c = (value & mask) >> location & ((width >= 32 ? 0 : 1u << width) - 1u);
    if (width >= 8) return c >> (width - 8);
    std::uint32_t out = 0;
    for (int shift = 8 - width; shift > -width; shift -= width)
        out |= shift >= 0 ? c << shift : c >> -shift;
    return out & 0xFF;
}

// The pixel of an image that becomes RGB 24, as 0x00RRGGBB.
struct RgbSource {
    const BmpHeader& h;
    std::uint32_t masks[3];

    std::uint32_t At(const std::uint8_t* row, std::int64_t x) const
    {
        switch (h.bitCount) {
        case 1: return h.palette[(row[x / 8] >> (7 - x % 8)) & 1];
        case 16: {
            const std::uint32_t v = ReadLe16(row + 2 * x);
            return WidenChannel(v, masks[0]) << 16 | WidenChannel(v, masks[1]) << 8 |
                   WidenChannel(v, masks[2]);
        }
        default: {
            const std::uint32_t v = ReadLe32(row + 4 * x);
            return WidenChannel(v, masks[0]) << 16 | WidenChannel(v, masks[1]) << 8 |
                   WidenChannel(v, masks[2]);
        }
        }
    }
};

RgbSource MakeRgbSource(const BmpHeader& h)
{
    RgbSource source{h, {0x7C00, 0x03E0, 0x001F}};
    if (h.bitCount == 32) {
        source.masks[0] = 0xFF0000;
        source.masks[1] = 0xFF00;
        source.masks[2] = 0xFF;
    }
    if (h.compression == kBitFields && (h.masks[0] | h.masks[1] | h.masks[2]) != 0)
        std::copy(h.masks, h.masks + 3, source.masks);
    return source;
}

} // namespace

int LoadBmpImage(ImageStream* stream, GraphImage* image)
{
    ImageStreamReader in(stream);
    BmpHeader h;
    if (!ReadHeader(in, h) || !in.Seek(h.dataOffset)) return -1;

    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const std::int64_t rowBytes = (h.bitCount * h.width + 7) / 8;
    const std::int64_t stride = (rowBytes + 3) & ~std::int64_t{3};
    if (stride * h.height > kMaxImagePixelBytes) return -1;
    const std::int64_t available = in.Remaining();

    // The file's data: for RLE as much as any sensible encoding of the image can take; else
    // every row, where only the last row's padding may be missing (read as 0).
    std::int64_t wanted = 0;
    if (rle) {
        wanted = std::min(available, 2 * h.width * h.height + 4 * h.height + 64);
    } else {
        if (available < (h.height - 1) * stride + rowBytes) return -1;
        wanted = std::min(available, stride * h.height);
    }
    // Zeroed rows: the last row's missing padding reads as 0.
    ImagePixels data(std::max<std::int64_t>(rle ? wanted : stride * h.height, 1));
    if (!data || !in.Read(data.get(), wanted)) return -1;

    std::memset(&image->format, 0, sizeof(image->format));
    std::int64_t pitch = 0;
    ImagePixels pixels;
    if (rle || h.bitCount == 4 || h.bitCount == 8) {
        pitch = h.bitCount == 8 && !rle ? stride : PalettePitch(h.width);
        if (!ImageSizeAllowed(h.width, h.height, pitch)) return -1;
        pixels = ImagePixels(pitch * h.height);
        if (!pixels) return -1;
        if (rle) {
            DecodeRle(h, data.get(), wanted, pixels.get(), pitch);
        } else {
            for (std::int64_t line = 0; line < h.height; ++line) {
                const std::uint8_t* from = data.get() + line * stride;
                std::uint8_t* to = pixels.get() + OutputRow(h, line) * pitch;
                if (h.bitCount == 8) {
                    std::memcpy(to, from, static_cast<std::size_t>(rowBytes));
                    continue;
                }
                for (std::int64_t x = 0; x < h.width; ++x)
                    to[x] = x % 2 ? from[x / 2] & 0x0F : from[x / 2] >> 4;
            }
        }
        BuildPalettePixelFormat(&image->format);
        const int entries = h.bitCount == 8 ? 256 : 16;
        std::copy(h.palette, h.palette + entries, image->format.palette);
    } else if (h.bitCount == 24 && h.compression == kNone) {
        pitch = stride;
        if (!ImageSizeAllowed(h.width, h.height, pitch)) return -1;
        pixels = ImagePixels(pitch * h.height);
        if (!pixels) return -1;
        for (std::int64_t line = 0; line < h.height; ++line) {
            std::memcpy(pixels.get() + OutputRow(h, line) * pitch, data.get() + line * stride,
                        static_cast<std::size_t>(stride));
        }
        BuildRgb24PixelFormat(&image->format);
    } else {
        pitch = Rgb24Pitch(h.width);
        if (!ImageSizeAllowed(h.width, h.height, pitch)) {
            return OutputLogText(SJIS_TEXT("ＤＩＢの作成に失敗しました3\n"));
        }
        pixels = ImagePixels(pitch * h.height);
        if (!pixels) {
            return OutputLogText(SJIS_TEXT(
                "２４ビットカラー化したグラフィックを格納するメモリ領域の確保に失敗しました\n"));
        }
        const RgbSource source = MakeRgbSource(h);
        for (std::int64_t line = 0; line < h.height; ++line) {
            const std::uint8_t* from = data.get() + line * stride;
            std::uint8_t* to = pixels.get() + OutputRow(h, line) * pitch;
            for (std::int64_t x = 0; x < h.width; ++x) StorePixel24(to + 3 * x, source.At(from, x));
        }
        BuildRgb24PixelFormat(&image->format);
    }

    image->width = static_cast<std::int32_t>(h.width);
    image->height = static_cast<std::int32_t>(h.height);
    image->pitch = static_cast<std::int32_t>(pitch);
    image->pixels = pixels.Release();
    return 0;
}
