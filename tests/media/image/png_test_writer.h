// PNG fixtures written through libpng itself, and libpng's simplified decode of them as the
// reference the reader's pixels are compared with. Used by the reader tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include <png.h>

namespace imagetest {

// Describes a PNG fixture, writes it into memory through libpng's writer, and decodes files back
// with libpng as the reference for the reader tests. WritePng fills each sample from a formula of
// its position and channel, so neighbouring pixels differ. It builds the palette and tRNS chunk
// from the fixture and packs samples at the depth asked. ReferenceBgra uses libpng's simplified
// API, and ReferenceBgraStrip16 uses the full read with transforms. Both return four bytes per
// pixel, report the size through their reference arguments, and give an empty vector when libpng
// fails.
struct PngFixture {
    int width = 4;
    int height = 3;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk
    int paletteSize = 0;        // entries written for palette images (0: 2^depth, at most 256)
};

// Sample values that cover each depth's range; palette entries and tRNS derived from the fixture.
inline std::vector<std::uint8_t> WritePng(const PngFixture& s)
{
    // Grows through the write callback as libpng emits bytes.
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here, and the empty vector returned is what the tests assert
    // against.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The lambda captures nothing, so it converts to the callback pointer libpng expects; no flush
    // callback is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.bitDepth,
                 s.colourType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Largest sample at the depth: 15 at depth 4, 65535 at depth 16.
    const int maxSample = (1 << s.bitDepth) - 1;
    if (s.colourType == PNG_COLOR_TYPE_PALETTE) {
        // paletteSize when set, otherwise 2^depth capped at 256, so 2 entries at depth 1 and 256
        // at depth 8.
        const int entries = s.paletteSize > 0 ? s.paletteSize : std::min(256, 1 << s.bitDepth);
        std::vector<png_color> palette(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i)
            palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 31)};
        png_set_PLTE(png, info, palette.data(), entries);
        if (s.transparency) {
            // Alpha is given for half the entries, at least one. Under the PNG rules, later
            // entries stay opaque.
            std::vector<png_byte> alpha(static_cast<std::size_t>(std::max(1, entries / 2)));
            for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<png_byte>(i * 40);
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    } else if (s.transparency) {
        png_color_16 key{};
        // The key is grey max/3, or RGB (max/3, max, 0); the first column below is built to match
        // it.
        key.gray = static_cast<png_uint_16>(maxSample / 3);
        key.red = static_cast<png_uint_16>(maxSample / 3);
        key.green = static_cast<png_uint_16>(maxSample);
        key.blue = 0;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Set after png_write_info so that only the pixel rows, not the header, are swapped.
    if (s.bitDepth == 16) png_set_swap(png);  // rows below hold little-endian 16-bit samples

    const int channels = s.colourType == PNG_COLOR_TYPE_RGB ? 3
                         : s.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : s.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // Range the position formula is reduced into: palette entry count, or every sample value, such
    // as 65536 at depth 16.
    const int colours = s.colourType == PNG_COLOR_TYPE_PALETTE
                            ? (s.paletteSize > 0 ? s.paletteSize : std::min(256, 1 << s.bitDepth))
                            : maxSample + 1;
    // Bits are rounded up to whole bytes: width 5, one 2-bit channel, is 10 bits, or 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(s.width) * channels * s.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(s.height), std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The tRNS key colour appears in the first column.
                int v = (x * 5 + y * 3 + c * 11 + (x * y) % 7) % colours;
                if (x == 0 && s.transparency && s.colourType != PNG_COLOR_TYPE_PALETTE)
                    v = c == 0 ? maxSample / 3 : (c == 1 ? maxSample : 0);
                // maxSample + 1 is a power of two that divides 2^32, so the 32-bit wrap of the
                // product does not change the remainder.
                if (s.colourType != PNG_COLOR_TYPE_PALETTE && s.bitDepth >= 8) v = (v * 2654435761u) % (maxSample + 1);
                const std::size_t sample = static_cast<std::size_t>(x) * channels + c;
                if (s.bitDepth == 16) {
                    // Low byte first, to match png_set_swap above.
                    rows[y][sample * 2] = static_cast<png_byte>(v);
                    rows[y][sample * 2 + 1] = static_cast<png_byte>(v >> 8);
                } else if (s.bitDepth == 8) {
                    rows[y][sample] = static_cast<png_byte>(v);
                } else {
                    const std::size_t bit = sample * s.bitDepth;
                    // Samples pack from the high bit down. A 2-bit sample at bit 2 is shifted by 8
                    // - 2 - 2 = 4.
                    rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - s.bitDepth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's simplified decode as 8-bit blue, green, red, alpha.
inline std::vector<std::uint8_t> ReferenceBgra(const std::vector<std::uint8_t>& file, int& width, int& height)
{
    // The version must be set before begin_read; the output format is chosen after the header is
    // read, and a zero row stride asks for packed rows.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// libpng's whole-image read (png_read_png) with the high byte of 16-bit samples kept, as blue,
// green, red, alpha: the reference for 16-bit files, whose samples the simplified decode takes
// as linear light and re-encodes.
inline std::vector<std::uint8_t> ReferenceBgraStrip16(const std::vector<std::uint8_t>& file, int& width, int& height)
{
    // Read cursor over the file, handed to the read callback.
    struct Source {
        const std::vector<std::uint8_t>* file;
        std::size_t at;
    } source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // png_error jumps to the setjmp above, so a short file yields an empty vector.
        if (s->at + n > s->file->size()) png_error(p, "short");
        std::copy(s->file->begin() + static_cast<std::ptrdiff_t>(s->at), s->file->begin() + static_cast<std::ptrdiff_t>(s->at + n), data);
        s->at += n;
    });
    // Strip-16 keeps the high byte. Expand turns palettes, low depths and tRNS into full samples
    // with alpha, grey becomes RGB, and BGR puts blue first.
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_GRAY_TO_RGB | PNG_TRANSFORM_BGR, nullptr);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const png_bytep p = rows[y] + x * channels;
            // Rows without an alpha channel get alpha 255.
            out.insert(out.end(), {p[0], p[1], p[2], static_cast<std::uint8_t>(channels == 4 ? p[3] : 255)});
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

}  // namespace imagetest
