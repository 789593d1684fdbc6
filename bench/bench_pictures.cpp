// A frame of 100 image pictures of a 96 x 96 keyed image on the headless display's 640 x 480
// 32-bit back screen, through the picture list's update and both screen layers: a quarter
// scaled 50 to 200 %, a quarter turned at alpha 160, a quarter added at alpha 128, a quarter
// tinted 200/150/125 (two passes); half of them in the middle of a change. Interleaved in one
// process (best turn of each): ours; the same library calls replayed from a prepared list (the
// engine's own share is the difference); and pixman compositing the same draws into a buffer of
// the same size (the rectangles and transforms the frame drew, nearest filter, OVER through a
// solid alpha mask, ADD, a component-alpha solid mask for the tint and the added pass, the key
// as alpha 0). vs_peer is pixman's time over ours. PictureKind draws the 100 pictures all of one
// kind (0 scaled, 1 turned, 2 added, 3 tinted), the same three ways: kernel_vs_peer is pixman's
// time over the replayed library calls, the speed-up of our kernels for that kind.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/interleaved.h"
#include "engine/base/draw_calls.h"
#include "engine/game/pictures/picture_drawing.h"
#include "engine/game/pictures/picture_update.h"
#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/graphics_system.h"
#include "media/media.h"
#include "tools/lib/image_file_writer.h"

namespace {

constexpr int kSide = 96;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kKey = 0xFE00FF;

// The keyed image: a pattern with a keyed frame and a keyed hole.
toolkit::ToolImage KeyedImage()
{
    toolkit::ToolImage image;
    image.width = kSide;
    image.height = kSide;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool keyed = x < 6 || y < 6 || x >= kSide - 6 || y >= kSide - 6 || (x - 48) * (x - 48) + (y - 48) * (y - 48) < 100;
            image.pixels.push_back(0xFF000000u | (keyed ? kKey : (static_cast<std::uint32_t>(x * 2654435761u + y * 40503u) >> 8 & 0xFFFFFF)));
        }
    }
    return image;
}

// One library call of the frame, as recorded.
struct Call {
    enum Kind { kBlend, kBright, kStretched, kRotated } kind;
    int a = 0, b = 0, c = 0, d = 0;
    double scale = 0, angle = 0;
    GraphicHandle graphic = -1;
};

std::vector<Call>* g_calls = nullptr;

const DrawCalls& RecordingCalls()
{
    static DrawCalls calls = [] {
        DrawCalls c = LibraryDrawCalls();
        c.setBlendMode = [](int mode, int parameter) {
            g_calls->push_back(Call{Call::kBlend, mode, parameter});
            return SetBlendMode(mode, parameter);
        };
        c.setBrightColour = [](int red, int green, int blue) {
            g_calls->push_back(Call{Call::kBright, red, green, blue});
            return SetBrightColour(red, green, blue);
        };
        c.renderGraphicStretched = [](int x1, int y1, int x2, int y2, GraphicHandle graphic, int transparent) {
            Call call{Call::kStretched, x1, y1, x2, y2};
            call.graphic = graphic;
            g_calls->push_back(call);
            return RenderGraphicStretched(x1, y1, x2, y2, graphic, transparent);
        };
        c.renderGraphicRotated = [](int x, int y, double scale, double angle, GraphicHandle graphic, int transparent, int turn) {
            Call call{Call::kRotated, x, y};
            call.scale = scale;
            call.angle = angle;
            call.graphic = graphic;
            g_calls->push_back(call);
            return RenderGraphicRotated(x, y, scale, angle, graphic, transparent, turn);
        };
        return c;
    }();
    return calls;
}

struct Frame {
    GraphicHandle image = -1;
    PictureImageCache cache;
    PictureList list{cache, PictureTextLinks{}};
    std::vector<Call> calls;

    // kind -1: the four kinds by quarters; 0 to 3: every picture of that kind.
    explicit Frame(int kind = -1)
    {
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        ResetHeadlessDisplay();
        StartGraphicsSystem();
        SetTransparentColour(254, 0, 255);
        const std::vector<std::uint8_t> bmp = toolkit::WriteBmp(KeyedImage(), toolkit::BmpOptions{});
        image = CreateGraphicFromMemoryImage(bmp.data(), static_cast<std::int64_t>(bmp.size()), nullptr, 0, 1, 0);
        PictureImageEntry entry;
        entry.fileName = "keyed.bmp";
        entry.graphic = image;
        entry.cells = {DeriveGraphic(0, 0, kSide, kSide, image)};
        entry.cellWidth = kSide;
        entry.cellHeight = kSide;
        cache.entries.push_back(entry);
        SetDrawTarget(kBackScreen);
        for (int i = 0; i < 100; ++i) {
            PictureValues v;
            v.x = (i * 53) % (kWidth - kSide);
            v.y = (i * 37) % (kHeight - kSide);
            switch (kind >= 0 ? kind : i % 4) {
            case 0: SetPictureScale(v, 50 + (i * 7) % 151, 0); break;
            case 1: v.angle = 1 + (i * 97) % 3599; v.alpha = 160; v.anchor = 1; break;
            case 2: v.blend = 1; v.alpha = 128; break;
            default: v.colour = 200 * 65536 + 150 * 256 + 125; break;
            }
            list.ShowImagePicture(i, "keyed.bmp", 1, 1, v);
            if (i % 2 == 0) {
                // Mid-change for the whole run: a long move toward a place nearby.
                PictureValues to = v;
                to.x += 40;
                to.y += 20;
                to.frames = 1 << 30;
                list.MovePicture(i, to);
            }
        }
        UpdatePictures(list, 1);
        g_calls = &calls;
        Draw(RecordingCalls());
        g_calls = nullptr;
    }
    ~Frame() { EndGraphicsSystem(); }

    void Draw(const DrawCalls& with)
    {
        DrawPictureLayer(with, list, false, kPictureGroupScreen);
        DrawPictureLayer(with, list, true, kPictureGroupScreen);
    }
    void Ours()
    {
        UpdatePictures(list, 1);
        Draw(LibraryDrawCalls());
    }
    void Replayed() const
    {
        for (const Call& c : calls) {
            switch (c.kind) {
            case Call::kBlend: SetBlendMode(c.a, c.b); break;
            case Call::kBright: SetBrightColour(c.a, c.b, c.c); break;
            case Call::kStretched: RenderGraphicStretched(c.a, c.b, c.c, c.d, c.graphic, 1); break;
            case Call::kRotated: RenderGraphicRotated(c.a, c.b, c.scale, c.angle, c.graphic, 1, 0); break;
            }
        }
    }
};

// pixman composing the recorded draws.
struct PixmanFrame {
    std::vector<std::uint32_t> target = std::vector<std::uint32_t>(kWidth * kHeight, 0xFF203040u);
    std::vector<std::uint32_t> source;
    pixman_image_t* destination;
    pixman_image_t* sprite;
    const std::vector<Call>& calls;

    explicit PixmanFrame(const std::vector<Call>& recorded) : calls(recorded)
    {
        for (std::uint32_t pixel : KeyedImage().pixels) {
            source.push_back((pixel & 0xFFFFFF) == kKey ? 0u : pixel);
        }
        destination = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, target.data(), kWidth * 4);
        sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, source.data(), kSide * 4);
        pixman_image_set_filter(sprite, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    ~PixmanFrame()
    {
        pixman_image_unref(destination);
        pixman_image_unref(sprite);
    }

    void Compose() const
    {
        int mode = 0;
        int alpha = 255;
        int red = 255, green = 255, blue = 255;
        for (const Call& c : calls) {
            if (c.kind == Call::kBlend) {
                mode = c.a;
                alpha = c.b;
                continue;
            }
            if (c.kind == Call::kBright) {
                red = c.a;
                green = c.b;
                blue = c.c;
                continue;
            }
            pixman_f_transform inverse;
            int x = 0, y = 0, w = 0, h = 0;
            if (c.kind == Call::kStretched) {
                x = c.a;
                y = c.b;
                w = c.c - c.a;
                h = c.d - c.b;
                if (w <= 0 || h <= 0) continue;
                pixman_f_transform_init_scale(&inverse, static_cast<double>(kSide) / w, static_cast<double>(kSide) / h);
            } else {
                const double half = kSide * c.scale / 2 * 1.4143;
                x = static_cast<int>(c.a - half);
                y = static_cast<int>(c.b - half);
                w = h = static_cast<int>(2 * half) + 1;
                // Destination (relative to x, y) to source: about the picture's middle.
                pixman_f_transform_init_translate(&inverse, -(c.a - x), -(c.b - y));
                pixman_f_transform_rotate(&inverse, nullptr, std::cos(-c.angle), std::sin(-c.angle));
                pixman_f_transform_scale(&inverse, nullptr, 1 / c.scale, 1 / c.scale);
                pixman_f_transform_translate(&inverse, nullptr, kSide / 2.0, kSide / 2.0);
            }
            pixman_transform transform;
            pixman_transform_from_pixman_f_transform(&transform, &inverse);
            pixman_image_set_transform(sprite, &transform);
            const bool white = red == 255 && green == 255 && blue == 255;
            const int a = mode <= 1 ? (mode == 0 ? 255 : alpha) : alpha;
            pixman_image_t* mask = nullptr;
            if (!white || a != 255) {
                const pixman_color_t colour{static_cast<std::uint16_t>(red * a / 255 * 257), static_cast<std::uint16_t>(green * a / 255 * 257),
                                            static_cast<std::uint16_t>(blue * a / 255 * 257), static_cast<std::uint16_t>(a * 257)};
                mask = pixman_image_create_solid_fill(&colour);
                if (!white) pixman_image_set_component_alpha(mask, 1);
            }
            pixman_image_composite32(mode == 2 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite, mask, destination, 0, 0, 0, 0, x, y, w, h);
            if (mask != nullptr) pixman_image_unref(mask);
        }
    }
};

// Our frame, its draw calls replayed on the kernels alone, and pixman's composition of the
// same calls, interleaved: the counters both benchmarks report, and the three times (seconds).
std::vector<double> TimeAgainstPixman(benchmark::State& state, Frame& frame)
{
    PixmanFrame pixman(frame.calls);
    const std::vector<std::function<void()>> candidates = {
        [&] { frame.Ours(); },
        [&] { frame.Replayed(); },
        [&] { pixman.Compose(); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    state.counters["frame_ms"] = seconds[0] * 1e3;
    state.counters["replayed_ms"] = seconds[1] * 1e3;
    state.counters["pixman_ms"] = seconds[2] * 1e3;
    state.counters["vs_peer"] = seconds[2] / seconds[0];
    state.counters["draw_calls"] = static_cast<double>(frame.calls.size());
    return seconds;
}

void PictureFrame(benchmark::State& state)
{
    Frame frame;
    const std::vector<double> seconds = TimeAgainstPixman(state, frame);
    state.counters["engine_share"] = (seconds[0] - seconds[1]) / seconds[0];
}

void PictureKind(benchmark::State& state)
{
    static const char* const kNames[4] = {"scaled", "turned", "added", "tinted"};
    const int kind = static_cast<int>(state.range(0));
    state.SetLabel(kNames[kind]);
    Frame frame(kind);
    const std::vector<double> seconds = TimeAgainstPixman(state, frame);
    state.counters["kernel_vs_peer"] = seconds[2] / seconds[1];
}

}  // namespace

BENCHMARK(PictureFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureKind)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
