// The reference frame of a 640x480 game screen drawn through the graphics core's front ends on
// the GL road (texture graphics on the Direct3D stand-in, SDL's offscreen driver on Mesa) and
// in software rendering, the same calls on both: a background picture, 300 keyed 32x32
// sprites, 40 pictures of 128x128 alpha-blended at 128, 20 rotated pictures, 200 glyph-sized
// draws from one glyph sheet and 50 boxes, then the road's present (software: the back image
// copied out as the window would take it; GL: the scene ended, the GPU finished, and the back
// surface copied to the primary as the window-mode present copies it today, which reads the
// back surface back from GL). Turns of the two roads alternate in one process (only one display
// lives at a time) and each reports its best turn; "ratio" is software time over GL time
// (above 1: GL is faster). The GL frame's draw calls are counted on the recorder, the GL calls
// the renderer makes for it (a twin's read-back aside) through the counting entry points, and
// its time is split into the calls, the rasterising and the present's copy (milliseconds). Mesa's
// software rasteriser draws on the calling thread unless LP_NUM_THREADS says otherwise, so by
// default both roads have one core.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/graphics/draw_front_ends.h"
#include "platform/gl3d/call_recorder.h"
#include "platform/gl3d/gl_functions.h"
#include "tests/media/display/two_road_scene.h"

namespace {

using two_road::RoadKind;
using two_road::Scene;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSpriteKinds = 8;
constexpr int kGlyphKinds = 16;

struct FrameGraphics {
    GraphicHandle background = -1;
    GraphicHandle sprites[kSpriteKinds] = {};
    GraphicHandle picture = -1;
    GraphicHandle rotated = -1;
    GraphicHandle glyphSheet = -1;
    GraphicHandle glyphs[kGlyphKinds] = {};
};

FrameGraphics MakeGraphics(const Scene& scene)
{
    SetTransparentColourImpl(0xFE, 0, 0xFF);
    FrameGraphics g;
    g.background = scene.Graphic(kWidth, kHeight, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 255 / kWidth) << 16 | (y * 255 / kHeight) << 8 | ((x ^ y) & 0x3F));
    });
    for (int k = 0; k < kSpriteKinds; ++k) {
        g.sprites[k] = scene.Graphic(32, 32, [k](int x, int y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > 15 * 15) return 0x00FE00FFu;
            return static_cast<std::uint32_t>(0x00402010 + k * 0x001C0000 + x * 0x0600 + y * 4);
        });
    }
    g.picture =
        scene.Graphic(128, 128, [](int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8 | 0x80); });
    g.rotated = scene.Graphic(64, 64, [](int x, int y) {
        return static_cast<std::uint32_t>((x < 32 ? 0xF04020 : 0x2040F0) + (y < 32 ? 0 : 0x00A000));
    });
    // One sheet of 16x16 glyphs with their alpha, as a font cache keeps them.
    g.glyphSheet = scene.Graphic(
        64, 64,
        [](int x, int y) {
            const int gx = x % 16, gy = y % 16;
            const std::uint32_t a = (gx > 2 && gx < 13 && gy > 1 && gy < 14 && ((gx + gy) % 3) != 0) ? 255u : 0u;
            return a << 24 | 0x00FFFFFF;
        },
        true);
    for (int k = 0; k < kGlyphKinds; ++k) {
        g.glyphs[k] = DeriveGraphicImpl((k % 4) * 16, (k / 4) * 16, 16, 16, g.glyphSheet);
    }
    return g;
}

void DrawFrame(const FrameGraphics& g, int frame)
{
    SetBlendModeImpl(0, 255);
    RenderGraphicImpl(0, 0, g.background, 0);
    for (int i = 0; i < 300; ++i) {
        const int x = (i * 37 + frame * 3) % (kWidth - 32);
        const int y = (i * 53) % (kHeight - 32);
        RenderGraphicImpl(x, y, g.sprites[i % kSpriteKinds], 1);
    }
    SetBlendModeImpl(1, 128);
    for (int i = 0; i < 40; ++i) {
        RenderGraphicImpl((i * 71) % (kWidth - 128), (i * 29) % (kHeight - 128), g.picture, 0);
    }
    SetBlendModeImpl(0, 255);
    for (int i = 0; i < 20; ++i) {
        RenderGraphicRotatedImpl(40 + (i * 97) % 560, 40 + (i * 61) % 400, 1.0 + (i % 3) * 0.25, 0.1 * (i + frame),
                                 g.rotated, 1, 0);
    }
    for (int i = 0; i < 200; ++i) {
        RenderGraphicImpl(8 + (i % 36) * 17, 400 + (i / 36) * 12, g.glyphs[i % kGlyphKinds], 1);
    }
    for (int i = 0; i < 50; ++i) {
        const int x = (i * 43) % (kWidth - 40);
        const int y = (i * 31) % (kHeight - 20);
        RenderFilledBoxImpl(x, y, x + 40, y + 20, static_cast<std::uint32_t>(0x00203040 + i * 0x030507));
    }
}

// The road's present: what leaves the back screen for the window each frame.
struct Presenter {
    std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 4);
    void (*finish)() = nullptr;

    void Present(const Scene& scene)
    {
        DisplayState& display = TheDisplayState();
        if (scene.Kind() == RoadKind::kSoftware) {
            const MEMIMG& back = display.backImage;
            for (int y = 0; y < kHeight; ++y) {
                std::memcpy(shown.data() + static_cast<std::size_t>(y) * kWidth * 4,
                            MemImgPixelAddress(back, 0, y), static_cast<std::size_t>(kWidth) * 4);
            }
            return;
        }
        EndCurrentScene3D();
        display.primarySurface->Blt(nullptr, display.backSurface, nullptr, platform::ddraw::kBltWait, 0);
        if (finish != nullptr) finish();
    }
};

// Where a GL frame's time goes, in seconds: the front-end calls (our state work and the
// driver's draw set-up), the end of the scene and the rasterising the finish waits for, and the
// present's copy of the back surface to the primary (a read-back of the back surface).
struct GLSplit {
    double calls = 0, raster = 0, copy = 0;
};

GLSplit SplitGLFrames(const FrameGraphics& graphics, void (*finish)())
{
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 20;
    GLSplit split;
    DisplayState& display = TheDisplayState();
    for (int i = 0; i < kFrames; ++i) {
        const auto start = Clock::now();
        DrawFrame(graphics, i);
        const auto drawn = Clock::now();
        EndCurrentScene3D();
        if (finish != nullptr) finish();
        const auto finished = Clock::now();
        display.primarySurface->Blt(nullptr, display.backSurface, nullptr, platform::ddraw::kBltWait, 0);
        const auto copied = Clock::now();
        split.calls += std::chrono::duration<double>(drawn - start).count() / kFrames;
        split.raster += std::chrono::duration<double>(finished - drawn).count() / kFrames;
        split.copy += std::chrono::duration<double>(copied - finished).count() / kFrames;
    }
    return split;
}

// Seconds per frame of one turn of about 0.2 s on a fresh scene of the road, after a frame
// that uploads everything.
double TurnSeconds(RoadKind road, platform::gl3d::OffscreenGLContext* context, bool* ok, std::size_t* drawCalls,
                   GLSplit* split, std::size_t* glCalls = nullptr)
{
    Scene scene(road, kWidth, kHeight, 32, context);
    if (!scene.Ok()) {
        *ok = false;
        return 0;
    }
    const FrameGraphics graphics = MakeGraphics(scene);
    Presenter presenter;
    presenter.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    DrawFrame(graphics, 0);
    presenter.Present(scene);
    if (road == RoadKind::kGL && drawCalls != nullptr) {
        auto& recorder = platform::gl3d::TheCallRecorder();
        recorder.Clear();
        recorder.SetEnabled(true);
        platform::gl3d::ResetGLCallCounts();
        platform::gl3d::SetGLCallCounting(true);
        DrawFrame(graphics, 1);
        presenter.Present(scene);
        platform::gl3d::SetGLCallCounting(false);
        recorder.SetEnabled(false);
        if (glCalls != nullptr) {
            *glCalls = 0;
            for (int call = 0; call < platform::gl3d::kGLCallCount; ++call) {
                const auto which = static_cast<platform::gl3d::GLCall>(call);
                *glCalls += static_cast<std::size_t>(platform::gl3d::GLCallCount(which));
            }
        }
        *drawCalls = recorder.Count(platform::gl3d::CallOp::kDrawPrimitive) +
                     recorder.Count(platform::gl3d::CallOp::kDrawIndexedPrimitive);
        recorder.Clear();
    }
    if (road == RoadKind::kGL && split != nullptr) {
        *split = SplitGLFrames(graphics, presenter.finish);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int frames = 0;
    double seconds = 0;
    do {
        DrawFrame(graphics, frames + 2);
        presenter.Present(scene);
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.2);
    return seconds / frames;
}

void ReferenceFrame(benchmark::State& state)
{
    platform::gl3d::OffscreenGLContext context;
    double best[2] = {1e30, 1e30};
    std::size_t drawCalls = 0;
    std::size_t glCalls = 0;
    GLSplit split;
    for (auto _ : state) {
        for (int turn = 0; turn < 5; ++turn) {
            bool ok = true;
            best[0] = std::min(best[0], TurnSeconds(RoadKind::kSoftware, nullptr, &ok, nullptr, nullptr));
            const double gl = TurnSeconds(RoadKind::kGL, &context, &ok, turn == 0 ? &drawCalls : nullptr,
                                          turn == 0 ? &split : nullptr, turn == 0 ? &glCalls : nullptr);
            if (!ok) {
                state.SkipWithError("no GL 3.3 context on the offscreen driver");
                return;
            }
            best[1] = std::min(best[1], gl);
        }
    }
    state.counters["software_fps"] = benchmark::Counter(1.0 / best[0]);
    state.counters["gl_fps"] = benchmark::Counter(1.0 / best[1]);
    state.counters["ratio"] = benchmark::Counter(best[0] / best[1]);
    state.counters["gl_draw_calls"] = benchmark::Counter(static_cast<double>(drawCalls));
    state.counters["gl_api_calls"] = benchmark::Counter(static_cast<double>(glCalls));
    state.counters["gl_calls_ms"] = benchmark::Counter(split.calls * 1e3);
    state.counters["gl_raster_ms"] = benchmark::Counter(split.raster * 1e3);
    state.counters["gl_copy_ms"] = benchmark::Counter(split.copy * 1e3);
}
BENCHMARK(ReferenceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
