// Draws 10,000 32x32 sprites with a transparent colour onto a 640x480 drawable graphic through
// the public RenderGraphic (API lock, handle check, draw state, back-end table, software road)
// and the same blits with BlitSoftImage called directly, interleaved in one process, and
// reports the ratio of the two rates: what the handle layer costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/image/pixel_format.h"
#include "media/media.h"
#include "media/render/blit_kernel.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kSprite = 32;

// Follows the handle to its graphic, then the graphic's first piece, then the piece's surface data
// and that data's image; only pieces[0] is read.
MEMIMG* ImageOf(GraphicHandle handle)
{
    const Surface2D* piece = LookupSurface2D(LookupGraphic(handle)->pieces[0]);
    return &LookupSurfaceData(piece->surfaceData)->image;
}

struct Scene {
    GraphicHandle target = -1;
    GraphicHandle sprite = -1;
    std::vector<std::uint8_t> pictureBytes;

    // Order of set-up: the output is installed before the graphics system starts. The target is
    // created between the two drawable-mode switches, so it is made drawable and the sprite is
    // not.
    Scene()
    {
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        StartGraphicsSystem();
        SetDrawableGraphicModeImpl(1);
        target = CreateBlankGraphicImpl(640, 480, 1);
        SetDrawableGraphicModeImpl(0);
        sprite = CreateBlankGraphicImpl(kSprite, kSprite, 1);
        // A disc on the transparent colour (black), as a loaded sprite carries it.
        GraphImage picture{};
        BuildRgb24PixelFormat(&picture.format);
        picture.width = picture.height = kSprite;
        picture.pitch = kSprite * 3;
        pictureBytes.assign(static_cast<std::size_t>(picture.pitch) * kSprite, 0);
        for (int y = 0; y < kSprite; ++y) {
            for (int x = 0; x < kSprite; ++x) {
                const int dx = x - 16, dy = y - 16;
                // Pixels within radius 15 of (16, 16) are coloured and the rest stay 0 from the
                // assign. Channel values x * 8 + 1 and y * 8 + 1 run from 1 to 249 and are odd, so
                // no byte inside the disc is 0.
                if (dx * dx + dy * dy < 15 * 15) {
                    std::uint8_t* p = &pictureBytes[static_cast<std::size_t>(y * picture.pitch + x * 3)];
                    p[0] = static_cast<std::uint8_t>(x * 8 + 1);
                    p[1] = static_cast<std::uint8_t>(y * 8 + 1);
                    p[2] = 200;
                }
            }
        }
        picture.pixels = pictureBytes.data();
        BltImageToGraphic(&picture, nullptr, Rect{0, 0, kSprite, kSprite}, 0, 0, nullptr, 0, sprite);
        // Set last, so every draw through RenderGraphic lands on the 640x480 target.
        SetDrawTargetImpl(target);
    }
    ~Scene() { EndGraphicsSystem(); }

    // Positions stay inside the target: X is at most 607, and 607 + 32 = 639; Y is at most 447,
    // and 447 + 32 = 479.
    static int X(int i) { return (i * 37) % (640 - kSprite); }
    static int Y(int i) { return (i * 91) % (480 - kSprite); }

    void Ours() const
    {
        for (int i = 0; i < kSprites; ++i) {
            RenderGraphic(X(i), Y(i), sprite, 1);
        }
    }

    // The same draws without the public function's API lock.
    void OursUnlocked() const
    {
        for (int i = 0; i < kSprites; ++i) {
            RenderGraphicImpl(X(i), Y(i), sprite, 1);
        }
    }

    // Looks up the images and builds the draw inputs once, outside the loop, so only the blit
    // repeats. Ours, by contrast, passes every draw through the handle layer.
    void Direct() const
    {
        MEMIMG* targetImage = ImageOf(target);
        const MEMIMG* spriteImage = ImageOf(sprite);
        const SoftDrawInputs inputs = SoftDrawInputsFromState(TheDrawState());
        for (int i = 0; i < kSprites; ++i) {
            BlitSoftImage(targetImage, spriteImage, X(i), Y(i), 1, nullptr, inputs);
        }
    }
};

// Sprites per second of `draw` over about 20 ms.
double Rate(const std::function<void()>& draw)
{
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    double seconds = 0;
    // Runs draw at least once and stops at the first round past 20 ms; for example, 3 rounds in
    // 0.021 s give 30,000 / 0.021, about 1.43 million sprites/s.
    do {
        draw();
        ++rounds;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < 0.02);
    return rounds * double{kSprites} / seconds;
}

void BM_RenderGraphicSprites(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.Ours();
        benchmark::ClobberMemory();
    }
    double ours = 0, unlocked = 0, direct = 0;
    // One untimed pass of each of the two ways comes before the measured turns.
    scene.Ours();
    scene.Direct();
    // Ten turns alternate the three ways and keep each way's highest rate, so one slow turn does
    // not decide the ratios.
    for (int turn = 0; turn < 10; ++turn) {
        ours = std::max(ours, Rate([&] { scene.Ours(); }));
        unlocked = std::max(unlocked, Rate([&] { scene.OursUnlocked(); }));
        direct = std::max(direct, Rate([&] { scene.Direct(); }));
    }
    state.counters["sprites/s"] = ours;
    state.counters["direct_sprites/s"] = direct;
    // A value below 1 means the handle layer is slower than direct blits; the unlocked ratio shows
    // what remains without the API lock.
    state.counters["vs_direct"] = ours / direct;
    state.counters["vs_direct_unlocked"] = unlocked / direct;
}

}  // namespace

BENCHMARK(BM_RenderGraphicSprites)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
