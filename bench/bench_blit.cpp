// Draws onto a 640x480 software image with the plain and scaled blit kernels the way a frame of
// the game does: grids of keyed 16x16 and 32x32 sprites (whole, with and without the run-length
// plane, and clipped at the screen's edges; and shaped like a character in its cell) at several
// opacities, per-pixel alpha sprites (a
// disc, half alpha, random alpha, and half alpha inside a transparent rim),
// full-screen blends, scaled pictures and sprites, and the 16-bit layout. Each case runs
// interleaved with pixman's equal operation (where it has one) and with memcpy of the drawn
// bytes, best turn each; rates are megapixels of the screen per second. Keyed sprites with the
// run-length plane also run against the same sprites by the plain key walk ("vs_key_walk").
// Opacity 128 on the general walk is the halving form; on the run-length walk it is the blend.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "bench/pixman_images.h"
#include "media/image/memimg.h"
#include "media/image/pixel_access.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "media/render/blit_kernel_scaled.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kKey = 0x00FF00FF;
constexpr std::uint32_t kKey16 = 0xF81F;

enum class Shape { kScreen, kSprites, kScaled, kScaledSprites };
// kKeyFigure: a keyed sprite shaped like a character in its cell, an upright oval half the
// cell's width over three quarters of its height, whose rows are mostly transparent.
enum class SpriteKind {
    kKeyRuns, kKeyNoRuns, kKeyClipped, kAlphaDisc, kAlphaHalf, kAlphaRandom, kAlphaHalfRim, kKeyFigure
};

bool IsAlphaKind(SpriteKind kind)
{
    return kind >= SpriteKind::kAlphaDisc && kind <= SpriteKind::kAlphaHalfRim;
}

struct Case {
    std::string name;
    Shape shape;
    int layout;       // 1: 32-bit, 0: 16-bit
    int mode;         // blend mode
    int param;        // opacity or strength
    int side = 32;    // sprite side
    SpriteKind kind = SpriteKind::kKeyRuns;
    double scale = 1; // scaled cases: destination size over source size
    bool alphaSource = false;
    // A screen-sized backdrop under a dark tone: the image with its run-length plane (all of it
    // opaque), drawn whole with the transparent flag under this bright colour (white: no tone).
    std::uint32_t tone = 0xFFFFFF;
};

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    const char* const kinds[] = {"key_runs", "key_noruns", "key_clipped"};
    for (int side : {16, 32})
        for (int k = 0; k < 3; ++k)
            for (int opacity : {255, 64, 100, 128, 200})
                cases.push_back({"sprite" + std::to_string(side) + "_" + kinds[k] + "_o" + std::to_string(opacity),
                                 Shape::kSprites, 1, opacity == 255 ? 0 : 1, opacity, side,
                                 static_cast<SpriteKind>(k)});
    const char* const alphaKinds[] = {"alpha_disc", "alpha_half", "alpha_random", "alpha_half_rim"};
    for (int side : {16, 32})
        for (int k = 0; k < 4; ++k)
            cases.push_back({"sprite" + std::to_string(side) + "_" + alphaKinds[k], Shape::kSprites, 1, 0, 255, side,
                             static_cast<SpriteKind>(3 + k)});
    cases.push_back({"screen_copy", Shape::kScreen, 1, 0, 255});
    for (int opacity : {64, 100, 128, 200})
        cases.push_back({"screen_o" + std::to_string(opacity), Shape::kScreen, 1, 1, opacity});
    cases.push_back({"screen_alpha_random", Shape::kScreen, 1, 0, 255, 0, SpriteKind::kAlphaRandom, 1, true});
    cases.push_back({"screen_add", Shape::kScreen, 1, 2, 255});
    cases.push_back({"screen_subtract", Shape::kScreen, 1, 3, 255});
    cases.push_back({"screen_multiply", Shape::kScreen, 1, 4, 255});
    for (int opacity : {255, 128})
        cases.push_back({"screen_toned_backdrop_o" + std::to_string(opacity), Shape::kScreen, 1, opacity == 255 ? 0 : 1,
                         opacity, 0, SpriteKind::kKeyRuns, 1, false, 0xC8967D});
    for (double scale : {2.0, 0.5, 0.667, 0.9375})
        cases.push_back({"scaled_" + std::to_string(scale).substr(0, 6), Shape::kScaled, 1, 0, 255, 0,
                         SpriteKind::kKeyRuns, scale});
    cases.push_back({"scaled_sprites32_x1.5", Shape::kScaledSprites, 1, 0, 255, 32, SpriteKind::kKeyRuns, 1.5});
    cases.push_back({"rgb565_copy", Shape::kScreen, 0, 0, 255});
    cases.push_back({"rgb565_o100", Shape::kScreen, 0, 1, 100});
    cases.push_back({"rgb565_o128", Shape::kScreen, 0, 1, 128});
    cases.push_back({"rgb565_add", Shape::kScreen, 0, 2, 255});
    cases.push_back({"rgb565_sprite32_key_runs", Shape::kSprites, 0, 0, 255, 32, SpriteKind::kKeyRuns});
    for (int side : {16, 32})
        for (int opacity : {255, 100})
            cases.push_back({"sprite" + std::to_string(side) + "_key_figure_runs_o" + std::to_string(opacity),
                             Shape::kSprites, 1, opacity == 255 ? 0 : 1, opacity, side, SpriteKind::kKeyFigure});
    return cases;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

std::uint32_t To565(std::uint32_t v)
{
    return ((v >> 8) & 0xF800) | ((v >> 5) & 0x7E0) | ((v >> 3) & 0x1F);
}

// The run-length plane a loaded graphic carries: runs of transparent, opaque and partly
// transparent pixels, up to 64 each, a row-end byte per row.
void BuildRuns(MEMIMG* image)
{
    std::uint8_t* out = image->runLengthPlane;
    const int bytes = image->layout == 1 ? 4 : 2;
    for (int y = 0; y < image->height; ++y) {
        const std::uint8_t* row = image->pixels + y * image->pitch;
        auto kindAt = [&](int at) {
            const std::uint32_t v = bytes == 4 ? LoadPixel32(row + at * 4) : LoadPixel16(row + at * 2);
            if (!image->alphaFlag) return v == image->transparentColour ? 0 : 1;
            return (v >> 24) == 0 ? 0 : (v >> 24) == 255 ? 1 : 2;
        };
        int x = 0;
        while (x < image->width) {
            const int k = kindAt(x);
            int n = 0;
            while (x < image->width && n < 64 && kindAt(x) == k) ++x, ++n;
            *out++ = static_cast<std::uint8_t>(k << 6 | (n - 1));
        }
        *out++ = 0xC0;
    }
    image->wholeImageFlag = 1;
}

struct Scene {
    const Case& c;
    MEMIMG target, source, pixmanSource;
    SoftDrawInputs inputs;
    std::vector<unsigned char> copyFrom, copyTo;
    std::function<void()> ours, pixman, pixmanBlt, memcpyLimit, keyWalk;
    bench::PixmanImages images;

    explicit Scene(const Case& chosen) : c(chosen)
    {
        std::mt19937 rng(7);
        BuildBlendLookupTables();
        const int bytes = c.layout == 1 ? 4 : 2;
        SetupMemImg(&target, kWidth, kHeight, -1, 0, c.layout, 0, 0, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) Store(&target, x, y, rng() & 0xFFFFFF);

        int sw = kWidth, sh = kHeight;
        if (c.shape == Shape::kSprites || c.shape == Shape::kScaledSprites) sw = sh = c.side;
        if (c.shape == Shape::kScaled) {
            sw = static_cast<int>(kWidth / c.scale);
            sh = static_cast<int>(kHeight / c.scale);
        }
        const bool alpha = c.alphaSource || IsAlphaKind(c.kind);
        const bool keyed = c.shape != Shape::kScreen && c.shape != Shape::kScaled && !alpha;
        const std::uint32_t key = c.layout == 1 ? kKey : kKey16;
        SetupMemImg(&source, sw, sh, -1, key, c.layout, 0, alpha, 1);
        // pixman's source: the same colours with alpha 0 where ours has the key.
        SetupMemImg(&pixmanSource, sw, sh, -1, 0, kLayoutXrgb8888, 0, 1, 0);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const int dx = x - sw / 2, dy = y - sh / 2;
                const bool inside = c.kind == SpriteKind::kKeyFigure
                                        ? 144 * dx * dx + 64 * dy * dy < 9 * sw * sw
                                        : 4 * (dx * dx + dy * dy) < (sw - 2) * (sw - 2);
                std::uint32_t a = 255;
                if (c.kind == SpriteKind::kAlphaDisc) a = inside ? 255 : 0;
                if (c.kind == SpriteKind::kAlphaHalf) a = 128;
                if (c.kind == SpriteKind::kAlphaRandom) a = rng() & 0xFF;
                if (c.kind == SpriteKind::kAlphaHalfRim) a = inside ? 128 : 0;
                std::uint32_t colour = rng() & 0xFFFFFF;
                if (c.layout == 0) colour = To565(colour);
                const bool transparent = keyed && !inside;
                Store(&source, x, y, transparent ? key : (alpha ? colour | a << 24 : colour));
                const std::uint32_t full = c.layout == 1 ? colour : Expand565(colour);
                StorePixel32(pixmanSource.pixels + y * pixmanSource.pitch + x * 4,
                             transparent ? 0 : full | (alpha ? a : 255) << 24);
            }
        if (c.kind != SpriteKind::kKeyNoRuns && source.runLengthPlane != nullptr) BuildRuns(&source);
        if (c.kind == SpriteKind::kKeyNoRuns) source.wholeImageFlag = 0;

        inputs.drawArea = Rect{0, 0, kWidth, kHeight};
        inputs.packedByteLoops = 1;
        inputs.blendMode = c.mode;
        inputs.blendParam = c.param;
        inputs.brightColour = c.tone;
        Choose();

        const std::size_t limitBytes = static_cast<std::size_t>(kWidth) * kHeight * bytes;
        copyFrom.assign(limitBytes, 1);
        copyTo.assign(limitBytes, 2);
        memcpyLimit = [this] {
            std::memcpy(copyTo.data(), copyFrom.data(), copyTo.size());
            benchmark::ClobberMemory();
        };
    }

    static std::uint32_t Expand565(std::uint32_t v)
    {
        const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }

    static void Store(MEMIMG* image, int x, int y, std::uint32_t v)
    {
        if (image->layout == 1) StorePixel32(image->pixels + y * image->pitch + x * 4, v);
        else StorePixel16(image->pixels + y * image->pitch + x * 2, v & 0xFFFF);
    }

    // The grid of sprite positions: tiles of the screen, shifted by half a sprite when clipped.
    std::vector<std::pair<int, int>> Grid(int side) const
    {
        std::vector<std::pair<int, int>> at;
        const int shift = c.kind == SpriteKind::kKeyClipped ? side / 2 : 0;
        for (int y = -shift; y < kHeight; y += side)
            for (int x = -shift; x < kWidth; x += side) at.emplace_back(x, y);
        return at;
    }

    void Choose()
    {
        pixman_image_t* dst = images.View(target, c.layout == 1 ? PIXMAN_a8r8g8b8 : PIXMAN_r5g6b5);
        const bool alpha = c.alphaSource || IsAlphaKind(c.kind);
        pixman_image_t* src = c.layout == 1 && !alpha && c.shape != Shape::kSprites &&
                                      c.shape != Shape::kScaledSprites
                                  ? images.View(source, PIXMAN_x8r8g8b8)
                              : c.layout == 0 && c.shape == Shape::kScreen ? images.View(source, PIXMAN_r5g6b5)
                                                                           : images.View(pixmanSource, PIXMAN_a8r8g8b8);
        pixman_image_t* mask = nullptr;
        if (c.mode == 1) {
            const pixman_color_t opacity{0, 0, 0, static_cast<std::uint16_t>(c.param * 257)};
            mask = images.Keep(pixman_image_create_solid_fill(&opacity));
        }
        const bool toned = !IsWhiteBright(c.tone);
        const int transparent = c.shape == Shape::kScreen && !alpha && !toned ? 0 : 1;
        switch (c.shape) {
        case Shape::kScreen: {
            ours = [this, transparent] { BlitSoftImage(&target, &source, 0, 0, transparent, nullptr, inputs); };
            if (toned) {
                // pixman has no tone; the same backdrop by the general walk's rows instead.
                keyWalk = [this] {
                    source.wholeImageFlag = 0;
                    BlitSoftImage(&target, &source, 0, 0, 1, nullptr, inputs);
                    source.wholeImageFlag = 1;
                };
                return;
            }
            pixman_op_t op = PIXMAN_OP_OVER;
            if (c.mode == 0 && !alpha) op = PIXMAN_OP_SRC;
            if (c.mode == 2) op = PIXMAN_OP_ADD;
            if (c.mode == 3) return;  // pixman has no saturating subtract
            if (c.mode == 4) {
                // Multiply as pixman's component-alpha IN_REVERSE: white through the source.
                const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
                pixman_image_t* solid = images.Keep(pixman_image_create_solid_fill(&white));
                pixman_image_set_component_alpha(src, 1);
                pixman = [dst, solid, src] {
                    pixman_image_composite32(PIXMAN_OP_IN_REVERSE, solid, src, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
                };
                return;
            }
            pixman = [dst, src, mask, op] {
                pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
            };
            if (op == PIXMAN_OP_SRC) {
                const int bpp = c.layout == 1 ? 32 : 16;
                pixmanBlt = [this, bpp] {
                    pixman_blt(reinterpret_cast<std::uint32_t*>(source.pixels),
                               reinterpret_cast<std::uint32_t*>(target.pixels), source.pitch / 4, target.pitch / 4,
                               bpp, bpp, 0, 0, 0, 0, kWidth, kHeight);
                };
            }
            return;
        }
        case Shape::kSprites: {
            const auto grid = Grid(c.side);
            ours = [this, grid] {
                for (const auto& [x, y] : grid) BlitSoftImage(&target, &source, x, y, 1, nullptr, inputs);
            };
            if ((c.kind == SpriteKind::kKeyRuns || c.kind == SpriteKind::kKeyFigure) && source.wholeImageFlag == 1) {
                // The same sprites by the plain key walk, the run-length plane set aside.
                keyWalk = [this, grid] {
                    source.wholeImageFlag = 0;
                    for (const auto& [x, y] : grid) BlitSoftImage(&target, &source, x, y, 1, nullptr, inputs);
                    source.wholeImageFlag = 1;
                };
            }
            const int side = c.side;
            pixman = [dst, src, mask, grid, side] {
                for (const auto& [x, y] : grid)
                    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, x, y, side, side);
            };
            return;
        }
        case Shape::kScaled:
        case Shape::kScaledSprites: {
            const int side = c.shape == Shape::kScaled ? 0 : static_cast<int>(c.side * c.scale);
            std::vector<std::pair<int, int>> grid;
            if (side == 0) grid.emplace_back(0, 0);
            else
                for (int y = 0; y < kHeight; y += side)
                    for (int x = 0; x < kWidth; x += side) grid.emplace_back(x, y);
            const int w = side == 0 ? kWidth : side, h = side == 0 ? kHeight : side;
            const int key = c.shape == Shape::kScaled ? 0 : 1;
            ours = [this, grid, w, h, key] {
                for (const auto& [x, y] : grid) {
                    const Rect r{x, y, x + w, y + h};
                    BlitSoftImageScaled(&target, &source, &r, key, nullptr, inputs);
                }
            };
            pixman_transform_t t;
            const pixman_fixed_t sx = pixman_double_to_fixed(static_cast<double>(source.width) / w);
            const pixman_fixed_t sy = pixman_double_to_fixed(static_cast<double>(source.height) / h);
            pixman_transform_init_scale(&t, sx, sy);
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            const pixman_op_t op = key ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
            pixman = [dst, src, grid, w, h, op] {
                for (const auto& [x, y] : grid)
                    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, x, y, w, h);
            };
            return;
        }
        }
    }
};

void Blit(benchmark::State& state)
{
    const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
    Scene scene(c);
    std::vector<std::function<void()>> candidates = {scene.ours, scene.memcpyLimit};
    if (scene.pixman) candidates.push_back(scene.pixman);
    if (scene.pixmanBlt) candidates.push_back(scene.pixmanBlt);
    if (scene.keyWalk) candidates.push_back(scene.keyWalk);
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    const double mpx = double{kWidth} * kHeight / 1e6;
    state.SetLabel(c.name);
    state.counters["Mpx/s"] = mpx / seconds[0];
    state.counters["memcpy_Mpx/s"] = mpx / seconds[1];
    state.counters["vs_memcpy"] = seconds[1] / seconds[0];
    if (scene.pixman) {
        state.counters["pixman_Mpx/s"] = mpx / seconds[2];
        state.counters["vs_pixman"] = seconds[2] / seconds[0];
    }
    if (scene.pixmanBlt) state.counters["vs_pixman_blt"] = seconds[3] / seconds[0];
    if (scene.keyWalk) state.counters["vs_key_walk"] = seconds.back() / seconds[0];
}

}  // namespace

BENCHMARK(Blit)->ArgName("case")->DenseRange(0, static_cast<int>(Cases().size()) - 1)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
