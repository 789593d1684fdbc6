// Converts a 640x480 image between the pixel formats the game moves every frame and reports
// megapixels per second, interleaved (best turn each) with memcpy of the written bytes and with
// pixman doing the same conversion where it has the pair.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench/interleaved.h"
#include "media/image/memimg.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"

namespace {

// The size every pair converts; 640 x 480 gives kPixels = 307,200, held as a double so the Mpx/s
// counter divides without integer truncation.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kPixels = double{kWidth} * kHeight;

// Builds a format from its channel masks and fills all 256 palette entries, so the 8-bit source
// has a colour for every index it can hold.
PixelFormat Format(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    PixelFormat f{};
    BuildPixelFormatFromMasks(&f, depth, r, g, b, a);
    // Since * binds before &, entry i is (i * 0x010203) kept to 24 bits: i = 2 gives 0x020406, and
    // i = 255 gives 0x010100FD, which the mask cuts to 0x0100FD.
    for (std::uint32_t i = 0; i < 256; ++i) f.palette[i] = i * 0x010203u & 0xFFFFFF;
    return f;
}

// One benchmarked conversion: the two formats, pixman's codes for the same pair, and the mirror,
// key-to-alpha and dither arguments handed to ConvertImageFormat.
struct Pair {
    PixelFormat src, dst;
    pixman_format_code_t pixmanSrc, pixmanDst;  // 0 when pixman has no such pair
    int mirror, keyToAlpha, dither;
};

// These values are the benchmark's "pair" argument, because DenseRange runs from the first to the
// last. They also index PairName's table and MakePair's switch, so all three must keep the same
// order.
enum PairId {
    kRgb24ToX888, kRgb24To565, kArgb32ToA8888, kArgb32To565Alpha, kPaletteToX888,
    kX888To565, kRgb565ToX888, kRgb565To555, kRgb555To565, kRgb24KeyToA8888,
    kX888To565Ordered, kRgb565ToX888Mirror,
};

// The pair's name in the report, in PairId order.
const char* PairName(int id)
{
    static const char* const kNames[] = {
        "rgb24->x888", "rgb24->565", "argb32->a8888", "argb32->565+alpha", "palette->x888",
        "x888->565", "565->x888", "565->555", "555->565", "rgb24 key->a8888",
        "x888->565 ordered dither", "565->x888 mirror",
    };
    return kNames[id];
}

Pair MakePair(int id)
{
    const PixelFormat rgb24 = Format(24, 0xFF0000, 0xFF00, 0xFF, 0);
    const PixelFormat x888 = Format(32, 0xFF0000, 0xFF00, 0xFF, 0);
    const PixelFormat a8888 = Format(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    const PixelFormat rgb565 = Format(16, 0xF800, 0x07E0, 0x001F, 0);
    const PixelFormat rgb555 = Format(16, 0x7C00, 0x03E0, 0x001F, 0);
    // A 32-bit pixel with 565 colour in the low 16 bits and an alpha mask over bits 16 to 23.
    const PixelFormat alpha565 = Format(32, 0xF800, 0x07E0, 0x001F, 0xFF0000);
    const PixelFormat palette = Format(8, 0xFF0000, 0xFF00, 0xFF, 0);
    // A zero code marks a pair that pixman is not run on; BM_ConvertImageFormat tests pixmanSrc
    // against 0 before it wraps any buffer.
    const auto none = static_cast<pixman_format_code_t>(0);
    switch (id) {
    case kRgb24ToX888: return {rgb24, x888, PIXMAN_r8g8b8, PIXMAN_x8r8g8b8, 0, 0, 0};
    case kRgb24To565: return {rgb24, rgb565, PIXMAN_r8g8b8, PIXMAN_r5g6b5, 0, 0, 0};
    // The same format is on both sides, so this pair times a straight 32-bit copy through the
    // converter.
    case kArgb32ToA8888: return {a8888, a8888, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, 0, 0, 0};
    case kArgb32To565Alpha: return {a8888, alpha565, none, none, 0, 0, 0};
    case kPaletteToX888: return {palette, x888, none, none, 0, 0, 0};
    case kX888To565: return {x888, rgb565, PIXMAN_x8r8g8b8, PIXMAN_r5g6b5, 0, 0, 0};
    case kRgb565ToX888: return {rgb565, x888, PIXMAN_r5g6b5, PIXMAN_x8r8g8b8, 0, 0, 0};
    case kRgb565To555: return {rgb565, rgb555, PIXMAN_r5g6b5, PIXMAN_x1r5g5b5, 0, 0, 0};
    case kRgb555To565: return {rgb555, rgb565, PIXMAN_x1r5g5b5, PIXMAN_r5g6b5, 0, 0, 0};
    case kRgb24KeyToA8888: return {rgb24, a8888, none, none, 0, 1, 0};
    case kX888To565Ordered: return {x888, rgb565, none, none, 0, 0, kDitherOrdered};
    // Reached by kRgb565ToX888Mirror, the last id, and by any id outside the enum; it sets mirror
    // = 1.
    default: return {rgb565, x888, none, none, 1, 0, 0};
    }
}

struct Images {
    std::vector<std::uint8_t> src, dst;
    int srcPitch, dstPitch;
    explicit Images(const Pair& pair)
    {
        // Rows are rounded up to a multiple of 4 bytes, since pixman's bits images address rows as
        // 32-bit words. For example 640 * 24 / 8 = 1920, and (1920 + 3) & ~3 stays 1920; at this
        // width every depth is already a multiple of 4.
        srcPitch = (kWidth * pair.src.depth / 8 + 3) & ~3;
        dstPitch = (kWidth * pair.dst.depth / 8 + 3) & ~3;
        src.resize(static_cast<std::size_t>(srcPitch) * kHeight);
        dst.resize(static_cast<std::size_t>(dstPitch) * kHeight);
        // The fixed seed means every run converts the same bytes; dst stays zero until the first
        // conversion writes it.
        std::mt19937 rng(1);
        for (auto& b : src) b = static_cast<std::uint8_t>(rng());
    }
};

void BM_ConvertImageFormat(benchmark::State& state)
{
    // range(0) is the PairId from DenseRange, and the label puts the pair's name in the report.
    const Pair pair = MakePair(static_cast<int>(state.range(0)));
    state.SetLabel(PairName(static_cast<int>(state.range(0))));
    Images images(pair);
    const Rect rect{0, 0, kWidth, kHeight};
    std::vector<std::uint8_t> copy(images.dst.size());
    // The order matters: seconds[0] is the converter, seconds[1] is memcpy and seconds[2], when
    // pixman is added, is pixman.
    std::vector<std::function<void()>> candidates = {
        [&] {
            ConvertImageFormat(images.dst.data(), images.dstPitch, &pair.dst, images.src.data(),
                               images.srcPitch, &pair.src, nullptr, 0, nullptr, 0, 0, &rect,
                               pair.mirror, pair.keyToAlpha, 0x00FE00FF, pair.dither, 0, 0, 0);
            benchmark::ClobberMemory();
        },
        // The limit: memcpy of the bytes the conversion writes.
        [&] {
            // Copies dst.size() bytes, padding included, so it moves exactly as many bytes as the
            // conversion's destination holds.
            std::memcpy(copy.data(), images.dst.data(), copy.size());
            benchmark::ClobberMemory();
        },
    };
    pixman_image_t* src = nullptr;
    pixman_image_t* dst = nullptr;
    // pixman wraps the existing buffers, so its composite reads the same source and writes the
    // same dst as the converter.
    if (pair.pixmanSrc != 0) {
        src = pixman_image_create_bits(pair.pixmanSrc, kWidth, kHeight,
                                       reinterpret_cast<std::uint32_t*>(images.src.data()), images.srcPitch);
        dst = pixman_image_create_bits(pair.pixmanDst, kWidth, kHeight,
                                       reinterpret_cast<std::uint32_t*>(images.dst.data()), images.dstPitch);
        candidates.push_back(
            [&] { pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight); });
    }
    std::vector<double> seconds;
    // With Iterations(1) this body runs once, and the counters read that one set of times.
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    // Example: 1 ms per conversion gives 0.3072 / 0.001 = 307.2 Mpx/s. A vs_memcpy below 1 means
    // the conversion is slower than the plain copy.
    state.counters["Mpx/s"] = kPixels / 1e6 / seconds[0];
    state.counters["vs_memcpy"] = seconds[1] / seconds[0];
    // The pixman images exist only when the pair has a peer, so the third counter and the unrefs
    // share this test.
    if (src != nullptr) {
        state.counters["vs_pixman"] = seconds[2] / seconds[0];
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
}

// A decoded 24-bit picture into a 32-bit software image with its run-length plane, as a
// loaded graphic is made.
void BM_DecodedImageToMemImg(benchmark::State& state)
{
    GraphImage image{};
    BuildRgb24PixelFormat(&image.format);
    image.width = kWidth;
    image.height = kHeight;
    image.pitch = kWidth * 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.pitch) * kHeight);
    std::mt19937 rng(2);
    // A byte is forced to zero when a draw's two low bits are both clear, which is about one byte
    // in four; each other byte takes a second draw.
    for (auto& b : pixels) b = (rng() & 3) == 0 ? 0 : static_cast<std::uint8_t>(rng());
    image.pixels = pixels.data();
    MEMIMG target;
    SetupMemImg(&target, kWidth, kHeight, -1, 0xFF000000u, kLayoutXrgb8888, 0, 0, 1);
    for (auto _ : state) {
        ConvertGraphImageToMemImg(&image, nullptr, &target, 0, 0, kWidth, kHeight, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    // kIsRate divides by the run's elapsed time, so the pixels of all iterations, counted in
    // millions, become megapixels per second.
    state.counters["Mpx/s"] = benchmark::Counter(kPixels * state.iterations() / 1e6,
                                                 benchmark::Counter::kIsRate);
    ReleaseMemImg(&target);
}

} // namespace

BENCHMARK(BM_ConvertImageFormat)
    ->ArgName("pair")
    ->DenseRange(kRgb24ToX888, kRgb565ToX888Mirror)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodedImageToMemImg)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
