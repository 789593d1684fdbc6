// The seed files of the image reader fuzz targets, made by our writers and by libpng and
// libjpeg through the test fixtures' writers: small files of every variant each reader knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/media/image/image_test_support.h"
#include "tests/media/image/jpeg_test_writer.h"
#include "tests/media/image/png_test_writer.h"

namespace fuzz_support {

using Files = std::vector<std::vector<std::uint8_t>>;

// Every BMP variant gets its own 7 x 5 file: indexed files at 1, 4 and 8 bits, then direct-colour
// files at 16, 24 and 32 bits, and last one bitmap that DeclaresTooLargeAnImage must refuse.
inline Files BmpSeeds()
{
    Files files;
    const toolkit::ToolImage picture = imagetest::Pattern(7, 5, true);
    // The options carry over within one depth, so the second file is compressed bottom-up and the
    // third is compressed and top-down. Compression 1 at 8 bits and 2 at 4 bits are BMP's
    // run-length codings for those depths; 1 bit has none, so it gets only the plain file.
    for (int bits : {1, 4, 8}) {
        toolkit::BmpOptions o;
        o.bitCount = bits;
        // The palette and the index pattern take the same count, 1 << bits, which is 2, 16 or 256.
        o.palette = imagetest::GreyRamp(1 << bits);
        const toolkit::ToolImage indices = imagetest::IndexPattern(7, 5, 1 << bits);
        files.push_back(toolkit::WriteBmp(indices, o));
        if (bits != 1) {
            o.compression = bits == 8 ? 1 : 2;
            files.push_back(toolkit::WriteBmp(indices, o));
            o.topDown = true;
            files.push_back(toolkit::WriteBmp(indices, o));
        }
    }
    for (int bits : {16, 24, 32}) {
        toolkit::BmpOptions o;
        o.bitCount = bits;
        files.push_back(toolkit::WriteBmp(picture, o));
        // 24 bits is written only plainly. 16 bits gets bitfields with 5-6-5 masks and a 108-byte
        // header, and 32 bits gets one byte a channel and a 124-byte header.
        if (bits != 24) {
            o.compression = 3;
            o.headerSize = bits == 16 ? 108 : 124;
            o.masks[0] = bits == 16 ? 0xF800 : 0xFF;
            o.masks[1] = bits == 16 ? 0x07E0 : 0xFF00;
            o.masks[2] = bits == 16 ? 0x001F : 0xFF0000;
            files.push_back(toolkit::WriteBmp(picture, o));
        }
    }
    // Too large to decode in a fuzz run: it must be passed over, never decoded.
    files.push_back(imagetest::SparseRle4Bitmap());
    return files;
}

inline Files TgaSeeds()
{
    Files files;
    const toolkit::ToolImage picture = imagetest::Pattern(6, 4, true);
    // Types 1 and 9 are colour-mapped and take indices into a 12-entry grey map; 2 and 10 take the
    // colour pattern. That makes 4 types x 3 depths = 12 files, each with a two-byte id, and only
    // the 32-bit ones carry a footer.
    for (std::uint8_t type : {1, 2, 9, 10}) {
        for (int depth : {16, 24, 32}) {
            toolkit::TgaOptions o;
            o.type = type;
            o.depth = depth;
            o.descriptor = static_cast<std::uint8_t>(depth == 24 ? 0x00 : 0x30);
            o.footer = depth == 32;
            o.id = {9, 8};
            if (type == 1 || type == 9) {
                o.colourMap = imagetest::GreyRamp(12);
                files.push_back(toolkit::WriteTga(imagetest::IndexPattern(6, 4, 12), o));
            } else {
                files.push_back(toolkit::WriteTga(picture, o));
            }
        }
    }
    return files;
}

inline Files DdsSeeds()
{
    Files files;
    const toolkit::ToolImage picture = imagetest::Pattern(5, 3, true);
    toolkit::DdsOptions o;
    // The first file uses the default options. The second changes the pitch and mipmap count, and
    // the third resets the options so that only the 16-bit depth and the four masks differ from
    // the default.
    files.push_back(toolkit::WriteDds(picture, o));
    o.pitch = 24;
    o.mipmaps = 1;
    files.push_back(toolkit::WriteDds(picture, o));
    o = toolkit::DdsOptions{};
    o.bitCount = 16;
    o.masks[0] = 0x7C00, o.masks[1] = 0x03E0, o.masks[2] = 0x1F, o.masks[3] = 0x8000;
    files.push_back(toolkit::WriteDds(picture, o));
    return files;
}

inline Files RawBgraSeeds()
{
    const toolkit::ToolImage picture = imagetest::Pattern(5, 3, true);
    // The two files differ only in the writer's flag.
    return {toolkit::WriteRawBgra(picture, false), toolkit::WriteRawBgra(picture, true)};
}

inline Files PngSeeds()
{
    Files files;
    struct Kind {
        int colourType, depth;
        bool trns, interlaced;
    } kinds[] = {{PNG_COLOR_TYPE_PALETTE, 4, false, false}, {PNG_COLOR_TYPE_PALETTE, 8, true, false},
                 {PNG_COLOR_TYPE_GRAY, 1, false, false},    {PNG_COLOR_TYPE_GRAY, 8, true, true},
                 {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false}, {PNG_COLOR_TYPE_RGB, 8, false, true},
                 {PNG_COLOR_TYPE_RGB, 16, true, false},     {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}};
    for (const Kind& k : kinds) {
        imagetest::PngFixture s;
        s.width = 5;
        s.height = 4;
        s.colourType = k.colourType;
        s.bitDepth = k.depth;
        s.transparency = k.trns;
        s.interlaced = k.interlaced;
        files.push_back(imagetest::WritePng(s));
    }
    return files;
}

inline Files JpegSeeds()
{
    Files files;
    // Three colour spaces, each baseline and progressive, make 6 files. 19 x 11 is no multiple of
    // 8, so the edge blocks are partial.
    for (J_COLOR_SPACE space : {JCS_RGB, JCS_GRAYSCALE, JCS_CMYK}) {
        for (bool progressive : {false, true}) {
            imagetest::JpegFixture s;
            s.width = 19;
            s.height = 11;
            s.space = space;
            s.progressive = progressive;
            s.quality = 50;
            files.push_back(imagetest::WriteJpeg(s));
        }
    }
    return files;
}

}  // namespace fuzz_support
