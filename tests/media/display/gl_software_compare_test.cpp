// The same front-end calls through the GL road (texture graphics on the Direct3D stand-in) and
// through software rendering give the same pictures on 32-bit and 16-bit screens: colour
// channels within 3 (one field step on 16 bits, two when adding or subtracting) inside each
// shape eroded by one pixel, blend-graphic draws within 24 (three field steps), integer
// point-filtered draws on the same pixels, stretched and rotated flat quadrant images compared
// two pixels from their edges and quadrant borders. Graphics loaded from files by the library's
// loader (a keyed picture, one with alpha, a window's nine-piece frame and bar) are compared so too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "media/graphics/draw_front_ends.h"
#include "media/graphics/graphics_from_images.h"
#include "tests/media/display/two_road_scene.h"
#include "tools/lib/image_file_writer.h"

namespace gl_software_compare_test {
namespace {

using two_road::RoadKind;
using two_road::Scene;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr std::uint32_t kKey = 0x00FE00FF;

// A colour 0x00RRGGBB as the screen value the shape draws take.
std::uint32_t Colour(std::uint32_t rgb)
{
    return Scene::ScreenColour(rgb);
}

std::uint32_t Background(int, int)
{
    return 0x00285AA0;
}

// A sprite with a distinct colour in each pixel and a keyed hole.
std::uint32_t Keyed(int x, int y)
{
    if (x >= 5 && x <= 8 && y >= 4 && y <= 6) return kKey;
    return static_cast<std::uint32_t>(0x00E01000 + x * 0x0C0000 / 2 + y * 0x1000 + ((x * 7 + y * 3) & 0xF) * 0x0B);
}

// Per-pixel alpha in column bands 0, 85, 170 and 255 over a colour ramp.
std::uint32_t Alpha(int x, int y)
{
    const std::uint32_t a = static_cast<std::uint32_t>(x / 4) * 85;
    return a << 24 | static_cast<std::uint32_t>(0x00F02010 + y * 0x000A00 - x * 0x050000 + x * 0x08);
}

// Four flat quadrants.
std::uint32_t Quadrants(int x, int y)
{
    static constexpr std::uint32_t kColours[4] = {0x00F03010, 0x0010E040, 0x00F0F0F0, 0x00A020D0};
    return kColours[(x >= 8 ? 1 : 0) + (y >= 8 ? 2 : 0)];
}

// The blend graphic's mask: a ramp over the keyed sprite's 16 x 12 pixels.
std::uint8_t Mask(int x, int y)
{
    return static_cast<std::uint8_t>(std::min(255, x * 16 + y * 2));
}

// A screen-sized rule graphic: a diagonal ramp, as a transition's rule goes across the screen.
std::uint8_t Rule(int x, int y)
{
    return static_cast<std::uint8_t>((x * 2 + y) * 255 / (kWidth * 2 + kHeight));
}

struct Graphics {
    GraphicHandle keyed, alpha, quadrants, mask, rule;
};

using Draw = std::function<int(const Graphics&)>;

// How one case is compared.
enum class Cover { kAny, kSame, kNear };
struct Check {
    int tolerance = 3;   // on 8-bit channels
    int steps = 1;       // on the fields of a 16-bit screen
    int erosion = 1;     // pixels compared lie this far inside the shape
    bool flat = false;   // ... and this far from any colour border of the software picture
    Cover cover = Cover::kAny;
};
constexpr Check kExact{3, 1, 1, false, Cover::kSame};
constexpr Check kInterior{3, 1, 1, false, Cover::kAny};
constexpr Check kFlat{3, 1, 2, true, Cover::kAny};
constexpr Check kBlendGraphic{24, 3, 1, false, Cover::kAny};
// Adding and subtracting on 16 bits: the software road scales each field before it adds
// (truncating) and its packed add keeps the OR of the two lowest bits of red and green, so it
// may end two steps from the exact sum GL makes.
constexpr Check kPackedAdd{3, 2, 1, false, Cover::kAny};
// One-pixel lines: the same pixels, each compared; slanted ones within a pixel of each other,
// compared where both roads drew.
constexpr Check kAxisLine{3, 1, 0, false, Cover::kSame};
constexpr Check kSlantedLine{3, 1, 0, false, Cover::kNear};

struct Case {
    std::string name;
    Check check;
    Draw draw;
};

struct Picture {
    int result = 0;
    std::vector<std::uint32_t> before, after;
};

Picture DrawOn(RoadKind road, int depth, const Draw& draw, platform::gl3d::OffscreenGLContext* context,
               std::string* skip)
{
    Scene scene(road, kWidth, kHeight, depth, context);
    if (!scene.Ok()) {
        *skip = scene.Why();
        return {};
    }
    SetTransparentColourImpl(0xFE, 0, 0xFF);
    const Graphics graphics{scene.Graphic(16, 12, Keyed), scene.Graphic(16, 16, Alpha, true),
                            scene.Graphic(16, 16, Quadrants), scene.BlendGraphic(16, 12, Mask),
                            scene.BlendGraphic(kWidth, kHeight, Rule)};
    scene.PaintBack(Background);
    Picture picture;
    picture.before = scene.Pixels();
    picture.result = draw(graphics);
    picture.after = scene.Pixels();
    return picture;
}

// Channels compared as the screen's fields: bytes within the tolerance on 32 bits, fields
// within the steps on 16 bits.
bool Near(std::uint32_t a, std::uint32_t b, const Check& check, int depth)
{
    struct Field {
        int shift, width;
    };
    static constexpr Field kWide[3] = {{16, 8}, {8, 8}, {0, 8}};
    static constexpr Field kNarrow[3] = {{11, 5}, {5, 6}, {0, 5}};
    const int steps = depth == 16 ? check.steps : check.tolerance;
    for (const Field& f : depth == 16 ? kNarrow : kWide) {
        const int mask = (1 << f.width) - 1;
        const int d = static_cast<int>((a >> f.shift) & mask) - static_cast<int>((b >> f.shift) & mask);
        if (std::abs(d) > steps) return false;
    }
    return true;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(value));
    return text;
}

// Compares the GL picture with the software one by the case's check; the first failures are
// reported with their positions.
void Compare(const Picture& soft, const Picture& gl, const Check& check, int depth)
{
    const auto at = [](int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; };
    const auto changed = [&](const Picture& p, int x, int y) { return p.after[at(x, y)] != p.before[at(x, y)]; };
    // Where the roads may rasterise differently, only pixels both drew are in the shape.
    const auto inShape = [&](int x, int y) {
        return check.cover == Cover::kNear ? changed(soft, x, y) && changed(gl, x, y)
                                           : changed(soft, x, y) || changed(gl, x, y);
    };
    int reported = 0;
    int compared = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (check.cover == Cover::kSame && changed(soft, x, y) != changed(gl, x, y) && reported < 5) {
                ++reported;
                ADD_FAILURE() << "covered on one road only at " << x << "," << y << ": software "
                              << Hex(soft.after[at(x, y)]) << ", GL " << Hex(gl.after[at(x, y)]);
            }
            if (check.cover == Cover::kNear && (changed(soft, x, y) || changed(gl, x, y))) {
                const Picture& other = changed(soft, x, y) ? gl : soft;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = near || (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && changed(other, nx, ny));
                    }
                }
                if (!near && reported < 5) {
                    ++reported;
                    ADD_FAILURE() << "drawn at " << x << "," << y << " on one road, nothing near it on the other";
                }
            }
            bool inside = true;
            const int r = check.erosion;
            for (int dy = -r; dy <= r && inside; ++dy) {
                for (int dx = -r; dx <= r && inside; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    inside = nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && inShape(nx, ny) &&
                             (!check.flat || soft.after[at(nx, ny)] == soft.after[at(x, y)]);
                }
            }
            if (!inside) {
                continue;
            }
            ++compared;
            if (!Near(gl.after[at(x, y)], soft.after[at(x, y)], check, depth) && reported < 5) {
                ++reported;
                ADD_FAILURE() << "at " << x << "," << y << ": GL " << Hex(gl.after[at(x, y)]) << ", software "
                              << Hex(soft.after[at(x, y)]) << ", before " << Hex(soft.before[at(x, y)]);
            }
        }
    }
    if (soft.after != soft.before) {
        EXPECT_GT(compared, 0) << "no pixel inside the shape to compare";
    }
}

// A frame as the game draws it while a transition fades the world in under a dark tone: the
// screen as it stood is captured as the snapshot, the world (a sky over the whole screen and a
// keyed sprite) is drawn under the tone's bright colour, the tone's positive channel is added as
// a box, and the snapshot goes over it all, at `shown` or through the rule graphic.
int WorldUnderToneWithSnapshot(const Graphics& g, bool plain, int shown)
{
    const GraphicHandle snapshot = CreateBlankGraphicImpl(kWidth, kHeight, 0);
    const GraphicHandle sky = CreateGraphic(kWidth, kHeight, 1, 0, 0);
    if (snapshot == -1 || sky == -1) return -1;
    int result = CaptureDrawTargetImpl(0, 0, kWidth, kHeight, snapshot, 1);
    result |= CaptureDrawTargetImpl(0, 0, kWidth, kHeight, sky, 1);
    result |= ClearDrawTargetImpl();
    SetBrightColourImpl(225, 235, 255);
    SetBlendModeImpl(0, 255);
    result |= RenderGraphicImpl(0, 0, sky, 0);
    result |= RenderGraphicImpl(30, 20, g.keyed, 1);
    SetBlendModeImpl(2, 255);
    SetBrightColourImpl(255, 255, 255);
    result |= RenderFilledBoxImpl(0, 0, kWidth, kHeight, Colour(0x00000014));
    if (plain) {
        SetBlendModeImpl(1, shown);
        result |= RenderGraphicImpl(0, 0, snapshot, 0);
    } else {
        SetBlendModeImpl(1, 255);
        result |= RenderGraphicWithBlendGraphicImpl(0, 0, snapshot, 0, g.rule, 255 - shown, 64);
    }
    return result;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases = {
        {"keyed sprite", kExact, [](const Graphics& g) { return RenderGraphicImpl(10, 7, g.keyed, 1); }},
        // Drawn after a box: the device's first draw after its creation still has its Z
        // enable set when the texture states are worked out, which alpha-tests the texture.
        {"keyed sprite drawn whole", kExact,
         [](const Graphics& g) {
             RenderFilledBoxImpl(70, 50, 80, 60, Colour(0x00FFFFFF));
             return RenderGraphicImpl(30, 20, g.keyed, 0);
         }},
        {"keyed sprite cut by the area", kExact,
         [](const Graphics& g) {
             SetClipArea(4, 3, 80, 50);
             return RenderGraphicImpl(-2, 44, g.keyed, 1);
         }},
        {"alpha sprite", kInterior, [](const Graphics& g) { return RenderGraphicImpl(20, 10, g.alpha, 1); }},
        {"alpha sprite, mode 1 at 128", kInterior,
         [](const Graphics& g) {
             SetBlendModeImpl(1, 128);
             return RenderGraphicImpl(20, 10, g.alpha, 1);
         }},
        {"bright sprite", kExact,
         [](const Graphics& g) {
             SetBrightColourImpl(200, 100, 50);
             return RenderGraphicImpl(12, 30, g.keyed, 1);
         }},
        {"bright sprite, mode 1 at 128", kInterior,
         [](const Graphics& g) {
             SetBrightColourImpl(90, 255, 180);
             SetBlendModeImpl(1, 128);
             return RenderGraphicImpl(12, 30, g.keyed, 1);
         }},
        {"filled box", kExact, [](const Graphics&) { return RenderFilledBoxImpl(10, 10, 50, 20, Colour(0x00FF8000)); }},
        {"filled box, cut by the area", kExact,
         [](const Graphics&) { return RenderFilledBoxImpl(-5, 40, 30, 90, Colour(0x0000C0FF)); }},
        {"bright filled box", kInterior,
         [](const Graphics&) {
             SetBrightColourImpl(128, 200, 64);
             return RenderFilledBoxImpl(10, 10, 50, 20, Colour(0x00FFC080));
         }},
        {"line to the right", kAxisLine,
         [](const Graphics&) { return RenderLineImpl(3, 20, 70, 20, Colour(0x00FFFFFF), 1); }},
        {"line to the left", kAxisLine,
         [](const Graphics&) { return RenderLineImpl(70, 22, 3, 22, Colour(0x00FFFFFF), 1); }},
        {"line down", kAxisLine, [](const Graphics&) { return RenderLineImpl(40, 5, 40, 50, Colour(0x00FFFF00), 1); }},
        {"line up", kAxisLine, [](const Graphics&) { return RenderLineImpl(42, 50, 42, 5, Colour(0x00FFFF00), 1); }},
        {"slanted line", kSlantedLine,
         [](const Graphics&) { return RenderLineImpl(3, 3, 70, 40, Colour(0x00FFFFFF), 1); }},
        {"slanted line, up and left", kSlantedLine,
         [](const Graphics&) { return RenderLineImpl(80, 60, 10, 30, Colour(0x00FFFFFF), 1); }},
        {"line, mode 2 at 200", kAxisLine,
         [](const Graphics&) {
             SetBlendModeImpl(2, 200);
             return RenderLineImpl(3, 20, 70, 20, Colour(0x00808080), 1);
         }},
        {"box outline", kAxisLine,
         [](const Graphics&) { return RenderBoxOutlineImpl(5, 5, 40, 30, Colour(0x0000FF00)); }},
        {"stretched, enlarged", kFlat,
         [](const Graphics& g) { return RenderGraphicStretchedImpl(5, 4, 45, 36, g.quadrants, 1); }},
        {"stretched, mirrored both ways", kFlat,
         [](const Graphics& g) { return RenderGraphicStretchedImpl(80, 60, 44, 20, g.quadrants, 0); }},
        {"stretched, cut on the left and top", kFlat,
         [](const Graphics& g) { return RenderGraphicStretchedImpl(-10, -6, 30, 34, g.quadrants, 1); }},
        {"stretched, mode 1 at 100", kFlat,
         [](const Graphics& g) {
             SetBlendModeImpl(1, 100);
             return RenderGraphicStretchedImpl(5, 4, 61, 44, g.quadrants, 1);
         }},
        {"rotated and scaled", kFlat,
         [](const Graphics& g) { return RenderGraphicRotatedImpl(48, 32, 2.0, 0.5, g.quadrants, 1, 0); }},
        {"rotated, turned", kFlat,
         [](const Graphics& g) { return RenderGraphicRotatedImpl(40, 30, 1.5, 1.2, g.quadrants, 1, 1); }},
        {"rotated by nothing at scale 1", kFlat,
         [](const Graphics& g) { return RenderGraphicRotatedImpl(30, 30, 1.0, 0.0, g.quadrants, 0, 0); }},
        {"rotated, mode 2 at 128", kFlat,
         [](const Graphics& g) {
             SetBlendModeImpl(2, 128);
             return RenderGraphicRotatedImpl(48, 32, 2.5, 2.0, g.quadrants, 1, 0);
         }},
        // A shape after a sprite: the device keeps the sprite's stage operations, which must
        // leave the missing texture out rather than apply the shape's colour or alpha twice.
        {"box after a tinted sprite", kInterior,
         [](const Graphics& g) {
             SetBrightColourImpl(200, 100, 50);
             int result = RenderGraphicImpl(12, 30, g.keyed, 1);
             SetBrightColourImpl(255, 255, 255);
             return result | RenderFilledBoxImpl(40, 8, 80, 40, Colour(0x00C0A060));
         }},
        {"box at mode 1 after an alpha sprite", kInterior,
         [](const Graphics& g) {
             SetBlendModeImpl(1, 128);
             int result = RenderGraphicImpl(4, 10, g.alpha, 1);
             return result | RenderFilledBoxImpl(40, 8, 80, 40, Colour(0x00C0A060));
         }},
        {"box at mode 1 after a rule-graphic draw", kInterior,
         [](const Graphics& g) {
             int result = RenderGraphicWithBlendGraphicImpl(0, 0, g.quadrants, 0, g.rule, 128, 64);
             SetBlendModeImpl(1, 128);
             return result | RenderFilledBoxImpl(40, 8, 80, 40, Colour(0x00C0A060));
         }},
        {"world under a dark tone, the snapshot fading over it", kInterior,
         [](const Graphics& g) { return WorldUnderToneWithSnapshot(g, true, 128); }},
        {"world under a dark tone, the snapshot through a rule graphic", kBlendGraphic,
         [](const Graphics& g) { return WorldUnderToneWithSnapshot(g, false, 128); }},
    };
    // Each blend mode at a low, a middle and a full parameter, on a keyed sprite and on a box.
    for (const int mode : {0, 1, 2, 3, 4}) {
        for (const int parameter : {1, 128, 255}) {
            const std::string name = "mode " + std::to_string(mode) + " at " + std::to_string(parameter);
            const Check check = mode == 2 || mode == 3 ? kPackedAdd : kInterior;
            cases.push_back({"sprite, " + name, check, [=](const Graphics& g) {
                                 SetBlendModeImpl(mode, parameter);
                                 return RenderGraphicImpl(20, 14, g.keyed, 1);
                             }});
            cases.push_back({"box, " + name, check, [=](const Graphics&) {
                                 SetBlendModeImpl(mode, parameter);
                                 return RenderFilledBoxImpl(8, 8, 40, 30, Colour(0x00C0A060));
                             }});
        }
    }
    // The blend graphic at hard and soft borders.
    struct Border {
        int parameter, range;
    };
    for (const Border b : {Border{128, 0}, Border{128, 64}, Border{128, 255}, Border{64, 200}, Border{0, 0}}) {
        cases.push_back({"blend graphic at " + std::to_string(b.parameter) + ", range " + std::to_string(b.range),
                         kBlendGraphic, [=](const Graphics& g) {
                             return RenderGraphicWithBlendGraphicImpl(24, 16, g.keyed, 1, g.mask, b.parameter,
                                                                      b.range);
                         }});
    }
    return cases;
}

// A picture file's pixels from a pattern of 0xAARRGGBB colours.
toolkit::ToolImage ToolPicture(int width, int height, const std::function<std::uint32_t(int, int)>& argb)
{
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.pixels.push_back(argb(x, y));
    }
    return image;
}

// A graphic loaded from a file's bytes as the game loads its pictures and window graphics.
GraphicHandle Loaded(const std::vector<std::uint8_t>& bytes)
{
    return CreateGraphicFromMemoryImageImpl(bytes.data(), static_cast<std::int64_t>(bytes.size()), nullptr, 0, 1, 0);
}

GraphicHandle LoadedKeyed()
{
    return Loaded(toolkit::WriteBmp(ToolPicture(16, 12, [](int x, int y) { return 0xFF000000u | Keyed(x, y); }),
                                    toolkit::BmpOptions{}));
}

GraphicHandle LoadedAlpha()
{
    toolkit::TgaOptions options;
    options.depth = 32;
    return Loaded(toolkit::WriteTga(ToolPicture(16, 16, Alpha), options));
}

// A window's frame as the choice window has it: one image of 3 x 3 pieces of 8 pixels (a light
// border around a dark inside) cut into the whole image and its cells, and a bar of two rows;
// drawn as the window draws them, the frame at `alpha` (mode 0 at 255), the bar over it.
int DrawWindowFrame(int alpha)
{
    constexpr int kPiece = 8;
    const GraphicHandle frame = Loaded(toolkit::WriteBmp(ToolPicture(3 * kPiece, 3 * kPiece,
                                                                     [](int x, int y) {
                                                                         const bool rim = x < 2 || y < 2 || x >= 22 ||
                                                                                          y >= 22;
                                                                         return rim ? 0xFFD8E0F0u : 0xFF182860u;
                                                                     }),
                                                         toolkit::BmpOptions{}));
    const GraphicHandle bar = Loaded(toolkit::WriteBmp(
        ToolPicture(32, 16, [](int, int y) { return y < 8 ? 0xFF4060C0u : 0xFF5070D0u; }), toolkit::BmpOptions{}));
    if (frame == -1 || bar == -1) return -1;
    GraphicHandle pieces[10] = {frame};
    for (int i = 0; i < 9; ++i) {
        pieces[i + 1] = DeriveGraphicImpl(kPiece * (i % 3), kPiece * (i / 3), kPiece, kPiece, frame);
    }
    const GraphicHandle barRow = DeriveGraphicImpl(0, 8, 32, 8, bar);
    const int left = 10, top = 6, right = 80, bottom = 54, p = kPiece;
    SetBlendModeImpl(alpha < 255 ? 1 : 0, alpha);
    int result = 0;
    result |= RenderGraphicImpl(left, top, pieces[1], 1);
    result |= RenderGraphicImpl(right - p, top, pieces[3], 1);
    result |= RenderGraphicImpl(left, bottom - p, pieces[7], 1);
    result |= RenderGraphicImpl(right - p, bottom - p, pieces[9], 1);
    result |= RenderGraphicStretchedImpl(left + p, top, right - p, top + p, pieces[2], 1);
    result |= RenderGraphicStretchedImpl(left, top + p, left + p, bottom - p, pieces[4], 1);
    result |= RenderGraphicStretchedImpl(left + p, top + p, right - p, bottom - p, pieces[5], 1);
    result |= RenderGraphicStretchedImpl(right - p, top + p, right, bottom - p, pieces[6], 1);
    result |= RenderGraphicStretchedImpl(left + p, bottom - p, right - p, bottom, pieces[8], 1);
    SetBlendModeImpl(1, 255);
    result |= RenderGraphicStretchedImpl(left + 9, top + 20, left + 50, top + 33, barRow, 1);
    return result;
}

// A character sheet as the game loads one: a keyed picture of two figures side by side, each
// in its own colour inside a keyed margin, cut into its cells; the second cell is returned.
GraphicHandle LoadedSheetCell()
{
    const auto figures = [](int x, int y) {
        const int cx = x % 24;
        if (cx < 4 || cx >= 20 || y < 2) {
            return 0xFFFE00FFu;
        }
        return x < 24 ? 0xFF3C9F1Eu : 0xFF7B9B3Cu;
    };
    const GraphicHandle sheet = Loaded(toolkit::WriteBmp(ToolPicture(48, 32, figures), toolkit::BmpOptions{}));
    if (sheet == -1) {
        return -1;
    }
    return DeriveGraphicImpl(24, 0, 24, 32, sheet);
}

// Graphics loaded from files by the library's own loader, as the game's pictures and windows are.
std::vector<Case> LoadedCases(int depth)
{
    std::vector<Case> cases = {
        {"loaded keyed picture", kExact, [](const Graphics&) { return RenderGraphicImpl(10, 7, LoadedKeyed(), 1); }},
        {"loaded keyed picture, mode 1 at 128", kInterior,
         [](const Graphics&) {
             const GraphicHandle picture = LoadedKeyed();
             SetBlendModeImpl(1, 128);
             return RenderGraphicImpl(30, 20, picture, 1);
         }},
        {"loaded alpha picture", kInterior,
         [](const Graphics&) { return RenderGraphicImpl(20, 10, LoadedAlpha(), 1); }},
        {"loaded alpha picture, mode 1 at 160", kInterior,
         [](const Graphics&) {
             const GraphicHandle picture = LoadedAlpha();
             SetBlendModeImpl(1, 160);
             return RenderGraphicImpl(40, 30, picture, 1);
         }},
        {"window frame and bar", kFlat, [](const Graphics&) { return DrawWindowFrame(255); }},
        {"window frame fading in, and bar", kFlat, [](const Graphics&) { return DrawWindowFrame(132); }},
    };
    // A sheet's cell through a bright colour in each blend mode, as the player's afterimages are
    // added under their own bright colours.
    for (const int mode : {1, 2, 3, 4}) {
        cases.push_back({"loaded sheet cell through a bright colour, mode " + std::to_string(mode) + " at 250",
                         mode == 2 || mode == 3 ? kPackedAdd : kInterior, [=](const Graphics&) {
                             const GraphicHandle cell = LoadedSheetCell();
                             SetBrightColourImpl(140, 145, 245);
                             SetBlendModeImpl(mode, 250);
                             return RenderGraphicImpl(30, 12, cell, 1);
                         }});
    }
    // The player's afterimages as the game draws them where the player stood a moment: five
    // added on one spot, each through its own bright colour and parameter. Each draw's products
    // are truncated on both roads; rounded on one, the stack came out 8 steps redder there. On
    // a 16-bit screen the roads keep their fields differently (the software road scales 5- and
    // 6-bit fields), so a stack drifts further apart than one draw's steps: compared on 32 bits.
    if (depth == 32) {
        cases.push_back({"loaded sheet cell added five times through bright colours", kPackedAdd,
                         [](const Graphics&) {
                             const GraphicHandle cell = LoadedSheetCell();
                             int result = 0;
                             for (int i = 5; i >= 1; --i) {
                                 SetBrightColourImpl(165 - 25 * i, 165 - 20 * i, 255 - 10 * i);
                                 SetBlendModeImpl(2, 255 - 5 * i);
                                 result |= RenderGraphicImpl(30, 12, cell, 1);
                             }
                             return result;
                         }});
    }
    return cases;
}

void CompareCases(int depth, const std::vector<Case>& cases)
{
    platform::gl3d::OffscreenGLContext context;
    if (!context.Ok()) {
        GTEST_SKIP() << "no GL 3.3 context: " << context.Why();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string skip;
        const Picture gl = DrawOn(RoadKind::kGL, depth, c.draw, &context, &skip);
        ASSERT_TRUE(skip.empty()) << skip;
        const Picture soft = DrawOn(RoadKind::kSoftware, depth, c.draw, nullptr, &skip);
        EXPECT_EQ(gl.result, 0);
        EXPECT_EQ(soft.result, 0);
        ASSERT_EQ(gl.before, soft.before) << "both roads start from the same screen";
        Compare(soft, gl, c.check, depth);
    }
}

TEST(GLSoftwareCompare, TheSameCallsGiveTheSamePicturesOn32BitScreens)
{
    CompareCases(32, Cases());
}

TEST(GLSoftwareCompare, TheSameCallsGiveTheSamePicturesOn16BitScreens)
{
    CompareCases(16, Cases());
}

TEST(GLSoftwareCompare, LoadedPicturesAndAWindowFrameGiveTheSamePictures)
{
    for (const int depth : {32, 16}) {
        SCOPED_TRACE(depth);
        CompareCases(depth, LoadedCases(depth));
    }
}

}  // namespace

}  // namespace gl_software_compare_test
