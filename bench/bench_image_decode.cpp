// Decodes a 640x480 RGBA PNG and a 640x480 JPEG from memory through DecodeImageStream, beside
// libpng's simplified API and libjpeg-turbo's own decode of the same bytes in the same loop,
// and reports megabytes of decoded pixels per second for both and their ratio.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "media/core/data_streams.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_decoder.h"
#include "tests/media/image/jpeg_test_writer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A picture like the game's: smooth shading, hard-edged shapes, a little grain, soft alpha.
std::vector<std::uint8_t> Picture(int channels)
{
    // channels is 3 or 4. The buffer is row-major with no padding.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * channels);
    // A fixed seed makes the grain, and so the encoded files, the same on every run.
    std::mt19937 rng(3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double d = std::hypot(x - 320.0, y - 200.0);
            // The hard-edged shapes are a disc of radius 120 centred at (320, 200) and a 140×120
            // rectangle. Outside them, red and green follow x and y gradients, and blue follows a
            // sine of period about 251 pixels.
            const bool inside = d < 120 || (x > 420 && x < 560 && y > 300 && y < 420);
            const int grain = static_cast<int>(rng() % 9) - 4;
            const int r = inside ? 230 : (x * 255 / kWidth);
            const int g = inside ? 180 - static_cast<int>(d / 2) : (y * 255 / kHeight);
            const int b = inside ? 60 : 128 + static_cast<int>(60 * std::sin(x / 40.0));
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * channels];
            p[0] = static_cast<std::uint8_t>(std::clamp(r + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(b + grain, 0, 255));
            // Alpha is opaque within 150 of the centre, then falls by 1 per pixel of distance. For
            // example, at d = 200 it is 255 − 50 = 205, and it reaches 0 from d = 405 on.
            if (channels == 4) p[3] = static_cast<std::uint8_t>(d < 150 ? 255 : std::max(0.0, 255 - (d - 150)));
        }
    }
    return rgba;
}

std::vector<std::uint8_t> PngFile()
{
    const std::vector<std::uint8_t> rgba = Picture(4);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only reports the encoded size. The second call writes into
    // a buffer of that size, and the resize trims the buffer to the final size.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<std::uint8_t> file(size);
    png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr);
    file.resize(size);
    return file;
}

std::vector<std::uint8_t> JpegFile()
{
    // The JPEG uses the same picture without alpha, as RGB at quality 90.
    return imagetest::EncodeJpeg(Picture(3), kWidth, kHeight, JCS_RGB, 90);
}

void DecodeOurs(const std::vector<std::uint8_t>& file)
{
    // A fresh memory stream and decoded image are made and released on every call, so their
    // allocation and release are part of our timed decode.
    MemoryStreamRecord* record = OpenMemoryStream(file.data(), file.size());
    ImageStream stream{MemoryStreamTable(), reinterpret_cast<StreamHandle>(record)};
    GraphImage image{};
    // A failed decode aborts the run rather than being timed as a fast one.
    if (DecodeImageStream(&stream, &image) != 0) std::abort();
    benchmark::DoNotOptimize(image.pixels);
    ReleaseGraphImage(&image);
    CloseMemoryStream(stream.handle);
}

void DecodeLibpng(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // BGRA output is requested after the header read. PNG_IMAGE_SIZE then gives width × height ×
    // 4, which is 1,228,800 bytes here.
    image.format = PNG_FORMAT_BGRA;
    out.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) std::abort();
    benchmark::DoNotOptimize(out.data());
}

void DecodeLibjpeg(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // JCS_EXT_BGR is a libjpeg-turbo extension that emits 3-byte BGR pixels directly.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    out.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 3);
    // Scanlines are read one at a time, each straight into its row of out, where a row is
    // output_width × 3 bytes.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out[static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.data());
}

// Ours and the peer alternate within each iteration, each timed on its own.
template <typename Peer>
void RunInterleaved(benchmark::State& state, const std::vector<std::uint8_t>& file, double bytes, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    // out is reused across iterations, so after the first resize the peer's decodes need no new
    // allocation.
    std::vector<std::uint8_t> out;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        DecodeOurs(file);
        const auto b = Clock::now();
        peer(file, out);
        const auto c = Clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        theirs += std::chrono::duration<double>(c - b).count();
    }
    const double n = static_cast<double>(state.iterations());
    // The rates are decoded bytes per second. For example, for the PNG, 1,228,800 bytes decoded in
    // 4 ms gives 307.2 MB/s. A ratio above 1 means ours was faster.
    state.counters["ours_MB/s"] = bytes * n / 1e6 / ours;
    state.counters["peer_MB/s"] = bytes * n / 1e6 / theirs;
    state.counters["ratio"] = theirs / ours;
}

void BM_PngRgba640x480(benchmark::State& state)
{
    // The static builds and encodes the file once per process, outside any timing. The label shows
    // the encoded size.
    static const std::vector<std::uint8_t> file = PngFile();
    state.SetLabel("vs libpng simplified API, " + std::to_string(file.size()) + " bytes");
    // The bytes passed are decoded pixel bytes, 4 per pixel here and 3 for the JPEG, not the
    // file's size.
    RunInterleaved(state, file, 4.0 * kWidth * kHeight, DecodeLibpng);
}

void BM_Jpeg640x480(benchmark::State& state)
{
    static const std::vector<std::uint8_t> file = JpegFile();
    state.SetLabel("vs libjpeg-turbo, " + std::to_string(file.size()) + " bytes");
    RunInterleaved(state, file, 3.0 * kWidth * kHeight, DecodeLibjpeg);
}

} // namespace

// Each benchmark runs for at least 2 seconds, which gives both decoders many alternating runs.
BENCHMARK(BM_PngRgba640x480)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Jpeg640x480)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
