// Helpers of the image reader tests: decoding bytes through a memory stream, reading decoded
// pixels as colours, and pictures to write with our own writers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "media/core/data_streams.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_decoder.h"
#include "media/image/pixel_access.h"
#include "tests/support/child_process.h"
#include "tools/lib/image_file_writer.h"

namespace imagetest {

// The result of one decode; the image is released with the record.
struct Decoded {
    int result = -1;
    GraphImage image{};

    Decoded() = default;
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    ~Decoded() { ReleaseGraphImage(&image); }
};

// Decodes the bytes with one loader, or through DecodeImageStream when none is given. The bytes
// are copied into a buffer of their exact size, so that a read past them shows.
inline void Decode(Decoded& out, const std::vector<std::uint8_t>& bytes, ImageLoader loader = nullptr)
{
    std::vector<std::uint8_t> exact(bytes);
    MemoryStreamRecord* record = OpenMemoryStream(exact.data(), exact.size());
    ImageStream stream{MemoryStreamTable(), reinterpret_cast<StreamHandle>(record)};
    out.result = loader != nullptr ? loader(&stream, &out.image) : DecodeImageStream(&stream, &out.image);
    CloseMemoryStream(stream.handle);
}

// A decoded pixel as the colour it stands for: 0x00RRGGBB through the palette of an 8-bit
// image, the value of a 24-bit one, 0xAARRGGBB of a 32-bit one, the raw value of a 16-bit one.
inline std::uint32_t Colour(const GraphImage& image, int x, int y)
{
    const int bytes = image.format.bytesPerPixel;
    const std::uint32_t v = LoadPixelBytes(image.pixels + static_cast<std::int64_t>(y) * image.pitch + x * bytes, bytes);
    return bytes == 1 ? image.format.palette[v] : v;
}

// A picture with a little of everything: gradients, edges and a few repeated runs.
inline toolkit::ToolImage Pattern(int width, int height, bool alpha = false)
{
    toolkit::ToolImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = (x * 37 + y * 11) & 0xFF;
            const std::uint32_t g = x < width / 3 ? 0x40 : (y * 53) & 0xFF;
            const std::uint32_t b = ((x / 4) * 29) & 0xFF;
            const std::uint32_t a = alpha ? (x * 13 + y * 7) & 0xFF : 0xFF;
            image.pixels.push_back(a << 24 | r << 16 | g << 8 | b);
        }
    }
    return image;
}

// A picture of palette indices below `colours`, with runs of equal indices.
inline toolkit::ToolImage IndexPattern(int width, int height, int colours)
{
    toolkit::ToolImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(static_cast<std::uint32_t>(((x / 3) + y * 5 + (x % 7 == 0 ? 2 : 0)) % colours));
    return image;
}

inline std::vector<std::uint32_t> GreyRamp(int colours)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < colours; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(i * 255 / (colours > 1 ? colours - 1 : 1));
        palette.push_back((v << 16) | ((255 - v) << 8) | (v ^ 0x5A));
    }
    return palette;
}

// A bitmap of about a hundred million pixels in 382 bytes: RLE4, 10247 x 10245 (inside the
// readers' bound, so the program must load it), whose few runs and moves reach from the first
// line to the last before an early end of the picture. Sizes like these are what a fuzzer makes
// of a small RLE file; its rows are in SparseRle4Rows.
inline constexpr int kSparseRle4Width = 10247;
inline constexpr int kSparseRle4Height = 10245;

inline std::vector<std::uint8_t> SparseRle4Data()
{
    std::vector<std::uint8_t> data;
    auto add = [&data](std::initializer_list<std::uint8_t> bytes) { data.insert(data.end(), bytes); };
    for (int i = 0; i < 40; ++i) add({0xFF, 0x12});  // file line 0: runs of 1, 2, 1, ...
    add({0x2F, 0x34});                                // the row's last 47 pixels: 3, 4, 3, ...
    add({0x00, 0x00});                                // end of line
    add({0x00, 0x02, 100, 200});                      // move to x 100 of line 201
    add({0x00, 0x09, 0xAB, 0xCD, 0xEF, 0x12, 0x30, 0x00});  // nine pixels as they stand
    for (int i = 0; i < 39; ++i) add({0x00, 0x02, 0, 255});
    add({0x00, 0x02, 0, 97});  // on to line 10243
    add({0x00, 0x00});         // the file's last line
    add({0x07, 0x56, 0xFF, 0x78});
    add({0x00, 0x01});  // end of the picture
    return data;
}

inline std::vector<std::uint8_t> SparseRle4Bitmap()
{
    return toolkit::WriteBmpAround(kSparseRle4Width, kSparseRle4Height, 4, 2, GreyRamp(16), SparseRle4Data());
}

// The rows of SparseRle4Bitmap that hold more than index 0, by output row (top first).
struct SparseRow {
    int row;
    std::vector<std::uint8_t> pixels;  // from x 0; the rest of the row is 0
};
inline std::vector<SparseRow> SparseRle4Rows()
{
    auto runs = [](std::vector<std::uint8_t>& row, int count, std::uint8_t first, std::uint8_t second) {
        for (int k = 0; k < count; ++k) row.push_back(k % 2 == 0 ? first : second);
    };
    SparseRow bottom{kSparseRle4Height - 1, {}};
    for (int i = 0; i < 40; ++i) runs(bottom.pixels, 255, 1, 2);
    runs(bottom.pixels, 47, 3, 4);
    SparseRow middle{kSparseRle4Height - 1 - 201, std::vector<std::uint8_t>(100, 0)};
    middle.pixels.insert(middle.pixels.end(), {0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x1, 0x2, 0x3});
    SparseRow top{0, {}};
    runs(top.pixels, 7, 5, 6);
    runs(top.pixels, 255, 7, 8);
    return {top, middle, bottom};
}

// The file with `bytes` bytes at `at` replaced by `value`, low byte first: a header field
// rewritten to what a damaged or hostile file would hold.
inline std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

// Runs a command and returns its standard output; nullopt-like empty with ok false on failure.
inline bool RunCommand(const std::string& command, std::vector<std::uint8_t>& output)
{
    std::string text;
    const bool ok = testing_support::RunShellForOutput(command, text);
    output.assign(text.begin(), text.end());
    return ok;
}

inline bool HaveImageMagick()
{
    std::vector<std::uint8_t> out;
    return RunCommand("convert -version 2>/dev/null", out) && !out.empty();
}

}  // namespace imagetest
