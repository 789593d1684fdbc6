/*
 * Renders image draws, filled boxes and lines through GL, then reads the screen back pixel by
 * pixel to check colour keys, blend modes and edges. Each test first fills the screen with a known
 * colour by a CPU blit. It then divides a graphic into textures and writes texels straight into
 * the first piece's surface. Finally it draws, ends the scene and probes pixels, letting each
 * colour channel differ by at most 3.
 */
#include "media/display/direct3d_test_support.h"

#include <algorithm>
#include <cstring>

#include "media/display/d3d/image_draws_3d.h"
#include "media/display/d3d/primitives_3d.h"

namespace {

namespace gl = platform::gl3d;
namespace dd = platform::ddraw;

// The image draws and primitives rendered by GL on SDL's offscreen driver, read back through
// the screen surface's Lock.
struct GLPixels : TexturePieceFixture {
    void SetUp() override
    {
        StartOnGL(1024);
        // When GL can't start, the test is marked skipped and SetUp stops here.
        if (IsSkipped()) {
            return;
        }
    }
    void TearDown() override { EndOnGL(); }
    std::uint32_t Pixel(int x, int y)
    {
        dd::LockedRect locked;
        EXPECT_EQ(screen_->Lock(nullptr, &locked), dd::DD_OK);
        std::uint32_t value = 0;
        // Pixels are four bytes each, and rows are stepped by pitch rather than by width times
        // four.
        std::memcpy(&value, locked.pixels + locked.pitch * y + x * 4, 4);
        screen_->Unlock();
        // Only the RGB bytes are compared; the top byte is dropped.
        return value & 0xFFFFFF;
    }
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Checks blue, green and red in turn; a single channel further apart than tolerance fails the
    // match.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) {
            return false;
        }
    }
    return true;
}

TEST_F(GLPixels, KeyedAlphaAndBoxes)
{
    constexpr std::uint32_t kKey = 0xFE00FF;
    // The screen starts blue (a CPU fill the first GL draw takes up).
    ASSERT_EQ(screen_->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill, 0x0000FF), dd::DD_OK);
    GraphicRecord sprite = Graphic(100, 50);
    ASSERT_EQ(DivideImageToTextures(&sprite, 0), 0);
    auto* texture = static_cast<dd::Surface*>(
        surfaceData_.Find(LookupSurface3DData(sprite.pieces[0])->surfaceData)->surface);
    for (int y = 0; y < texture->Height(); ++y) {
        for (int x = 0; x < texture->Width(); ++x) {
            // The left 50 columns are red and the rest carry the key, so the right half of the
            // sprite must leave the screen untouched.
            texture->SetPixel(x, y, x < 50 ? 0xFF0000u : kKey);
        }
    }
    texture->SetColourKey(kKey);

    // As the probes show, this copy covers x 10 to 109 and y 20 to 69.
    ASSERT_EQ(RenderGraphicD3D(10, 20, &sprite, 1, 1), 0);
    drawState_.blendMode = 1;
    drawState_.blendParam = 128;
    // The diffuse colour carries the blend parameter in its alpha, so it is recomputed after each
    // change of mode or parameter.
    UpdateDrawDiffuseColour();
    ASSERT_EQ(RenderGraphicD3D(200, 20, &sprite, 1, 1), 0);
    drawState_.blendMode = 0;
    UpdateDrawDiffuseColour();
    // Right and bottom edges are exclusive: the probes at x 320 and y 120 stay blue.
    ASSERT_EQ(RenderFilledBoxD3D(300, 100, 320, 120, 0x00FF00), 0);
    ASSERT_EQ(RenderLineD3D(400, 10, 400, 20, 0xFFFFFF), 0);
    EndCurrentScene3D();

    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // Half red over blue, traced: red is 255 * 128 / 255 = 128 (0x80), and blue is 255 * 127 / 255
    // = 127 (0x7F).
    const Probe probes[] = {
        {10, 20, 0xFF0000},  {59, 69, 0xFF0000},  {9, 20, 0x0000FF},   {10, 19, 0x0000FF},  {10, 70, 0x0000FF},
        {60, 20, 0x0000FF},  {109, 69, 0x0000FF},  // keyed texels leave the screen
        {230, 40, 0x80007F},                       // mode 1 at 128: half red over blue
        {300, 100, 0x00FF00}, {319, 119, 0x00FF00}, {320, 100, 0x0000FF}, {300, 120, 0x0000FF},
        {400, 10, 0xFFFFFF}, {400, 19, 0xFFFFFF}, {400, 20, 0x0000FF},  // the end point is not drawn
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(Pixel(p.x, p.y), p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << Pixel(p.x, p.y) << " for " << p.colour;
    }
}

}  // namespace

namespace {

// Modes 0 to 4 at parameters 1, 128 and 255 over a known background, against the blend
// formulas the device's factors give.
TEST_F(GLPixels, BlendModesMatchTheirFormulas)
{
    constexpr int kS[3] = {200, 100, 50};  // texture red, green, blue
    constexpr int kD[3] = {40, 80, 160};   // background
    ASSERT_EQ(screen_->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill, kD[0] << 16 | kD[1] << 8 | kD[2]), dd::DD_OK);
    GraphicRecord sprite = Graphic(20, 20);
    ASSERT_EQ(DivideImageToTextures(&sprite, 0), 0);
    auto* texture = static_cast<dd::Surface*>(
        surfaceData_.Find(LookupSurface3DData(sprite.pieces[0])->surfaceData)->surface);
    for (int y = 0; y < texture->Height(); ++y) {
        for (int x = 0; x < texture->Width(); ++x) {
            texture->SetPixel(x, y, static_cast<std::uint32_t>(kS[0] << 16 | kS[1] << 8 | kS[2]));
        }
    }
    struct Case {
        int mode, param;
    };
    const Case cases[] = {{0, 255}, {1, 1}, {1, 128}, {1, 255}, {2, 1}, {2, 128}, {2, 255}, {4, 1}, {4, 128}, {4, 255}};
    int at = 0;
    for (const Case& c : cases) {
        drawState_.blendMode = c.mode;
        drawState_.blendParam = c.param;
        UpdateDrawDiffuseColour();
        // Sprites are 20 wide and sit 30 apart, so none overlap; each is probed at its centre, x +
        // 10, y 20.
        const int x = 10 + 30 * at++;
        ASSERT_EQ(RenderGraphicD3D(x, 10, &sprite, 1, 1), 0);
    }
    // Mode 3 on a white box inverts the background.
    drawState_.blendMode = 3;
    drawState_.blendParam = 255;
    UpdateDrawDiffuseColour();
    // The box sits at y 50 to 69, below the sprites, over untouched background.
    ASSERT_EQ(RenderFilledBoxD3D(10, 50, 30, 70, 0xFFFFFF), 0);
    EndCurrentScene3D();
    at = 0;
    for (const Case& c : cases) {
        const int x = 10 + 30 * at++;
        std::uint32_t want = 0;
        for (int i = 0; i < 3; ++i) {
            const double s = kS[i];
            const double d = kD[i];
            const double a = c.param / 255.0;
            double v = 0;
            switch (c.mode) {
            case 0: v = s; break;
            // For example, mode 1 at 128 for red: 200 * 0.502 + 40 * 0.498 is about 120.
            case 1: v = s * a + d * (1 - a); break;
            // Additive and clamped. Mode 2 at 255 gives red 240, green 180 and blue 210.
            case 2: v = std::min(255.0, s * a + d); break;
            // Mode 4 multiplies whatever the parameter, e.g. red 40 * 200 / 255 = 31.4, which
            // rounds to 31.
            default: v = d * s / 255.0; break;
            }
            // Adds 0.5 to round to nearest, then places red at bit 16, green at 8 and blue at 0.
            want |= static_cast<std::uint32_t>(v + 0.5) << (16 - 8 * i);
        }
        EXPECT_TRUE(Near(Pixel(x + 10, 20), want, 3))
            << "mode " << c.mode << " P " << c.param << ": " << std::hex << Pixel(x + 10, 20) << " for " << want;
    }
    // Inverting gives 255-40, 255-80 and 255-160, i.e. 215, 175 and 95.
    const std::uint32_t inverted = static_cast<std::uint32_t>((255 - kD[0]) << 16 | (255 - kD[1]) << 8 | (255 - kD[2]));
    EXPECT_TRUE(Near(Pixel(20, 60), inverted, 3)) << std::hex << Pixel(20, 60);
}

}  // namespace
