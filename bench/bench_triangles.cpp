// Draws 1,000 random triangles (flat, and textured from a 64x64 image) onto a 640x480 32-bit
// software image with the integer-vertex kernel and with the vertex-array rasteriser (z 0,
// rhw 1, both families), and 1,000 circles of radius 4 to 64, filled and outlined; reports
// megapixels per second and, in the same run, the ratio to pixman: triangles with a solid
// source through an a1 mask, triangles of the texture under an affine transform with the
// nearest filter, and the discs as pixman rectangle fills over the same spans. pixman draws one
// triangle per call, as ours do; for flat triangles (both rasterisers) the ratio to one pixman
// call over all of them (which composites only their union, once) is reported beside it.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench/pixman_images.h"
#include "media/image/memimg.h"
#include "media/render/blend_tables.h"
#include "media/render/circle_kernel.h"
#include "media/render/triangle_kernel.h"
#include "media/render/vertex_triangle.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCount = 1000;
constexpr int kTexture = 64;

// The order matches kCaseNames, and the DenseRange below runs every case from kFlat to kOutline by
// this value.
enum CaseId { kFlat, kTextured, kVertexFlat, kVertexTextured, kVertexColoured, kDisc, kOutline };
const char* const kCaseNames[] = {"flat",          "textured",  "vertex_flat", "vertex_textured",
                                  "vertex_colour", "disc",      "outline"};

// Vertices hold integer x, y in the target and u, v in texels from 0 to 64.
struct Tri {
    SoftTriVertex v[3];
};

struct Circle {
    int x, y, r;
};

// pixman_fixed_1 is one in 16.16 fixed point, so vertex (3, 5) becomes (3.5, 5.5).
pixman_point_fixed_t Point(int x, int y)
{
    // Pixel centres of our kernel sit at whole coordinates plus one half.
    return {pixman_int_to_fixed(x) + pixman_fixed_1 / 2, pixman_int_to_fixed(y) + pixman_fixed_1 / 2};
}

// Builds one case's random scene and, through Choose, its drawing closures; a case whose pixman
// closure stays empty reports no pixman ratio.
struct Scene {
    MEMIMG target, texture;
    SoftDrawInputs inputs;
    std::vector<Tri> tris;
    std::vector<SoftPolyVertex> polys;
    std::vector<Circle> circles;
    std::vector<pixman_triangle_t> pixmanTris;
    std::vector<pixman_transform_t> transforms;
    std::vector<std::vector<pixman_rectangle16_t>> discBoxes;
    double pixels = 0;   // pixels drawn by one round
    std::function<void()> ours, pixman;
    std::function<void()> pixmanUnion;   // flat: all triangles in one call, their union composited once
    bench::PixmanImages images;

    explicit Scene(int id)
    {
        // Seeding by case id gives each case its own data, the same on every run.
        std::mt19937 rng(static_cast<unsigned>(id) + 3);
        BuildBlendLookupTables();
        SetupMemImg(&target, kWidth, kHeight, -1, 0, kLayoutXrgb8888, 0, 0, 0);
        SetupMemImg(&texture, kTexture, kTexture, -1, 0, kLayoutXrgb8888, 0, 0, 0);
        for (int i = 0; i < kTexture * kTexture; ++i) {
            // Random texel colours with the top byte forced to 0xFF.
            const std::uint32_t v = rng() | 0xFF000000u;
            std::memcpy(texture.pixels + (i / kTexture) * texture.pitch + (i % kTexture) * 4, &v, 4);
        }
        inputs.drawArea = Rect{0, 0, kWidth, kHeight};
        for (int i = 0; i < kCount; ++i) {
            Tri t;
            for (auto& p : t.v)
                p = {static_cast<std::int32_t>(rng() % kWidth), static_cast<std::int32_t>(rng() % kHeight),
                     static_cast<std::int32_t>(rng() % (kTexture + 1)), static_cast<std::int32_t>(rng() % (kTexture + 1))};
            // det is twice the signed area, so half its magnitude counts the triangle's pixels;
            // (0,0), (10,0), (0,10) give det 100 and 50 pixels.
            const double det = double(t.v[1].x - t.v[0].x) * (t.v[2].y - t.v[0].y) -
                               double(t.v[2].x - t.v[0].x) * (t.v[1].y - t.v[0].y);
            pixels += std::fabs(det) / 2;
            tris.push_back(t);
            pixmanTris.push_back({Point(t.v[0].x, t.v[0].y), Point(t.v[1].x, t.v[1].y), Point(t.v[2].x, t.v[2].y)});
            for (const auto& p : t.v) {
                // z 0 and rhw 1, with random colour bytes and u, v scaled into 0 to 1 by the
                // texture size.
                SoftPolyVertex q{float(p.x), float(p.y), 0.0f, 1.0f, {}, float(p.u) / kTexture, float(p.v) / kTexture};
                const std::uint32_t colour = rng();
                std::memcpy(q.colour, &colour, 4);
                polys.push_back(q);
            }
            // Target to texture, for pixman's source transform.
            const double x1 = t.v[1].x - t.v[0].x, y1 = t.v[1].y - t.v[0].y;
            const double x2 = t.v[2].x - t.v[0].x, y2 = t.v[2].y - t.v[0].y;
            const double u1 = t.v[1].u - t.v[0].u, v1 = t.v[1].v - t.v[0].v;
            const double u2 = t.v[2].u - t.v[0].u, v2 = t.v[2].v - t.v[0].v;
            pixman_transform_t m;
            pixman_transform_init_identity(&m);
            if (det != 0) {
                // Solves u1 = a·x1 + b·y1 and u2 = a·x2 + b·y2 (and likewise c, d for v) by
                // Cramer's rule, so the matrix maps a target point to texture space; a degenerate
                // triangle keeps the identity.
                const double a = (u1 * y2 - u2 * y1) / det, b = (u2 * x1 - u1 * x2) / det;
                const double c = (v1 * y2 - v2 * y1) / det, d = (v2 * x1 - v1 * x2) / det;
                m.matrix[0][0] = pixman_double_to_fixed(a);
                m.matrix[0][1] = pixman_double_to_fixed(b);
                m.matrix[0][2] = pixman_double_to_fixed(t.v[0].u - a * t.v[0].x - b * t.v[0].y);
                m.matrix[1][0] = pixman_double_to_fixed(c);
                m.matrix[1][1] = pixman_double_to_fixed(d);
                m.matrix[1][2] = pixman_double_to_fixed(t.v[0].v - c * t.v[0].x - d * t.v[0].y);
            }
            transforms.push_back(m);
        }
        if (id == kDisc || id == kOutline) {
            // Circle cases replace the triangle area with disc area π·r² or circumference 2π·r;
            // radius 10 gives about 314 or 63.
            pixels = 0;
            for (int i = 0; i < kCount; ++i) {
                const Circle c{static_cast<int>(rng() % kWidth), static_cast<int>(rng() % kHeight),
                               4 + static_cast<int>(rng() % 61)};
                circles.push_back(c);
                pixels += id == kDisc ? M_PI * c.r * c.r : 2 * M_PI * c.r;
                std::vector<pixman_rectangle16_t> boxes;
                for (int dy = -c.r; dy <= c.r; ++dy) {
                    // Each row's half-width is the truncated √(r² − dy²); radius 4 gives a 9-pixel
                    // span at dy 0 and a single pixel at dy ±4.
                    const int h = static_cast<int>(std::sqrt(double(c.r) * c.r - double(dy) * dy));
                    const int y = c.y + dy;
                    if (y < 0 || y >= kHeight) continue;
                    // The centre lies inside the target, so after clipping each span is at least
                    // one pixel wide; right is exclusive.
                    const int left = std::max(0, c.x - h), right = std::min(kWidth, c.x + h + 1);
                    boxes.push_back({static_cast<std::int16_t>(left), static_cast<std::int16_t>(y),
                                     static_cast<std::uint16_t>(right - left), 1});
                }
                discBoxes.push_back(boxes);
            }
        }
        Choose(id);
    }

    void Choose(int id)
    {
        pixman_image_t* dst = images.View(target, PIXMAN_x8r8g8b8);
        const pixman_color_t red{0xFFFF, 0, 0, 0xFFFF};
        pixman_image_t* solid = images.Keep(pixman_image_create_solid_fill(&red));
        pixman_image_t* tex = images.View(texture, PIXMAN_x8r8g8b8);
        pixman_image_set_filter(tex, PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Both pixman variants use the a1 mask with a solid red source, matching the kernels'
        // 0x00FF0000.
        auto flatPixman = [this, dst, solid] {
            // One call per triangle, as our kernel draws them: one call for all would composite
            // only their union once.
            for (int i = 0; i < kCount; ++i)
                pixman_composite_triangles(PIXMAN_OP_SRC, solid, dst, PIXMAN_a1, 0, 0, 0, 0, 1, &pixmanTris[i]);
        };
        auto unionPixman = [this, dst, solid] {
            pixman_composite_triangles(PIXMAN_OP_SRC, solid, dst, PIXMAN_a1, 0, 0, 0, 0, kCount, pixmanTris.data());
        };
        auto texturedPixman = [this, dst, tex] {
            for (int i = 0; i < kCount; ++i) {
                pixman_image_set_transform(tex, &transforms[i]);
                pixman_composite_triangles(PIXMAN_OP_SRC, tex, dst, PIXMAN_a1, 0, 0, 0, 0, 1, &pixmanTris[i]);
            }
        };
        // Returns a closure over one source and family, drawing each triangle from three
        // consecutive entries of polys.
        auto vertex = [this](const MEMIMG* source, int family) {
            return [this, source, family] {
                for (int i = 0; i < kCount; ++i)
                    RasterSoftVertexTriangle(&target, nullptr, source, &polys[3 * i], 0, nullptr, 0, 0, family, 0,
                                             inputs);
            };
        };
        switch (id) {
        case kFlat:
            ours = [this] {
                for (const Tri& t : tris) RasterSoftTriangle(&target, nullptr, t.v, 0, nullptr, 0x00FF0000, inputs);
            };
            pixman = flatPixman;
            pixmanUnion = unionPixman;
            break;
        case kTextured:
            ours = [this] {
                for (const Tri& t : tris) RasterSoftTriangle(&target, &texture, t.v, 0, nullptr, 0, inputs);
            };
            pixman = texturedPixman;
            break;
        case kVertexFlat:
            ours = vertex(nullptr, 0);
            pixman = flatPixman;
            pixmanUnion = unionPixman;
            break;
        case kVertexTextured:
            ours = vertex(&texture, 0);
            pixman = texturedPixman;
            break;
        case kVertexColoured:
            ours = vertex(&texture, 1);
            pixman = texturedPixman;
            break;
        case kDisc:
        case kOutline: {
            const int fill = id == kDisc;
            ours = [this, fill] {
                for (const Circle& c : circles) RasterSoftCircle(&target, c.x, c.y, c.r, 0x00FF0000, fill, inputs);
            };
            // Only the filled case gets a pixman closure, so the outline case reports none.
            if (fill)
                pixman = [this, dst, red] {
                    for (const auto& boxes : discBoxes)
                        pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &red, static_cast<int>(boxes.size()), boxes.data());
                };
            break;
        }
        }
    }
};

// Repeats whole rounds until at least 0.05 s pass, at least one, and returns megapixels per
// second; 20 rounds of 0.5 Mpx in 0.05 s give 200.
double Rate(const std::function<void()>& draw, double pixels)
{
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    double seconds = 0;
    do {
        draw();
        ++rounds;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < 0.05);
    return rounds * pixels / 1e6 / seconds;
}

void BM_Triangles(benchmark::State& state)
{
    const int id = static_cast<int>(state.range(0));
    Scene scene(id);
    state.SetLabel(kCaseNames[id]);
    for (auto _ : state) {
        scene.ours();
        benchmark::ClobberMemory();
    }
    // A rate counter, so the total pixels drawn are divided by the elapsed time.
    state.counters["Mpx/s"] = benchmark::Counter(scene.pixels * state.iterations() / 1e6, benchmark::Counter::kIsRate);
    if (scene.pixman) {
        double ours = 0, theirs = 0;
        // Alternating five turns and keeping each side's best rate evens out timing noise;
        // vs_pixman above 1 means ours is faster.
        for (int turn = 0; turn < 5; ++turn) {
            ours = std::max(ours, Rate(scene.ours, scene.pixels));
            theirs = std::max(theirs, Rate(scene.pixman, scene.pixels));
        }
        state.counters["pixman_Mpx/s"] = theirs;
        state.counters["vs_pixman"] = ours / theirs;
    }
    if (scene.pixmanUnion) {
        double ours = 0, theirs = 0;
        for (int turn = 0; turn < 5; ++turn) {
            ours = std::max(ours, Rate(scene.ours, scene.pixels));
            // The union call is credited with the same pixel total, overlapping areas included,
            // though it composites their union only once.
            theirs = std::max(theirs, Rate(scene.pixmanUnion, scene.pixels));
        }
        state.counters["vs_pixman_union"] = ours / theirs;
    }
}

} // namespace

BENCHMARK(BM_Triangles)->DenseRange(kFlat, kOutline)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
