// The flat-colour and rotated kernels on 640x480 software images: whole-screen fills (copy,
// alpha 128, add) in 32 and 16 bits against pixman's fill and its OVER and ADD with a solid
// source; 1,000 random lines, partly off the screen, against a plain Bresenham with a clip test
// per pixel written here (pixman draws no lines); and the rotated blit of a 128x128 image at
// angle 0.3 and scales 0.5, 1 and 1.5 (opaque, keyed and per-pixel alpha sources) against
// pixman's transformed composite with the nearest filter, bilinear reported beside it. Each case
// runs interleaved with its peer, best turn each; rates are megapixels drawn per second.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "bench/pixman_images.h"
#include "media/image/memimg.h"
#include "media/render/blend_tables.h"
#include "media/render/rotated_blit.h"
#include "media/render/shape_kernels.h"

namespace {

// The target is 640 x 480, so a whole-screen fill covers 307,200 pixels, the count each fill case
// divides its time into.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kLines = 1000;
constexpr int kSprite = 128;
// The angle is in radians; cos 0.3 is about 0.955 and sin 0.3 about 0.296, and the same value
// feeds both the kernel call and pixman's transform.
constexpr float kAngle = 0.3f;

enum class Kind { kFill, kLines, kRotated };

// One benchmark argument; fills read only layout and mode, lines only layout, rotated cases only
// source and scale.
struct Case {
    std::string name;
    Kind kind;
    int layout;        // 1: 32-bit, 0: 16-bit
    int mode;          // fills: 0 copy, 1 alpha 128, 2 add
    int source;        // rotated: 0 opaque, 1 keyed, 2 per-pixel alpha
    float scale;
};

// Built once on first use: four entries for each of the two layouts, then nine rotated ones, 17 in
// all, indexed 0 to 16 by the benchmark's range.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = [] {
        std::vector<Case> c;
        for (int layout : {1, 0}) {
            const std::string bits = layout == 1 ? "32" : "16";
            c.push_back({"fill_copy_" + bits, Kind::kFill, layout, 0, 0, 1});
            c.push_back({"fill_alpha128_" + bits, Kind::kFill, layout, 1, 0, 1});
            c.push_back({"fill_add_" + bits, Kind::kFill, layout, 2, 0, 1});
            c.push_back({"lines_" + bits, Kind::kLines, layout, 0, 0, 1});
        }
        const char* const sources[] = {"opaque", "keyed", "alpha"};
        for (int source = 0; source < 3; ++source)
            for (float scale : {0.5f, 1.0f, 1.5f}) {
                char name[64];
                std::snprintf(name, sizeof(name), "rotated_%s_x%.1f", sources[source], scale);
                // Rotated cases always use the 32-bit layout, with names such as
                // "rotated_keyed_x1.5".
                c.push_back({name, Kind::kRotated, 1, 0, source, scale});
            }
        return c;
    }();
    return cases;
}

struct Line {
    int x1, y1, x2, y2;
};

// The peer of the line kernel: Bresenham over the unclipped line, testing each pixel against
// the screen, with the same start-drawn, end-not-drawn rule.
template <typename Pixel>
void PlainLine(MEMIMG& target, const Line& l, Pixel colour)
{
    // The pixel is drawn before the step, so with steps = max(dx, dy) the start is drawn and the
    // end is not: (0,0) to (3,1) draws (0,0), (1,0), (2,0), and the last step reaches (3,1)
    // without drawing it; a zero-length line draws nothing.
    int x = l.x1, y = l.y1;
    const int dx = std::abs(l.x2 - l.x1), dy = std::abs(l.y2 - l.y1);
    const int sx = l.x2 < l.x1 ? -1 : 1, sy = l.y2 < l.y1 ? -1 : 1;
    const bool xMajor = dx >= dy;
    const int steps = xMajor ? dx : dy;
    int e = 0;
    for (int i = 0; i < steps; ++i) {
        // Each pixel is tested against the screen, and its address is formed in 64 bits from the
        // pitch.
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            std::memcpy(target.pixels + std::int64_t{y} * target.pitch + std::int64_t{x} * sizeof(Pixel), &colour,
                        sizeof(Pixel));
        if (xMajor) {
            x += sx, e += dy;
            // The error starts at 0 and gains the minor delta each step; once it reaches the major
            // delta the minor axis steps.
            if (e >= dx) y += sy, e -= dx;
        } else {
            y += sy, e += dx;
            if (e >= dy) x += sx, e -= dy;
        }
    }
}

// Holds one case's target, sources and the timed closures; pixels is the on-screen pixel count
// that the rates are divided by.
struct Scene {
    MEMIMG target, sprite;
    SoftDrawInputs inputs;
    std::vector<Line> lines;
    double pixels = 0;
    std::function<void()> ours, peer, bilinear;
    bench::PixmanImages images;

    explicit Scene(const Case& c)
    {
        BuildBlendLookupTables();
        // A fixed seed gives every run the same lines and sprite colours, and both layouts the
        // same lines.
        std::mt19937 rng(18);
        SetupMemImg(&target, kWidth, kHeight, -1, 0, c.layout, 0, 0, 0);
        // Every byte is set to 0x40, so blends and adds start from a nonzero destination.
        std::memset(target.pixels, 0x40, std::size_t(target.pitch) * kHeight);
        inputs.drawArea = Rect{0, 0, kWidth, kHeight};
        // The pixman format matches the layout, so pixman reads and writes the same bytes as the
        // kernel.
        const pixman_format_code_t format = c.layout == 1 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
        pixman_image_t* dst = images.View(target, format);
        switch (c.kind) {
        case Kind::kFill: {
            pixels = double{kWidth} * kHeight;
            inputs.blendMode = c.mode;
            // Only the alpha mode uses a parameter below 255; copy and add pass the full value.
            inputs.blendParam = c.mode == 1 ? 128 : 255;
            const std::uint32_t colour = c.layout == 1 ? 0x00C08040u : 0xC104u;
            ours = [this, colour] { FillSoftRect(&target, nullptr, colour, inputs); };
            if (c.mode == 0) {
                const int bpp = c.layout == 1 ? 32 : 16;
                peer = [this, bpp, colour] {
                    // pixman_fill takes its stride in 32-bit words, so the byte pitch is divided
                    // by 4, for 16-bit targets as well.
                    pixman_fill(reinterpret_cast<std::uint32_t*>(target.pixels), target.pitch / 4, bpp, 0, 0, kWidth,
                                kHeight, colour);
                };
            } else {
                // OVER with a solid colour of alpha 128 for the blend, ADD with the full colour for add.
                const std::uint16_t a = c.mode == 1 ? 0x8080 : 0xFFFF;
                // Premultiplies the colour by the alpha; the products stay under 2^32. At alpha
                // 0x8080, red 0xC0C0 becomes 24,769 (0x60C1), about half; at 0xFFFF the channels
                // are unchanged.
                const pixman_color_t solid{std::uint16_t(0xC0C0 * std::uint32_t(a) / 0xFFFF),
                                           std::uint16_t(0x8080 * std::uint32_t(a) / 0xFFFF),
                                           std::uint16_t(0x4040 * std::uint32_t(a) / 0xFFFF), a};
                pixman_image_t* src = images.Keep(pixman_image_create_solid_fill(&solid));
                const pixman_op_t op = c.mode == 1 ? PIXMAN_OP_OVER : PIXMAN_OP_ADD;
                peer = [dst, src, op] { pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight); };
            }
            break;
        }
        case Kind::kLines: {
            for (int i = 0; i < kLines; ++i) {
                // Endpoints fall in x -64..703 and y -48..527, so lines can leave the screen on
                // every side.
                const Line l{int(rng() % 768) - 64, int(rng() % 576) - 48, int(rng() % 768) - 64,
                             int(rng() % 576) - 48};
                lines.push_back(l);
                // Pixels inside the screen, as the peer visits them.
                int x = l.x1, y = l.y1, e = 0;
                const int dx = std::abs(l.x2 - l.x1), dy = std::abs(l.y2 - l.y1);
                const int sx = l.x2 < l.x1 ? -1 : 1, sy = l.y2 < l.y1 ? -1 : 1;
                for (int k = 0; k < std::max(dx, dy); ++k) {
                    pixels += (x >= 0 && x < kWidth && y >= 0 && y < kHeight) ? 1 : 0;
                    if (dx >= dy) { x += sx, e += dy; if (e >= dx) y += sy, e -= dx; }
                    else { y += sy, e += dx; if (e >= dy) x += sx, e -= dy; }
                }
            }
            const std::uint32_t colour = c.layout == 1 ? 0x00C08040u : 0xC104u;
            // The kernel gets the unclipped endpoints together with the draw area set above.
            ours = [this, colour] {
                for (const Line& l : lines) RasterSoftLine(&target, l.x1, l.y1, l.x2, l.y2, colour, inputs);
            };
            if (c.layout == 1)
                peer = [this, colour] { for (const Line& l : lines) PlainLine<std::uint32_t>(target, l, colour); };
            else
                peer = [this, colour] {
                    // The 16-bit peer keeps the low 16 bits of the colour.
                    for (const Line& l : lines) PlainLine<std::uint16_t>(target, l, std::uint16_t(colour));
                };
            break;
        }
        case Kind::kRotated: {
            const bool alpha = c.source == 2;
            // The colour key passed here is the same value that keyed pixels with alpha 0 are
            // written as below.
            SetupMemImg(&sprite, kSprite, kSprite, -1, 0x00FF00FF, 1, 0, alpha ? 1 : 0, 0);
            // A picture of rings: keyed and alpha sources have their transparent corners and
            // rings; pixman sees the same pixels as premultiplied ARGB.
            std::vector<std::uint32_t> argb(kSprite * kSprite);
            for (int j = 0; j < kSprite; ++j)
                for (int i = 0; i < kSprite; ++i) {
                    const double r = std::hypot(i - kSprite / 2.0, j - kSprite / 2.0);
                    // Setting the low bit of each channel keeps a random colour from ever
                    // equalling the key, whose green byte is zero.
                    const std::uint32_t colour = (rng() & 0x00FFFFFF) | 0x00010101;
                    std::uint32_t a = 255;
                    // Keyed and alpha sources are clear outside the radius-64 circle and where
                    // int(r) % 16 is below 3; for example r = 33.5 gives 1, so that pixel is
                    // clear.
                    if (c.source != 0 && (r > kSprite / 2.0 || int(r) % 16 < 3)) a = 0;
                    else if (alpha) a = static_cast<std::uint32_t>(64 + int(r) % 192);
                    const std::uint32_t ours32 =
                        c.source == 1 ? (a == 0 ? 0x00FF00FFu : colour) : (alpha ? (colour | a << 24) : colour);
                    std::memcpy(sprite.pixels + j * sprite.pitch + i * 4, &ours32, 4);
                    std::uint32_t pre = 0;
                    // Premultiplies each channel; 200 at alpha 104 becomes 20,800 / 255, which is
                    // 81.
                    for (int k = 0; k < 3; ++k) pre |= (((colour >> (8 * k)) & 0xFF) * a / 255) << (8 * k);
                    argb[j * kSprite + i] = pre | a << 24;
                }
            // Counts the scaled sprite's area, e.g. 4,096 pixels at scale 0.5 and 36,864 at 1.5.
            pixels = double{kSprite} * kSprite * c.scale * c.scale;
            const int transparent = c.source == 0 ? 0 : 1;
            const float scale = c.scale;
            ours = [this, transparent, scale] {
                BlitSoftImageRotated(&target, &sprite, kWidth / 2, kHeight / 2, kAngle, scale, transparent, 0, nullptr,
                                     inputs);
            };
            // The pixels are moved into a member so that they still exist after the constructor
            // returns, for the pixman image built over them.
            argbPixels = std::move(argb);
            pixman_image_t* src = images.Keep(pixman_image_create_bits(c.source == 0 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
                                                                kSprite, kSprite, argbPixels.data(), kSprite * 4));
            // Target to source: turn back by the angle about the centre, divide by the scale.
            const double co = std::cos(kAngle), si = std::sin(kAngle);
            const double x = kWidth / 2, y = kHeight / 2;
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            // pixman maps destination to source, and this matrix gives (co(X-320) +
            // si(Y-240))/scale + 64 in x, so the target's centre (320, 240) lands on the sprite's
            // centre (64, 64).
            t.matrix[0][0] = pixman_double_to_fixed(co / scale);
            t.matrix[0][1] = pixman_double_to_fixed(si / scale);
            t.matrix[0][2] = pixman_double_to_fixed(kSprite / 2 - (co * x + si * y) / scale);
            t.matrix[1][0] = pixman_double_to_fixed(-si / scale);
            t.matrix[1][1] = pixman_double_to_fixed(co / scale);
            t.matrix[1][2] = pixman_double_to_fixed(kSprite / 2 - (-si * x + co * y) / scale);
            pixman_image_set_transform(src, &t);
            // The drawn image's bounding box, as both draws visit it.
            const double half = kSprite * scale / 2 * (std::fabs(co) + std::fabs(si));
            const int bx = int(x - half) - 1, by = int(y - half) - 1, bw = int(2 * half) + 3;
            // The opaque source replaces the destination; keyed and alpha sources go through OVER
            // so that their clear pixels leave the target as it was.
            const pixman_op_t op = c.source == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
            peer = [dst, src, op, bx, by, bw] {
                // The filter is set on every call because this closure and the bilinear one share
                // the source image and run in turns.
                pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
                pixman_image_composite32(op, src, nullptr, dst, bx, by, 0, 0, bx, by, bw, bw);
            };
            bilinear = [dst, src, op, bx, by, bw] {
                pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
                pixman_image_composite32(op, src, nullptr, dst, bx, by, 0, 0, bx, by, bw, bw);
            };
            break;
        }
        }
    }
    // The premultiplied sprite pixels that the pixman source image reads from.
    std::vector<std::uint32_t> argbPixels;
};

void Shapes(benchmark::State& state)
{
    const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
    Scene scene(c);
    // The order fixes the indices used below: 0 is ours, 1 the peer, 2 bilinear when it exists.
    std::vector<std::function<void()>> candidates = {scene.ours, scene.peer};
    if (scene.bilinear) candidates.push_back(scene.bilinear);
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    const double mpx = scene.pixels / 1e6;
    state.SetLabel(c.name);
    // For a fill this is 0.3072 megapixels divided by the best time.
    state.counters["Mpx/s"] = mpx / seconds[0];
    state.counters["peer_Mpx/s"] = mpx / seconds[1];
    // Above 1 means ours took less time than the peer.
    state.counters["vs_peer"] = seconds[1] / seconds[0];
    if (scene.bilinear) state.counters["vs_bilinear"] = seconds[2] / seconds[0];
}

}  // namespace

// Registers one run per case index.
BENCHMARK(Shapes)->ArgName("case")->DenseRange(0, static_cast<int>(Cases().size()) - 1)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
