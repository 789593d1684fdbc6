// One frame of 300 keyed 32x32 sprites drawn through the software draw road onto a 640x480
// back screen of 32 bits: in software rendering (the kernel straight on the screen image) and
// on the DirectDraw stand-in in video and in system memory, plain (one surface copy per sprite)
// and at alpha 128 (the kernel over the locked target, or over a work copy of video memory).
// The sprite's piece is found once and handed to every draw, as a front end that holds it
// does. The peers, interleaved in one process, are the same 300 blits made by the kernel alone
// on a software image, and the same frame finding the piece in the graphics core's tables for
// each sprite; frames per second, the ratio to the kernel alone and the time the 300 look-ups
// add are reported.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/image/pixel_format.h"
#include "media/render/blit_kernel.h"
#include "platform/ddraw/ddraw_object.h"
#include "tests/media/display/screen_setup.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprites = 300;
constexpr int kSprite = 32;

struct Road {
    const char* name;
    bool software;
    bool systemMemory;
    int alpha;  // blend parameter of mode 1; 255 draws plainly
};

const std::vector<Road>& Roads()
{
    static const std::vector<Road> roads = {
        {"software_plain", true, false, 255},         {"software_alpha128", true, false, 128},
        {"directdraw_video_plain", false, false, 255}, {"directdraw_video_alpha128", false, false, 128},
        {"directdraw_system_plain", false, true, 255}, {"directdraw_system_alpha128", false, true, 128},
    };
    return roads;
}

struct Scene {
    std::unique_ptr<platform::ddraw::DirectDraw> directDraw;
    GraphicHandle sprite = -1;
    MEMIMG peerTarget, peerSprite;
    SoftDrawInputs peerInputs;

    explicit Scene(const Road& road)
    {
        screen_setup::BeginScreen(kWidth, kHeight, 32);
        if (road.software) {
            screen_setup::MakeSoftwareScreens();
        } else {
            platform::ddraw::CapabilityProfile profile;
            profile.systemMemoryOnly = road.systemMemory;
            directDraw = screen_setup::MakeStandInScreens(profile);
        }
        screen_setup::StartCore(HeadlessDisplayOutput(), road.software ? "software" : "directdraw");
        InitGraphicsManager();
        SetDrawTargetImpl(-2);
        SetTransparentColourImpl(0, 0, 0);
        // A disc on the transparent colour (black), as a loaded sprite carries it.
        std::vector<std::uint32_t> pixels(kSprite * kSprite, 0);
        for (int y = 0; y < kSprite; ++y) {
            for (int x = 0; x < kSprite; ++x) {
                const int dx = x - 16, dy = y - 16;
                if (dx * dx + dy * dy < 15 * 15) pixels[y * kSprite + x] = 0x00C00001u + x * 0x800 + y * 8;
            }
        }
        GraphImage image{};
        image.format = *GetCachedPixelFormat(kFormatXrgb8888, 0, 0);
        image.width = image.height = kSprite;
        image.pitch = kSprite * 4;
        image.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
        sprite = CreateBlankGraphicImpl(kSprite, kSprite, 1);
        BltImageToGraphic(&image, nullptr, Rect{0, 0, kSprite, kSprite}, 0, 0, nullptr, 0, sprite);
        SetBlendModeImpl(road.alpha == 255 ? 0 : 1, road.alpha);

        // The peer: the kernel alone, same sprite, same blend, on a software image.
        SetupMemImg(&peerTarget, kWidth, kHeight, -1, 0, kLayoutXrgb8888, 0, 0, 0);
        SetupMemImg(&peerSprite, kSprite, kSprite, -1, 0, kLayoutXrgb8888, 0, 0, 0);
        for (int y = 0; y < kSprite; ++y) {
            std::memcpy(peerSprite.pixels + y * peerSprite.pitch, &pixels[y * kSprite], kSprite * 4);
        }
        peerInputs = SoftDrawInputsFromState(TheDrawState());
    }

    ~Scene()
    {
        TermGraphicsManager();
        ReleaseMemImg(&peerTarget);
        ReleaseMemImg(&peerSprite);
        screen_setup::EndScreen();
    }

    static int X(int i) { return (i * 37) % (kWidth - kSprite); }
    static int Y(int i) { return (i * 91) % (kHeight - kSprite); }

    void Frame() const
    {
        const GraphicRecord* graphic = LookupGraphic(sprite);
        const PieceSource piece = FindPieceSource(graphic->pieces[0]);
        for (int i = 0; i < kSprites; ++i) RenderGraphicAtIntDD(X(i), Y(i), piece, 1);
    }

    void FrameFindingEachPiece() const
    {
        const GraphicRecord* graphic = LookupGraphic(sprite);
        for (int i = 0; i < kSprites; ++i) RenderGraphicAtIntDD(X(i), Y(i), FindPieceSource(graphic->pieces[0]), 1);
    }

    void KernelAlone()
    {
        for (int i = 0; i < kSprites; ++i) BlitSoftImage(&peerTarget, &peerSprite, X(i), Y(i), 1, nullptr, peerInputs);
    }
};

void SpriteFrame(benchmark::State& state)
{
    const Road& road = Roads()[static_cast<std::size_t>(state.range(0))];
    Scene scene(road);
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds = bench::BestSecondsPerCall(
            {[&] { scene.Frame(); }, [&] { scene.KernelAlone(); }, [&] { scene.FrameFindingEachPiece(); }});
    }
    state.SetLabel(road.name);
    state.counters["frame_ms"] = seconds[0] * 1e3;
    state.counters["frames/s"] = 1.0 / seconds[0];
    state.counters["kernel_alone_ms"] = seconds[1] * 1e3;
    state.counters["vs_kernel_alone"] = seconds[1] / seconds[0];
    state.counters["finding_each_piece_ms"] = seconds[2] * 1e3;
    state.counters["lookups_us"] = (seconds[2] - seconds[0]) * 1e6;
}

}  // namespace

BENCHMARK(SpriteFrame)->ArgName("road")->DenseRange(0, static_cast<int>(Roads().size()) - 1)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
