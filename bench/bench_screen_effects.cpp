// The screen effects' draws on the headless display's 640 x 480 32-bit back screen, through the
// public functions the game calls, each interleaved with its peer in one process (best turn of
// each): the tone or flash box (RenderBox under blend mode 2) against pixman's ADD with a solid
// source; a frame under a dark tone (RenderGraphic of a 640 x 480 graphic with bright colour 155,
// 255, 255) against pixman's SRC through a component-alpha solid mask; and the rule transition
// (RenderGraphicWithBlendGraphic, range 64, its border stepping as a 20-frame transition does),
// which has no pixman counterpart and is reported in milliseconds per frame. memcpy of the
// screen's bytes is the limit beside them. vs_peer is the peer's time over ours.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/interleaved.h"
#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/image/pixel_format.h"
#include "media/media.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A 24-bit picture with a smooth pattern, as a graphic.
GraphicHandle PatternGraphic(bool plane)
{
    GraphImage picture{};
    BuildRgb24PixelFormat(&picture.format);
    picture.width = kWidth;
    picture.height = kHeight;
    picture.pitch = kWidth * 3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(picture.pitch) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &bytes[static_cast<std::size_t>(y * picture.pitch + x * 3)];
            // The rule graphic: a diagonal wipe with some noise, every level present.
            const int level = plane ? ((x + y) * 255 / (kWidth + kHeight) + (x * 7 + y * 13) % 9) & 0xFF : 0;
            p[0] = static_cast<std::uint8_t>(plane ? level : x * 3 + y);
            p[1] = static_cast<std::uint8_t>(plane ? level : y * 5 + x / 3);
            p[2] = static_cast<std::uint8_t>(plane ? level : (x ^ y));
        }
    }
    picture.pixels = bytes.data();
    DrawState& state = TheDrawState();
    const std::int32_t saved = state.blendImageRequest;
    state.blendImageRequest = plane ? 1 : 0;
    const GraphicHandle graphic = CreateBlankGraphicImpl(kWidth, kHeight, 1);
    state.blendImageRequest = saved;
    BltImageToGraphic(&picture, nullptr, Rect{0, 0, kWidth, kHeight}, 0, 0, nullptr, 0, graphic);
    return graphic;
}

struct Screen {
    GraphicHandle picture = -1;
    GraphicHandle snapshot = -1;
    GraphicHandle rule = -1;
    int border = 0;

    Screen()
    {
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        ResetHeadlessDisplay();
        StartGraphicsSystem();
        picture = PatternGraphic(false);
        snapshot = PatternGraphic(false);
        rule = PatternGraphic(true);
        SetDrawTarget(kBackScreen);
    }
    ~Screen() { EndGraphicsSystem(); }

    void ToneBox() const
    {
        SetBlendMode(2, 255);
        SetBrightColour(255, 255, 255);
        RenderBox(0, 0, kWidth, kHeight, GetNearestColorValue(60, 20, 0), 1);
    }

    void DarkFrame() const
    {
        SetBlendMode(0, 255);
        SetBrightColour(155, 255, 255);
        RenderGraphic(0, 0, picture, 0);
        SetBrightColour(255, 255, 255);
    }

    void RuleFrame()
    {
        // 20 frames of a transition: the border climbs by 255 / 20 a frame.
        border = (border + 12) % 256;
        SetBrightColour(255, 255, 255);
        SetBlendMode(1, 255);
        RenderGraphicWithBlendGraphic(0, 0, snapshot, 0, rule, border, 64);
    }
};

struct PixmanScene {
    std::vector<std::uint32_t> target = std::vector<std::uint32_t>(kWidth * kHeight, 0x00406080u);
    std::vector<std::uint32_t> source = std::vector<std::uint32_t>(kWidth * kHeight);
    pixman_image_t* destination;
    pixman_image_t* sourceImage;
    pixman_image_t* solid;
    pixman_image_t* mask;

    PixmanScene()
    {
        for (int i = 0; i < kWidth * kHeight; ++i) source[static_cast<std::size_t>(i)] = 0xFF000000u | (i * 2654435761u >> 8);
        destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, target.data(), kWidth * 4);
        sourceImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
        const pixman_color_t tone{60 * 257, 20 * 257, 0, 0xFFFF};
        solid = pixman_image_create_solid_fill(&tone);
        const pixman_color_t dark{155 * 257, 0xFFFF, 0xFFFF, 0xFFFF};
        mask = pixman_image_create_solid_fill(&dark);
        pixman_image_set_component_alpha(mask, 1);
    }
    ~PixmanScene()
    {
        pixman_image_unref(destination);
        pixman_image_unref(sourceImage);
        pixman_image_unref(solid);
        pixman_image_unref(mask);
    }

    void Add() { pixman_image_composite32(PIXMAN_OP_ADD, solid, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight); }
    void Src() { pixman_image_composite32(PIXMAN_OP_SRC, sourceImage, mask, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight); }
};

void ScreenEffects(benchmark::State& state)
{
    Screen screen;
    PixmanScene pixman;
    std::vector<std::uint8_t> from(kWidth * kHeight * 4, 1), to(kWidth * kHeight * 4);
    const std::vector<std::function<void()>> candidates = {
        [&] { screen.ToneBox(); },
        [&] { pixman.Add(); },
        [&] { screen.DarkFrame(); },
        [&] { pixman.Src(); },
        [&] { screen.RuleFrame(); },
        [&] {
            std::memcpy(to.data(), from.data(), to.size());
            benchmark::ClobberMemory();
        },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    state.counters["tone_box_us"] = seconds[0] * 1e6;
    state.counters["pixman_add_us"] = seconds[1] * 1e6;
    state.counters["tone_box_vs_peer"] = seconds[1] / seconds[0];
    state.counters["dark_frame_us"] = seconds[2] * 1e6;
    state.counters["pixman_src_ca_us"] = seconds[3] * 1e6;
    state.counters["dark_frame_vs_peer"] = seconds[3] / seconds[2];
    state.counters["rule_frame_ms"] = seconds[4] * 1e3;
    state.counters["memcpy_us"] = seconds[5] * 1e6;
}

}  // namespace

BENCHMARK(ScreenEffects)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
