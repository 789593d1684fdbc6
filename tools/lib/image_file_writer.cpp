// The image file writers of the toolkit.
#include "tools/lib/image_file_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/lib/byte_writer.h"

namespace toolkit {

namespace {

// Finds the position of the mask's lowest set bit by testing bits upward from bit 0. For example,
// 0x07E0 gives 5. A zero mask returns 0 before the loop, which would otherwise never end.
int MaskShift(std::uint32_t mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1u << shift)) ++shift;
    return shift;
}

int MaskWidth(std::uint32_t mask)
{
    int width = 0;
    // Shifts the mask down to its lowest set bit, then counts the set bits in a row from there.
    // For example, 0x07E0 becomes 0x3F, which gives 6. Set bits above a gap are not counted, and a
    // zero mask gives 0.
    for (std::uint32_t m = mask >> MaskShift(mask); m & 1; m >>= 1) ++width;
    return width;
}

std::uint32_t Channel(std::uint32_t argb, int index)  // 0 red, 1 green, 2 blue, 3 alpha
{
    // Alpha is index 3 and comes from the top byte, so the channel order matches the mask order
    // red, green, blue, alpha that PackByMasks walks.
    static const int kShift[4] = {16, 8, 0, 24};
    return argb >> kShift[index] & 0xFF;
}

// Writes the low `bytes` bytes of the value, least significant first. With 3 bytes, 0xAARRGGBB
// goes out as BB, GG, RR, and alpha is dropped.
void PutPixel(ByteWriter& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.U8(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t Bgr555(std::uint32_t argb)
{
    // Keeps the top five bits of each channel: red in bits 10-14, green in bits 5-9, blue in bits
    // 0-4, with bit 15 clear. For example, red 0xFF, green 0x80 and blue 0 give 0x7C00 | 0x0200 =
    // 0x7E00.
    return (Channel(argb, 0) >> 3) << 10 | (Channel(argb, 1) >> 3) << 5 | Channel(argb, 2) >> 3;
}

// One BMP row of pixels, padded to 4 bytes.
std::vector<std::uint8_t> BmpRow(const ToolImage& image, int y, const BmpOptions& o)
{
    std::vector<std::uint8_t> row;
    // The alpha mask is 0, so PackByMasks never places alpha in BMP bit-field pixels, even though
    // it reads four masks.
    const std::uint32_t masks[4] = {o.masks[0], o.masks[1], o.masks[2], 0};
    if (o.bitCount < 8) {
        const int perByte = 8 / o.bitCount;
        // Rounds the row up to whole bytes: 5 pixels at 4 bits need 3 bytes.
        row.assign((image.width + perByte - 1) / perByte, 0);
        for (int x = 0; x < image.width; ++x) {
            // Packs pixels into each byte from the most significant bits down. At 2 bits, x = 5 is
            // the second pixel of its byte, so the shift is 8 - 2 * 2 = 4.
            const int shift = 8 - o.bitCount * (x % perByte + 1);
            // Masking the index to bitCount bits keeps a larger value from spilling into the bits
            // of neighbouring pixels.
            row[x / perByte] |= static_cast<std::uint8_t>((image.At(x, y) & ((1u << o.bitCount) - 1)) << shift);
        }
    } else {
        ByteWriter out;
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.At(x, y);
            switch (o.bitCount) {
            case 8: out.U8(static_cast<std::uint8_t>(v)); break;
            // Only compression 3 packs 16-bit pixels with the masks. Any other compression writes
            // X1R5G5B5.
            case 16: out.U16(static_cast<std::uint16_t>(o.compression == 3 ? PackByMasks(v, masks) : Bgr555(v))); break;
            case 24: PutPixel(out, v, 3); break;
            default: out.U32(o.compression == 3 ? PackByMasks(v, masks) : v); break;
            }
        }
        row = out.Take();
    }
    // Pads the row with zero bytes up to a multiple of 4. For example, 3 pixels at 24 bits make 9
    // bytes, padded to 12.
    row.resize((row.size() + 3) & ~std::size_t{3}, 0);
    return row;
}

void PutBmpHeaders(ByteWriter& out, int width, int height, int bitCount, std::uint32_t compression,
                   std::uint32_t headerSize, const std::uint32_t masks[3],
                   const std::vector<std::uint32_t>& palette, std::size_t dataBytes)
{
    // A 40-byte header has no room for masks, so with bit fields the three mask words follow the
    // header and are counted in the pixel data offset.
    const bool masksAfter = compression == 3 && headerSize == 40;
    // Example: a 40-byte header with a 16-entry palette puts the pixel data at 14 + 40 + 64 = 118.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + headerSize + (masksAfter ? 12 : 0) + 4 * palette.size());
    // The file size field is the data offset plus the data bytes, followed by two zero reserved
    // words.
    out.U8('B').U8('M').U32(static_cast<std::uint32_t>(offset + dataBytes)).U16(0).U16(0).U32(offset);
    out.U32(headerSize).I32(width).I32(height).U16(1).U16(static_cast<std::uint16_t>(bitCount));
    out.U32(compression).U32(static_cast<std::uint32_t>(dataBytes)).I32(2835).I32(2835);
    // The colours-used field holds the palette size, and the important-colours field is 0.
    out.U32(static_cast<std::uint32_t>(palette.size())).U32(0);
    if (headerSize > 40 || masksAfter) {
        for (int i = 0; i < 3; ++i) out.U32(masks[i]);
    }
    if (headerSize > 40) {
        out.U32(0);  // alpha mask
        out.U32(0x73524742);  // colour space "sRGB"
        // The header fields end at offset 60 after the colour space word, so the rest up to
        // headerSize is zero: 48 bytes for 108 and 64 bytes for 124.
        for (std::uint32_t i = 60; i < headerSize; ++i) out.U8(0);
    }
    // The top byte of each entry is cleared, so the reserved fourth byte of every palette entry is
    // 0.
    for (std::uint32_t entry : palette) out.U32(entry & 0x00FFFFFF);
}

void EncodeRleLine(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& line, bool four)
{
    std::size_t x = 0;
    while (x < line.size()) {
        std::size_t run = 1;
        while (x + run < line.size() && run < 255 && line[x + run] == line[x]) ++run;
        // A run of two or more equal values is written as an encoded pair, as is anything in a
        // line's last two values. An absolute stretch needs at least three values because counts 0
        // to 2 after a zero byte are escape codes.
        if (run >= 2 || line.size() - x < 3) {
            out.push_back(static_cast<std::uint8_t>(run));
            // In RLE4 the index fills both nibbles, so every pixel of the run gets it.
            out.push_back(four ? static_cast<std::uint8_t>(line[x] << 4 | line[x]) : line[x]);
            x += run;
            continue;
        }
        // A literal stretch up to the next pair of equal values.
        std::size_t n = 1;
        while (x + n < line.size() && n < 255 && !(x + n + 1 < line.size() && line[x + n] == line[x + n + 1])) ++n;
        // A stretch of fewer than three values is too short for absolute mode, so the first value
        // goes out as a run of 1 and the rest is reconsidered.
        if (n < 3) {
            out.push_back(1);
            out.push_back(four ? static_cast<std::uint8_t>(line[x] << 4 | line[x]) : line[x]);
            ++x;
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(n));
        std::size_t bytes = 0;
        if (four) {
            // Packs two indices per byte, high nibble first. An odd count leaves the last low
            // nibble 0.
            for (std::size_t k = 0; k < n; k += 2, ++bytes) {
                const std::uint8_t low = k + 1 < n ? line[x + k + 1] : 0;
                out.push_back(static_cast<std::uint8_t>(line[x + k] << 4 | low));
            }
        } else {
            out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(x), line.begin() + static_cast<std::ptrdiff_t>(x + n));
            bytes = n;
        }
        // Absolute data must end on an even byte count. For example, 5 RLE8 values get one pad
        // byte, and 5 RLE4 values (3 bytes) also get one.
        if (bytes % 2) out.push_back(0);
        x += n;
    }
}

std::uint32_t Tga16(std::uint32_t argb)
{
    // Bit 15 is set when alpha is 128 or more. The lower 15 bits are Bgr555's.
    return (Channel(argb, 3) >= 128 ? 0x8000u : 0u) | Bgr555(argb);
}

}  // namespace

std::uint32_t PackByMasks(std::uint32_t argb, const std::uint32_t masks[4])
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (masks[i] == 0) continue;
        const int width = MaskWidth(masks[i]);
        // Narrows a channel by dropping low bits, or widens it by shifting left, to fit its mask's
        // width. A zero mask skips its channel. Example: green 0xC4 with mask 0x07E0 (width 6)
        // becomes 0x31, then 0x620 once shifted by 5.
        const std::uint32_t c = width >= 8 ? Channel(argb, i) << (width - 8) : Channel(argb, i) >> (8 - width);
        value |= (c << MaskShift(masks[i])) & masks[i];
    }
    return value;
}

std::vector<std::uint8_t> EncodeBmpRle(const ToolImage& image, bool four, bool topDown)
{
    std::vector<std::uint8_t> out;
    for (int line = 0; line < image.height; ++line) {
        // File line order is bottom row first unless topDown.
        const int y = topDown ? line : image.height - 1 - line;
        std::vector<std::uint8_t> values(image.width);
        for (int x = 0; x < image.width; ++x) values[x] = static_cast<std::uint8_t>(image.At(x, y) & (four ? 0x0F : 0xFF));
        EncodeRleLine(out, values, four);
        out.push_back(0);
        // Each line ends with the pair 0,0 (end of line), except the last, which ends with 0,1
        // (end of bitmap).
        out.push_back(line + 1 < image.height ? 0 : 1);
    }
    return out;
}

std::vector<std::uint8_t> WriteBmpAround(int width, int height, int bitCount,
                                         std::uint32_t compression,
                                         const std::vector<std::uint32_t>& palette,
                                         const std::vector<std::uint8_t>& data)
{
    ByteWriter out;
    const std::uint32_t masks[3] = {0, 0, 0};
    // The masks are zero, so compression 3 with this 40-byte header writes three zero mask words
    // ahead of the unchanged data.
    PutBmpHeaders(out, width, height, bitCount, compression, 40, masks, palette, data.size());
    out.Bytes(data);
    return out.Take();
}

std::vector<std::uint8_t> WriteBmp(const ToolImage& image, const BmpOptions& o)
{
    std::vector<std::uint8_t> data;
    if (o.compression == 1 || o.compression == 2) {
        // Compression 2 selects the four-bit RLE coding, and 1 the eight-bit one.
        data = EncodeBmpRle(image, o.compression == 2, o.topDown);
    } else {
        for (int line = 0; line < image.height; ++line) {
            const std::vector<std::uint8_t> row = BmpRow(image, o.topDown ? line : image.height - 1 - line, o);
            data.insert(data.end(), row.begin(), row.end());
        }
        if (o.dropLastPadding) {
            const std::size_t rowBytes = (static_cast<std::size_t>(o.bitCount) * image.width + 7) / 8;
            // Removes only the last row's padding, and the header then records the shorter size.
            // For example, a 9-byte row padded to 12 loses 3 bytes.
            data.resize(data.size() - (((rowBytes + 3) & ~std::size_t{3}) - rowBytes));
        }
    }
    ByteWriter out;
    // A top-down picture is stored with a negative height.
    PutBmpHeaders(out, image.width, o.topDown ? -image.height : image.height, o.bitCount,
                  o.compression, o.headerSize, o.masks, o.palette, data.size());
    out.Bytes(data);
    return out.Take();
}

std::vector<std::uint8_t> WriteTga(const ToolImage& image, const TgaOptions& o)
{
    const bool mapped = o.type == 1 || o.type == 9;
    const bool rle = o.type == 9 || o.type == 10;
    // Colour-mapped types store one index byte per pixel. The other types store depth / 8 bytes
    // per pixel.
    const int valueBytes = mapped ? 1 : o.depth / 8;
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(o.id.size())).U8(mapped ? 1 : 0).U8(o.type);
    // The colour map spec holds the first index, the entry count and the entry bits, which are
    // zero unless the image is mapped.
    out.U16(o.mapFirst).U16(static_cast<std::uint16_t>(o.colourMap.size()));
    out.U8(static_cast<std::uint8_t>(mapped ? o.depth : 0));
    out.U16(0).U16(0).U16(static_cast<std::uint16_t>(image.width)).U16(static_cast<std::uint16_t>(image.height));
    // Mapped images declare 8-bit pixels, and the descriptor byte is written unchanged.
    out.U8(static_cast<std::uint8_t>(mapped ? 8 : o.depth)).U8(o.descriptor);
    out.Bytes(o.id);
    auto value = [&](std::uint32_t v) -> std::uint32_t {
        if (mapped) return v & 0xFF;
        return o.depth == 16 ? Tga16(v) : v;
    };
    // Colour map entries use depth / 8 bytes each, and 16-bit entries go through Tga16.
    for (std::uint32_t entry : o.colourMap) PutPixel(out, o.depth == 16 ? Tga16(entry) : entry, o.depth / 8);

    // The values in file order.
    std::vector<std::uint32_t> values;
    for (int line = 0; line < image.height; ++line) {
        // Descriptor bit 0x20 stores the top row first. Without it, rows run bottom up, and bit
        // 0x10 reverses each row.
        const int y = o.descriptor & 0x20 ? line : image.height - 1 - line;
        for (int i = 0; i < image.width; ++i) {
            const int x = o.descriptor & 0x10 ? image.width - 1 - i : i;
            values.push_back(value(image.At(x, y)));
        }
    }
    if (!rle) {
        for (std::uint32_t v : values) PutPixel(out, v, valueBytes);
    } else {
        std::size_t at = 0;
        while (at < values.size()) {
            std::size_t run = 1;
            while (at + run < values.size() && run < 128 && values[at + run] == values[at]) ++run;
            if (run >= 2) {
                // A run packet has its high bit set plus the count minus 1, so at most 128 values.
                // For example, a run of 5 gives 0x84.
                out.U8(static_cast<std::uint8_t>(0x80 | (run - 1)));
                PutPixel(out, values[at], valueBytes);
                at += run;
                continue;
            }
            std::size_t n = 1;
            while (at + n < values.size() && n < 128 && !(at + n + 1 < values.size() && values[at + n] == values[at + n + 1])) ++n;
            // A raw packet stops before a pair of equal values, so the pair can begin a run. Its
            // header is the count minus 1.
            out.U8(static_cast<std::uint8_t>(n - 1));
            for (std::size_t k = 0; k < n; ++k) PutPixel(out, values[at + k], valueBytes);
            at += n;
        }
    }
    if (o.footer) {
        // The extension and developer area offsets are both zero. The 17 signature bytes,
        // including the final dot, then a zero byte, end the file.
        out.U32(0).U32(0);
        const char* signature = "TRUEVISION-XFILE.";
        for (int i = 0; i < 17; ++i) out.U8(static_cast<std::uint8_t>(signature[i]));
        out.U8(0);
    }
    return out.Take();
}

std::vector<std::uint8_t> WriteDds(const ToolImage& image, const DdsOptions& o)
{
    const std::uint32_t bytes = o.bitCount / 8;
    // Without a given pitch, rows are tightly packed at bytes * width.
    const std::uint32_t pitch = o.pitch != 0 ? o.pitch : bytes * image.width;
    ByteWriter out;
    out.U8('D').U8('D').U8('S').U8(' ');
    // The header size is 124. Flag 0x8 is added only when a pitch is given, and 0x20000 only with
    // mipmaps.
    out.U32(124).U32(0x1007 | (o.pitch != 0 ? 0x8 : 0) | (o.mipmaps ? 0x20000 : 0));
    out.U32(static_cast<std::uint32_t>(image.height)).U32(static_cast<std::uint32_t>(image.width));
    // The pitch field is written as given, which is 0 when none was set. The level count is
    // mipmaps + 1.
    out.U32(o.pitch).U32(0).U32(static_cast<std::uint32_t>(o.mipmaps + 1));
    for (int i = 0; i < 11; ++i) out.U32(0);
    // The pixel format block is 32 bytes: its size, flags, a zero fourCC, the bit count, then the
    // four masks.
    out.U32(32).U32(o.pixelFlags).U32(0).U32(o.bitCount);
    for (std::uint32_t mask : o.masks) out.U32(mask);
    out.U32(0x1000 | (o.mipmaps ? 0x400008 : 0)).U32(0).U32(0).U32(0).U32(0);
    auto putLevel = [&](const ToolImage& level, std::uint32_t levelPitch) {
        for (int y = 0; y < level.height; ++y) {
            std::uint32_t written = 0;
            for (int x = 0; x < level.width; ++x, written += bytes) PutPixel(out, PackByMasks(level.At(x, y), o.masks), static_cast<int>(bytes));
            // Rows shorter than the pitch are filled with 0xEE bytes. With a pitch smaller than
            // the row, nothing is added.
            for (; written < levelPitch; ++written) out.U8(0xEE);
        }
    };
    putLevel(image, pitch);
    ToolImage level = image;
    for (int m = 0; m < o.mipmaps; ++m) {
        // Each level halves the previous one without going below 1. Each pixel takes the top-left
        // pixel of its 2x2 block, clamped at the edges, so 5x3 becomes 2x1.
        ToolImage half{std::max(1, level.width / 2), std::max(1, level.height / 2), {}};
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x) half.pixels.push_back(level.At(std::min(2 * x, level.width - 1), std::min(2 * y, level.height - 1)));
        // Mip levels are always tightly packed, with no filler.
        putLevel(half, bytes * half.width);
        level = half;
    }
    return out.Take();
}

std::vector<std::uint8_t> WriteRawBgra(const ToolImage& image, bool sixteenBit)
{
    ByteWriter out;
    // After the "BGRA" tag comes one word that differs between 16- and 8-bit channels, then the
    // width and height.
    out.U8('B').U8('G').U8('R').U8('A').U32(sixteenBit ? 0x10101010 : 0x08080808);
    out.U32(static_cast<std::uint32_t>(image.width)).U32(static_cast<std::uint32_t>(image.height));
    for (std::uint32_t v : image.pixels) {
        // Takes each pixel's bytes from low to high, so 0xAARRGGBB comes out as B, G, R, A.
        for (int shift : {0, 8, 16, 24}) {
            const std::uint8_t c = static_cast<std::uint8_t>(v >> shift);
            // A 16-bit channel holds the 8-bit value in its high byte and that value XORed with
            // 0x5A in its low byte.
            if (sixteenBit)
                out.U16(static_cast<std::uint16_t>(c << 8 | (c ^ 0x5A)));
            else
                out.U8(c);
        }
    }
    return out.Take();
}

}  // namespace toolkit
