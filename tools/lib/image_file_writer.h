// Our writers of the image files the program reads: BMP (1 to 32 bits, RLE8, RLE4, bit fields,
// 40-, 108- and 124-byte headers), TGA (raw, run-length, colour-mapped), DDS and raw BGRA.
// Tests, fuzz seeds and benchmarks make their fixtures with them.
#pragma once

#include <cstdint>
#include <vector>

namespace toolkit {

// A picture to write: top row first, left pixel first. Each value is a colour 0xAARRGGBB, or a
// palette index for the palette and colour-mapped forms.
struct ToolImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct BmpOptions {
    int bitCount = 24;               // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = 0;   // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t headerSize = 40;   // 40, 108 (V4) or 124 (V5); masks go inside 108 and 124
    bool topDown = false;            // negative height, rows top row first
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB, written as the file's palette
    std::uint32_t masks[3] = {0, 0, 0};  // bit fields: red, green, blue
    bool dropLastPadding = false;    // the file ends right after the last row's pixels
};

// The bytes of a BMP file. 16- and 32-bit pixels are packed with the masks of bit fields, or
// as X1R5G5B5 and X8R8G8B8 without; RLE data is coded from the indices by a plain encoder.
std::vector<std::uint8_t> WriteBmp(const ToolImage& image, const BmpOptions& options);

// RLE8 or RLE4 data (line ends, end of picture) of a picture of indices, rows in file order
// (bottom row first unless topDown).
std::vector<std::uint8_t> EncodeBmpRle(const ToolImage& image, bool four, bool topDown);

// A BMP file around given pixel data (RLE or rows), with a 40-byte header and the palette.
std::vector<std::uint8_t> WriteBmpAround(int width, int height, int bitCount,
                                         std::uint32_t compression,
                                         const std::vector<std::uint32_t>& palette,
                                         const std::vector<std::uint8_t>& data);

struct TgaOptions {
    std::uint8_t type = 2;           // 1 mapped, 2 true colour, 9 and 10 their run-length forms
    int depth = 24;                  // pixel or colour-map entry bits: 16, 24 or 32
    std::uint8_t descriptor = 0x20;  // 0x20 top row first, 0x10 right to left
    std::vector<std::uint8_t> id;    // the image ID field
    std::uint16_t mapFirst = 0;
    std::vector<std::uint32_t> colourMap;  // 0xAARRGGBB entries from mapFirst on
    bool footer = false;             // "TRUEVISION-XFILE" footer with no extension area
};

// The bytes of a TGA file; pixels are stored in the order the descriptor names. A 16-bit
// value keeps its top bit from alpha >= 128.
std::vector<std::uint8_t> WriteTga(const ToolImage& image, const TgaOptions& options);

struct DdsOptions {
    std::uint32_t bitCount = 32;
    std::uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};  // red, green, blue, alpha
    std::uint32_t pixelFlags = 0x41;  // RGB with alpha
    std::uint32_t pitch = 0;          // 0: none given (no pitch flag)
    int mipmaps = 0;                  // extra levels of half size written after the image
};

// The bytes of a DDS file whose pixels are packed with the masks.
std::vector<std::uint8_t> WriteDds(const ToolImage& image, const DdsOptions& options);

// The bytes of a raw BGRA file with 8-bit channels, or 16-bit ones whose high byte is the
// colour's and whose low byte is not.
std::vector<std::uint8_t> WriteRawBgra(const ToolImage& image, bool sixteenBit);

// A colour packed by masks: each 8-bit channel cut to its mask's width.
std::uint32_t PackByMasks(std::uint32_t argb, const std::uint32_t masks[4]);

}  // namespace toolkit
