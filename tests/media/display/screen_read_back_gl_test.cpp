#include "media/display/direct3d_test_support.h"

#include <cstring>

#include "media/display/d3d/image_draws_3d.h"
#include "media/display/d3d/primitives_3d.h"
#include "media/display/d3d/screen_read_back_3d.h"

namespace {

namespace gl = platform::gl3d;
namespace dd = platform::ddraw;

// Reading what GL drew back into a texture graphic, by each strategy, on SDL's offscreen
// driver; the captured graphic is then drawn again by GL to show the texture took it.
struct GLReadBack : TexturePieceFixture {
    void SetUp() override
    {
        StartOnGL(1024);
        if (IsSkipped()) {
            return;
        }
        drawState_.drawTarget = -2;
        drawState_.targetWidth = 640;
        drawState_.targetHeight = 480;
        drawState_.blendGraphic = -1;
        TheDisplayState().workSurface1 =
            MakeSurface(640, 480, dd::kFormatX8R8G8B8, dd::kCapsOffscreenPlain | dd::kCapsSystemMemory);
    }
    void TearDown() override { EndOnGL(); }
    // Through Lock, which brings back what GL holds newer.
    static std::uint32_t Pixel(dd::Surface* surface, int x, int y)
    {
        dd::LockedRect locked;
        EXPECT_EQ(surface->Lock(nullptr, &locked), dd::DD_OK);
        std::uint32_t value = 0;
        std::memcpy(&value, locked.pixels + locked.pitch * y + x * 4, 4);
        surface->Unlock();
        return value & 0xFFFFFF;
    }
};

TEST_F(GLReadBack, EachStrategyTakesWhatGLDrew)
{
    const ScreenReadBackStrategy* strategies = ScreenReadBackStrategies();
    for (int k = 0; strategies[k] != nullptr; ++k) {
        SCOPED_TRACE(k);
        // A red box with a green one inside, drawn by GL on a blue screen.
        ASSERT_EQ(screen_->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill, 0x0000FF), dd::DD_OK);
        ASSERT_EQ(RenderFilledBoxD3D(20, 30, 60, 70, 0xFF0000), 0);
        ASSERT_EQ(RenderFilledBoxD3D(30, 40, 50, 60, 0x00FF00), 0);
        EndCurrentScene3D();
        GraphicRecord graphic = Graphic(64, 64, 0x08000011 + k);
        ASSERT_EQ(DivideImageToTextures(&graphic, 0), 0);
        ASSERT_EQ(strategies[k](10, 20, 74, 84, &graphic, 1), 0);

        auto* texture = static_cast<dd::Surface*>(
            surfaceData_.Find(LookupSurface3DData(graphic.pieces[0])->surfaceData)->surface);
        struct Probe {
            int x, y;
            std::uint32_t colour;
        };
        const Probe probes[] = {{0, 0, 0x0000FF}, {10, 10, 0xFF0000}, {49, 49, 0xFF0000}, {25, 25, 0x00FF00},
                                {50, 50, 0x0000FF}};
        for (const Probe& p : probes) {
            EXPECT_EQ(Pixel(texture, p.x, p.y), p.colour) << "texel " << p.x << "," << p.y;
        }
        // Drawn again at (300, 200), the graphic shows the boxes there.
        ASSERT_EQ(RenderGraphicD3D(300, 200, &graphic, 0, 1), 0);
        EndCurrentScene3D();
        for (const Probe& p : probes) {
            EXPECT_EQ(Pixel(screen_, 300 + p.x, 200 + p.y), p.colour) << "screen " << p.x << "," << p.y;
        }
        DeleteGraphicTextures(&graphic);
    }
}

}  // namespace
