// Draws onto a 640x480 32-bit software image with the plain and scaled blit kernels, the way a
// frame of the game does (full-screen pictures, a grid of 32x32 sprites with a transparent
// colour, blends, scaled pictures), and reports megapixels per second with the ratio to
// pixman doing the nearest operation on the same buffers in the same run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "media/image/memimg.h"
#include "media/image/pixel_access.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "media/render/blit_kernel_scaled.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprite = 32;
constexpr std::uint32_t kKey = 0x00FF00FF;

enum CaseId {
    kCopy, kKeySprites, kAlpha128, kPixelAlphaOpaque, kPixelAlphaTranslucent, kPixelAlphaRandom,
    kAdd, kSubtract, kMultiply, kScale2x, kScaleHalf,
};
const char* const kCaseNames[] = {
    "copy", "key_sprites", "alpha128", "pixel_alpha_opaque", "pixel_alpha_translucent",
    "pixel_alpha_random", "add", "subtract", "multiply", "scale_2x", "scale_half",
};

// Fills a 32-bit image: colour random, alpha by `alpha` (-1 random, else that value); with
// keyShape, pixels outside a disc take the key and alpha 0.
void Fill(MEMIMG* image, std::mt19937& rng, int alpha, bool keyShape)
{
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            std::uint32_t a = alpha < 0 ? rng() & 0xFF : static_cast<std::uint32_t>(alpha);
            std::uint32_t v = (rng() & 0xFFFFFF) | a << 24;
            if (keyShape) {
                const int dx = x - kSprite / 2, dy = y - kSprite / 2;
                v = dx * dx + dy * dy < 15 * 15 ? (v | 0xFF000000u) : kKey;
            }
            StorePixel32(image->pixels + y * image->pitch + x * 4, v);
        }
    }
}

// The run-length plane a loaded graphic carries: runs of transparent, opaque and partly
// transparent pixels, up to 64 each, a row-end byte per row.
void BuildRuns(MEMIMG* image)
{
    std::uint8_t* out = image->runLengthPlane;
    for (int y = 0; y < image->height; ++y) {
        const std::uint8_t* row = image->pixels + y * image->pitch;
        int x = 0;
        while (x < image->width) {
            auto kind = [&](int at) {
                const std::uint32_t v = LoadPixel32(row + at * 4);
                if (!image->alphaFlag) return v == image->transparentColour ? 0 : 1;
                return (v >> 24) == 0 ? 0 : (v >> 24) == 255 ? 1 : 2;
            };
            const int k = kind(x);
            int n = 0;
            while (x < image->width && n < 64 && kind(x) == k) ++x, ++n;
            *out++ = static_cast<std::uint8_t>(k << 6 | (n - 1));
        }
        *out++ = 0xC0;
    }
    image->wholeImageFlag = 1;
}

pixman_image_t* PixmanView(const MEMIMG& image, pixman_format_code_t format)
{
    return pixman_image_create_bits(format, image.width, image.height,
                                    reinterpret_cast<std::uint32_t*>(image.pixels), image.pitch);
}

struct Scene {
    MEMIMG target, source, sprite, spriteAlpha;
    SoftDrawInputs inputs;
    std::function<void()> ours;
    std::function<void()> pixman;  // empty when pixman has no such operation
    std::vector<pixman_image_t*> owned;

    explicit Scene(int id)
    {
        std::mt19937 rng(static_cast<unsigned>(id) + 1);
        BuildBlendLookupTables();
        SetupMemImg(&target, kWidth, kHeight, -1, 0, kLayoutXrgb8888, 0, 0, 0);
        Fill(&target, rng, 0, false);
        const bool alphaSource = id >= kPixelAlphaOpaque && id <= kPixelAlphaRandom;
        const int side = id == kScale2x ? 2 : id == kScaleHalf ? 8 : 4;  // quarter units
        SetupMemImg(&source, kWidth * side / 4, kHeight * side / 4, -1, kKey, kLayoutXrgb8888, 0,
                    alphaSource, 1);
        Fill(&source, rng, id == kPixelAlphaOpaque ? 255 : id == kPixelAlphaTranslucent ? 128 : -1,
             false);
        if (alphaSource) BuildRuns(&source);
        SetupMemImg(&sprite, kSprite, kSprite, -1, kKey, kLayoutXrgb8888, 0, 0, 1);
        Fill(&sprite, rng, 255, true);
        BuildRuns(&sprite);
        SetupMemImg(&spriteAlpha, kSprite, kSprite, -1, 0, kLayoutXrgb8888, 0, 1, 0);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const std::uint32_t v = LoadPixel32(sprite.pixels + y * sprite.pitch + x * 4);
                StorePixel32(spriteAlpha.pixels + y * spriteAlpha.pitch + x * 4,
                             v == kKey ? 0 : v | 0xFF000000u);
            }
        inputs.drawArea = Rect{0, 0, kWidth, kHeight};
        inputs.packedByteLoops = 1;
        Choose(id);
    }
    ~Scene()
    {
        for (pixman_image_t* image : owned) pixman_image_unref(image);
    }

    pixman_image_t* Keep(pixman_image_t* image)
    {
        owned.push_back(image);
        return image;
    }

    void Choose(int id)
    {
        pixman_image_t* dst = Keep(PixmanView(target, PIXMAN_a8r8g8b8));
        pixman_image_t* srcX = Keep(PixmanView(source, PIXMAN_x8r8g8b8));
        pixman_image_t* srcA = Keep(PixmanView(source, PIXMAN_a8r8g8b8));
        auto composite = [dst](pixman_op_t op, pixman_image_t* src, pixman_image_t* mask) {
            return [=] { pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight); };
        };
        auto plain = [this](int mode, int param) {
            inputs.blendMode = mode;
            inputs.blendParam = param;
            return [this] { BlitSoftImage(&target, &source, 0, 0, 0, nullptr, inputs); };
        };
        switch (id) {
        case kCopy:
            ours = plain(0, 255);
            pixman = composite(PIXMAN_OP_SRC, srcX, nullptr);
            break;
        case kKeySprites: {
            ours = [this] {
                for (int y = 0; y < kHeight; y += kSprite)
                    for (int x = 0; x < kWidth; x += kSprite)
                        BlitSoftImage(&target, &sprite, x, y, 1, nullptr, inputs);
            };
            pixman_image_t* spr = Keep(PixmanView(spriteAlpha, PIXMAN_a8r8g8b8));
            pixman = [dst, spr] {
                for (int y = 0; y < kHeight; y += kSprite)
                    for (int x = 0; x < kWidth; x += kSprite)
                        pixman_image_composite32(PIXMAN_OP_OVER, spr, nullptr, dst, 0, 0, 0, 0, x,
                                                 y, kSprite, kSprite);
            };
            break;
        }
        case kAlpha128: {
            ours = plain(1, 128);
            const pixman_color_t half{0, 0, 0, 0x8080};
            pixman = composite(PIXMAN_OP_OVER, srcX, Keep(pixman_image_create_solid_fill(&half)));
            break;
        }
        case kPixelAlphaOpaque:
        case kPixelAlphaTranslucent:
        case kPixelAlphaRandom:
            ours = [this] { BlitSoftImage(&target, &source, 0, 0, 1, nullptr, inputs); };
            pixman = composite(PIXMAN_OP_OVER, srcA, nullptr);
            break;
        case kAdd:
            ours = plain(2, 255);
            pixman = composite(PIXMAN_OP_ADD, srcA, nullptr);
            break;
        case kSubtract:
            ours = plain(3, 255);
            break;
        case kMultiply:
            ours = plain(4, 255);
            pixman = composite(PIXMAN_OP_MULTIPLY, srcA, nullptr);
            break;
        case kScale2x:
        case kScaleHalf: {
            ours = [this] {
                const Rect r{0, 0, kWidth, kHeight};
                BlitSoftImageScaled(&target, &source, &r, 0, nullptr, inputs);
            };
            pixman_transform_t t;
            const pixman_fixed_t step = pixman_double_to_fixed(id == kScale2x ? 0.5 : 2.0);
            pixman_transform_init_scale(&t, step, step);
            pixman_image_set_transform(srcX, &t);
            pixman_image_set_filter(srcX, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman = composite(PIXMAN_OP_SRC, srcX, nullptr);
            break;
        }
        }
    }
};

// Megapixels per second of `draw` over about 20 ms.
double Rate(const std::function<void()>& draw)
{
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    double seconds = 0;
    do {
        draw();
        ++rounds;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < 0.02);
    return rounds * double{kWidth} * kHeight / 1e6 / seconds;
}

// The best rates of ours and theirs over interleaved turns, so that load from other work on
// the machine and the order of measuring weigh on both alike.
void BestRates(const std::function<void()>& ours, const std::function<void()>& theirs,
               double* oursBest, double* theirsBest)
{
    ours();
    theirs();
    *oursBest = *theirsBest = 0;
    for (int turn = 0; turn < 10; ++turn) {
        *oursBest = std::max(*oursBest, Rate(ours));
        *theirsBest = std::max(*theirsBest, Rate(theirs));
    }
}

void BM_Blit(benchmark::State& state)
{
    const int id = static_cast<int>(state.range(0));
    Scene scene(id);
    state.SetLabel(kCaseNames[id]);
    for (auto _ : state) {
        scene.ours();
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(double{kWidth} * kHeight * state.iterations() / 1e6,
                                                 benchmark::Counter::kIsRate);
    if (scene.pixman) {
        double ours, theirs;
        BestRates(scene.ours, scene.pixman, &ours, &theirs);
        state.counters["pixman_Mpx/s"] = theirs;
        state.counters["vs_pixman"] = ours / theirs;
    }
}

} // namespace

BENCHMARK(BM_Blit)->ArgName("case")->DenseRange(kCopy, kScaleHalf)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
