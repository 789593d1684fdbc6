// JPEG fixtures written through libjpeg itself, and libjpeg's own decode of them as the
// reference the reader's pixels are compared with. Used by the reader tests, the fuzz seeds and
// the decode benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace imagetest {

struct JpegFixture {
    int width = 8;
    int height = 8;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK input
    bool progressive = false;
    int quality = 90;
};

// `samples` (rows of `width` pixels of the colour space's components, top row first) compressed
// at `quality`, progressive or not.
inline std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& samples, int width, int height,
                                            J_COLOR_SPACE space, int quality, bool progressive = false)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * cinfo.input_components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A picture of smooth gradients and a few edges, in the fixture's colour space.
inline std::vector<std::uint8_t> WriteJpeg(const JpegFixture& s)
{
    const int components = s.space == JCS_GRAYSCALE ? 1 : s.space == JCS_CMYK ? 4 : 3;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(s.width) * s.height * components);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < components; ++c)
                samples[(static_cast<std::size_t>(y) * s.width + x) * components + c] =
                    static_cast<std::uint8_t>((x * (3 + c) * 255 / (s.width + 1) + y * (2 + 2 * c)) % 256 ^ (x > s.width / 2 ? 0x40 : 0));
    return EncodeJpeg(samples, s.width, s.height, s.space, s.quality, s.progressive);
}

// libjpeg's own decode with its default output (RGB, or one grey channel, or CMYK as stored).
inline std::vector<std::uint8_t> ReferenceJpeg(const std::vector<std::uint8_t>& file, int& components)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    components = cinfo.output_components;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

}  // namespace imagetest
