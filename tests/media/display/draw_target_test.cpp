// The DirectDraw and software draw target: capture on its four roads and its refusals, the
// clear with its depth fill, and image transfers into stand-in surfaces.
#include <gtest/gtest.h>

#include "media/display/surface_transfers.h"
#include "media/graphics/draw_front_ends.h"
#include "tests/media/display/draw_scene_support.h"

namespace {

using draw_scene::kHeight;
using draw_scene::kWidth;
using draw_scene::Road;
using draw_scene::Scene;

std::uint32_t Gradient(int x, int y)
{
    return static_cast<std::uint32_t>(0x00100000 * (x % 16) + 0x0800 * y + 0x21);
}

// The colour bytes of a graphic's pixel, whatever its body.
std::uint32_t GraphicPixel(GraphicHandle handle, int x, int y)
{
    if (const MEMIMG* image = Scene::ImageOf(handle); image != nullptr) {
        return LoadPixel32(MemImgPixelAddress(*image, x, y)) & 0xFFFFFF;
    }
    return Scene::SurfaceOf(handle)->PixelAt(x, y) & 0xFFFFFF;
}

TEST(Capture, RefusesRectanglesOfAnotherSizeOrOutsideTheTarget)
{
    struct Case {
        Rect r;
        int result;
    };
    const Case cases[] = {
        {{0, 0, 32, 32}, -1}, {{-1, 0, 31, 16}, -1}, {{40, 40, 72, 56}, -1},
        {{5, 5, 5, 21}, -1},  {{10, 10, 42, 26}, 0},
    };
    for (const Road& road : {Road{"software", true}, Road{"DirectDraw", false}}) {
        Scene scene(road);
        const GraphicHandle graphic = scene.Graphic(32, 16, [](int, int) { return 0u; });
        for (const Case& c : cases) {
            SCOPED_TRACE(road.name);
            EXPECT_EQ(CaptureDrawTargetImpl(c.r.left, c.r.top, c.r.right, c.r.bottom, graphic, 0), c.result)
                << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
        }
    }
}

TEST(Capture, CopiesTheRectangleOnEachRoad)
{
    struct Case {
        const char* name;
        Road road;
        bool softwareTarget;   // the draw target is a system-memory graphic, not a surface
        bool softwareGraphic;  // the graphic captured into is a system-memory graphic
    };
    const Case cases[] = {
        {"software rendering", Road{"software", true}, true, true},
        {"surface into surface", Road{"DirectDraw", false}, false, false},
        {"surface into a software image", Road{"DirectDraw", false}, false, true},
        {"software image into a surface", Road{"DirectDraw", false}, true, false},
        {"software image into a software image", Road{"DirectDraw", false}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.road);
        scene.PaintBack(Gradient);
        if (c.softwareTarget && !c.road.software) {
            TheDrawState().systemMemoryDefault = 1;
            SetDrawableGraphicModeImpl(1);
            const GraphicHandle target = scene.Graphic(kWidth, kHeight, Gradient);
            SetDrawableGraphicModeImpl(0);
            TheDrawState().systemMemoryDefault = 0;
            ASSERT_NE(Scene::ImageOf(target), nullptr);
            ASSERT_EQ(SetDrawTargetImpl(target), 0);
        }
        TheDrawState().systemMemoryDefault = c.softwareGraphic ? 1 : 0;
        const GraphicHandle graphic = scene.Graphic(20, 10, [](int, int) { return 0u; });
        TheDrawState().systemMemoryDefault = 0;
        ASSERT_EQ(Scene::ImageOf(graphic) != nullptr, c.softwareGraphic);
        ASSERT_EQ(CaptureDrawTargetImpl(7, 30, 27, 40, graphic, 0), 0);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{19, 9}, std::pair{8, 3}}) {
            EXPECT_EQ(GraphicPixel(graphic, x, y), Gradient(7 + x, 30 + y) & 0xFFFFFF) << x << "," << y;
        }
        if (!c.softwareGraphic) {
            EXPECT_EQ(Scene::SurfaceOf(graphic)->PixelAt(3, 3) >> 24, 0xFFu)
                << "the bits no channel covers are set in a surface";
        }
    }
}

TEST(Clear, FillsTheBackScreenAndDepthFillsItsZBuffer)
{
    Scene scene(Road{"DirectDraw", false});
    scene.PaintBack(Gradient);
    platform::ddraw::SurfaceDesc desc;
    desc.caps = platform::ddraw::kCapsZBuffer;
    desc.width = kWidth;
    desc.height = kHeight;
    platform::ddraw::Surface* z = nullptr;
    ASSERT_EQ(draw_scene::g_scene.directDraw->CreateSurface(desc, &z), 0);
    TheDisplayState().zBufferSurface = z;
    SetClipArea(10, 10, 20, 20);  // the screens are cleared whole
    ClearDrawTargetImpl();
    EXPECT_EQ(scene.Pixels(), std::vector<std::uint32_t>(kWidth * kHeight, 0u));
    EXPECT_EQ(z->PixelAt(0, 0), 65535u);
    EXPECT_EQ(z->PixelAt(kWidth - 1, kHeight - 1), 65535u);
    TheDisplayState().zBufferSurface = nullptr;
}

TEST(Clear, ClearsASoftwareGraphicThroughTheFlatFillWithinTheDrawArea)
{
    Scene scene(Road{"DirectDraw", false});
    TheDrawState().systemMemoryDefault = 1;
    SetDrawableGraphicModeImpl(1);
    const GraphicHandle target = scene.Graphic(16, 16, [](int, int) { return 0x00FFFFFFu; });
    SetDrawableGraphicModeImpl(0);
    ASSERT_EQ(SetDrawTargetImpl(target), 0);
    SetClipArea(4, 4, 8, 8);
    ClearDrawTargetImpl();
    EXPECT_EQ(GraphicPixel(target, 4, 4), 0u);
    EXPECT_EQ(GraphicPixel(target, 7, 7), 0u);
    EXPECT_EQ(GraphicPixel(target, 8, 8), 0xFFFFFFu);
    EXPECT_EQ(GraphicPixel(target, 3, 3), 0xFFFFFFu);
}

TEST(Transfer, WritesSurfacesInTheScreenFormatAndRefusesABusySurface)
{
    Scene scene(Road{"5:6:5", false, 16});
    SetTransparentColourImpl(254, 0, 255);
    const GraphicHandle graphic = scene.Graphic(4, 2, [](int x, int) { return x == 0 ? 0x00FF0000u : 0x0000FF00u; });
    platform::ddraw::Surface* surface = Scene::SurfaceOf(graphic);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->PixelAt(0, 1), 0xF800u);
    EXPECT_EQ(surface->PixelAt(3, 0), 0x07E0u);
    EXPECT_TRUE(surface->HasColourKey());
    EXPECT_EQ(surface->ColourKey(), 0xF81Fu) << "the transparent colour in the screen's format";

    std::uint32_t pixels[8] = {};
    GraphImage image{};
    image.format = *GetCachedPixelFormat(kFormatXrgb8888, 0, 0);
    image.width = 4;
    image.height = 2;
    image.pitch = 16;
    image.pixels = reinterpret_cast<std::uint8_t*>(pixels);
    platform::ddraw::LockedRect locked{};
    ASSERT_EQ(surface->Lock(nullptr, &locked), 0);
    EXPECT_EQ(BltImageToGraphicSurfaces(&image, nullptr, Rect{0, 0, 4, 2}, 0, 0, LookupGraphic(graphic)), -1);
    surface->Unlock();
    EXPECT_EQ(surface->PixelAt(0, 1), 0xF800u) << "nothing written";
    // A source rectangle reaching outside the image is refused, not read.
    EXPECT_EQ(BltImageToGraphicSurfaces(&image, nullptr, Rect{2, 0, 6, 2}, 0, 0, LookupGraphic(graphic)), -1);
    EXPECT_EQ(BltImageToGraphicSurfaces(&image, nullptr, Rect{0, 0, 4, 2}, 0, 0, LookupGraphic(graphic)), 0);
    EXPECT_EQ(surface->PixelAt(0, 1), 0u);
}

}  // namespace
