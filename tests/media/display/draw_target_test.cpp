// The DirectDraw and software draw target: capture on its four roads and its refusals, the
// clear with its depth fill (at once on surfaces, at the first depth draw on the software
// back screen), and image transfers into stand-in surfaces.
#include <gtest/gtest.h>

#include "media/display/modes/output_surfaces.h"
#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/surface_transfers.h"
#include "media/graphics/draw_front_ends.h"
#include "tests/media/display/draw_scene_support.h"

namespace {

using draw_scene::kHeight;
using draw_scene::kWidth;
using draw_scene::Road;
using draw_scene::Scene;

// Gives each pixel a distinct colour within a 16-column band, for example Gradient(7, 30) =
// 0x700000 + 0xF000 + 0x21 = 0x70F021. Comparisons mask it to 0xFFFFFF.
std::uint32_t Gradient(int x, int y)
{
    return static_cast<std::uint32_t>(0x00100000 * (x % 16) + 0x0800 * y + 0x21);
}

// The colour bytes of a graphic's pixel, whatever its body.
std::uint32_t GraphicPixel(GraphicHandle handle, int x, int y)
{
    // A graphic with a system-memory image is read from that image. Otherwise it is read from its
    // surface. The top byte is dropped in both cases, because surfaces set the bits no channel
    // covers.
    if (const MEMIMG* image = Scene::ImageOf(handle); image != nullptr) {
        return LoadPixel32(MemImgPixelAddress(*image, x, y)) & 0xFFFFFF;
    }
    return Scene::SurfaceOf(handle)->PixelAt(x, y) & 0xFFFFFF;
}

// The graphic is 32 by 16. Only the last rectangle has exactly that size and starts at or after 0.
// {40, 40, 72, 56} has the right size, so its refusal rests on where it lies. {5, 5, 5, 21} has
// zero width.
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
    // Every refusal is checked on both the software road and the DirectDraw road.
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
        // On the DirectDraw road, the draw target is a system-memory drawable graphic painted with
        // the same gradient. Both switches are turned back off straight after it is made, so the
        // captured graphic's body follows only softwareGraphic.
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
        // The rectangle from (7, 30) to (27, 40) is 20 by 10, the graphic's size, so the capture
        // is accepted.
        ASSERT_EQ(CaptureDrawTargetImpl(7, 30, 27, 40, graphic, 0), 0);
        // Two corners and one inner point. For example, (19, 9) must hold Gradient(26, 39) =
        // 0xA00000 + 0x13800 + 0x21 = 0xA13821, because 26 % 16 = 10.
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
    // A screen-sized depth surface is installed as the display's z-buffer, so the clear fills it
    // at once.
    platform::ddraw::SurfaceDesc desc;
    desc.caps = platform::ddraw::kCapsZBuffer;
    desc.width = kWidth;
    desc.height = kHeight;
    platform::ddraw::Surface* z = nullptr;
    ASSERT_EQ(draw_scene::g_scene.directDraw->CreateSurface(desc, &z), 0);
    TheDisplayState().zBufferSurface = z;
    SetClipArea(10, 10, 20, 20);  // the screens are cleared whole
    ClearDrawTargetImpl();
    // Every back-screen pixel is 0, even outside the clip area set above.
    EXPECT_EQ(scene.Pixels(), std::vector<std::uint32_t>(kWidth * kHeight, 0u));
    // 65535 is the largest 16-bit depth, the farthest, and it reaches both corners.
    EXPECT_EQ(z->PixelAt(0, 0), 65535u);
    EXPECT_EQ(z->PixelAt(kWidth - 1, kHeight - 1), 65535u);
    // The display state is shared, so the surface is unhooked before later tests run.
    TheDisplayState().zBufferSurface = nullptr;
}

// The software back screen's depth fill waits for the first draw that reads depth; every draw
// must still see the depths an immediate fill would have left, and the pixels it would have made.
TEST(Clear, TheBackScreenDepthFillIsSeenByTheNextDepthDraw)
{
    enum class Step { Clear, Near, Far, Remake };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::uint16_t depth;  // at (5, 5) as the next depth draw finds it
        std::uint32_t pixel;  // at (5, 5)
    };
    constexpr std::uint32_t kPainted = 0x123456, kNearColour = 0xFF0000, kFarColour = 0x00FF00;
    // What they leave: the white texel times the vertex colour over 256.
    constexpr std::uint32_t kNear = 0xFE0000, kFar = 0x00FE00;
    const Case cases[] = {
        {"a new buffer holds depth 0 and hides every draw", {Step::Near}, 0, kPainted},
        {"a clear alone leaves the farthest depth", {Step::Clear}, 65535, 0},
        {"a clear lets a draw through", {Step::Clear, Step::Far}, 49152, kFar},
        {"a nearer draw after a draw without a clear", {Step::Clear, Step::Far, Step::Near}, 16384, kNear},
        {"a farther draw after a draw without a clear is hidden", {Step::Clear, Step::Near, Step::Far}, 16384,
         kNear},
        {"a clear between two draws forgets the first", {Step::Clear, Step::Near, Step::Clear, Step::Far}, 49152,
         kFar},
        {"two clears in a row", {Step::Clear, Step::Clear, Step::Near}, 16384, kNear},
        {"screens made again after a clear start at depth 0", {Step::Clear, Step::Remake, Step::Near}, 0, 0},
    };
    // The triangle's corners are (0, 0), (2W, 0) and (0, 2H). Its long edge passes through (W, H),
    // so it covers every screen pixel. Depths 0.25 and 0.75 store 16384 and 49152. The last
    // argument 1 makes the draw read depth.
    const auto draw = [](float z, std::uint32_t colour) {
        const std::uint32_t argb = 0xFF000000u | colour;
        const TexturedVertex v[3] = {{0, 0, z, 1, argb, 0, 0},
                                     {2.0f * kWidth, 0, z, 1, argb, 1, 0},
                                     {0, 2.0f * kHeight, z, 1, argb, 0, 1}};
        ASSERT_EQ(RenderGraphicDeformedDD(v, 1, nullptr, 0, 0, 1), 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output surfaces and their depth image are made again for each case. Handle -2 is the
        // back screen, which the pixel check reads.
        Scene scene(Road{"software", true});
        ASSERT_EQ(CreateOutputSurfaces(), 0);
        ASSERT_EQ(SetDrawTargetImpl(-2), 0);
        // With depth writes on, each draw that passes leaves its own depth behind.
        TheDrawState().zWrite = 1;
        // The screen is painted before the steps, so a draw hidden by depth 0 leaves kPainted in
        // place.
        scene.PaintBack([&](int, int) { return kPainted; });
        for (const Step step : c.steps) {
            switch (step) {
            case Step::Clear:
                ASSERT_EQ(ClearDrawTargetImpl(), 0);
                break;
            case Step::Near:
                draw(0.25f, kNearColour);
                break;
            case Step::Far:
                draw(0.75f, kFarColour);
                break;
            // Remaking the screens drops any pending fill. The new back screen and depth start at
            // 0, so even the near draw is hidden.
            case Step::Remake:
                ASSERT_EQ(ReleaseOutputSurfaces(), 0);
                ASSERT_EQ(CreateOutputSurfaces(), 0);
                ASSERT_EQ(SetDrawTargetImpl(-2), 0);
                break;
            }
        }
        EXPECT_EQ(scene.Pixel(-2, 5, 5), c.pixel);
        // Asking for the depth image performs a pending fill. That is why "a clear alone" reads
        // 65535 with nothing pending.
        const MEMIMG* depth = DepthImageForDraw();
        ASSERT_NE(depth, nullptr);
        ASSERT_EQ(depth, &TheDisplayState().zBufferImage);
        EXPECT_EQ(TheDisplayState().zBufferClearPending, 0u);
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}}) {
            EXPECT_EQ(LoadPixel16(MemImgPixelAddress(*depth, x, y)), c.depth) << x << "," << y;
        }
        // The output surfaces are global, so each case releases them before the next case starts.
        ReleaseOutputSurfaces();
    }
}

TEST(Clear, LeavesTheSoftwareBackScreenDepthFillToTheFirstDepthDraw)
{
    Scene scene(Road{"software", true});
    ASSERT_EQ(CreateOutputSurfaces(), 0);
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    // With depth writes off, the first depth draw can leave only the clear's fill in the buffer.
    TheDrawState().zWrite = 0;
    MEMIMG& depth = TheDisplayState().zBufferImage;
    ASSERT_EQ(ClearDrawTargetImpl(), 0);
    EXPECT_EQ(TheDisplayState().zBufferClearPending, 1u);
    EXPECT_EQ(LoadPixel16(MemImgPixelAddress(depth, 3, 3)), 0u) << "not filled by the clear";
    // A draw that does not test depth leaves the fill pending.
    const TexturedVertex v[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {8, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                 {0, 8, 0.5f, 1, 0xFFFFFFFF, 0, 1}};
    // A final argument of 0 draws without reading depth, so the fill is still not needed.
    ASSERT_EQ(RenderGraphicDeformedDD(v, 1, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(TheDisplayState().zBufferClearPending, 1u);
    // The same triangle drawn reading depth performs the pending fill first.
    ASSERT_EQ(RenderGraphicDeformedDD(v, 1, nullptr, 0, 0, 1), 0);
    EXPECT_EQ(TheDisplayState().zBufferClearPending, 0u);
    EXPECT_EQ(LoadPixel16(MemImgPixelAddress(depth, 3, 3)), 65535u) << "no depth write: the fill only";
    EXPECT_EQ(LoadPixel16(MemImgPixelAddress(depth, kWidth - 1, kHeight - 1)), 65535u);
    ReleaseOutputSurfaces();
}

TEST(Clear, ClearsASoftwareGraphicThroughTheFlatFillWithinTheDrawArea)
{
    // On the DirectDraw road the target is a system-memory graphic, so the clear goes through the
    // flat fill and stays within the clip area.
    Scene scene(Road{"DirectDraw", false});
    TheDrawState().systemMemoryDefault = 1;
    SetDrawableGraphicModeImpl(1);
    const GraphicHandle target = scene.Graphic(16, 16, [](int, int) { return 0x00FFFFFFu; });
    SetDrawableGraphicModeImpl(0);
    ASSERT_EQ(SetDrawTargetImpl(target), 0);
    SetClipArea(4, 4, 8, 8);
    ClearDrawTargetImpl();
    // The area from (4, 4) to (8, 8) excludes its right and bottom edges. (7, 7) is cleared, while
    // (8, 8) and (3, 3) keep their white.
    EXPECT_EQ(GraphicPixel(target, 4, 4), 0u);
    EXPECT_EQ(GraphicPixel(target, 7, 7), 0u);
    EXPECT_EQ(GraphicPixel(target, 8, 8), 0xFFFFFFu);
    EXPECT_EQ(GraphicPixel(target, 3, 3), 0xFFFFFFu);
}

TEST(Transfer, WritesSurfacesInTheScreenFormatAndRefusesABusySurface)
{
    Scene scene(Road{"5:6:5", false, 16});
    // In 5:6:5, (254, 0, 255) packs as 31 << 11 | 0 << 5 | 31 = 0xF81F.
    SetTransparentColourImpl(254, 0, 255);
    // Column 0 is pure red and becomes 0xF800. The other columns are pure green and become 0x07E0.
    const GraphicHandle graphic = scene.Graphic(4, 2, [](int x, int) { return x == 0 ? 0x00FF0000u : 0x0000FF00u; });
    platform::ddraw::Surface* surface = Scene::SurfaceOf(graphic);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->PixelAt(0, 1), 0xF800u);
    EXPECT_EQ(surface->PixelAt(3, 0), 0x07E0u);
    EXPECT_TRUE(surface->HasColourKey());
    EXPECT_EQ(surface->ColourKey(), 0xF81Fu) << "the transparent colour in the screen's format";

    // A zeroed 4 by 2 XRGB image whose 16-byte pitch is exactly 4 pixels of 4 bytes.
    std::uint32_t pixels[8] = {};
    GraphImage image{};
    image.format = *GetCachedPixelFormat(kFormatXrgb8888, 0, 0);
    image.width = 4;
    image.height = 2;
    image.pitch = 16;
    image.pixels = reinterpret_cast<std::uint8_t*>(pixels);
    platform::ddraw::LockedRect locked{};
    // While the surface is locked, the transfer must fail and leave the pixels alone.
    ASSERT_EQ(surface->Lock(nullptr, &locked), 0);
    EXPECT_EQ(BltImageToGraphicSurfaces(&image, nullptr, Rect{0, 0, 4, 2}, 0, 0, LookupGraphic(graphic)), -1);
    surface->Unlock();
    EXPECT_EQ(surface->PixelAt(0, 1), 0xF800u) << "nothing written";
    // A source rectangle reaching outside the image is refused, not read.
    EXPECT_EQ(BltImageToGraphicSurfaces(&image, nullptr, Rect{2, 0, 6, 2}, 0, 0, LookupGraphic(graphic)), -1);
    // Once unlocked, the zero image is written, turning the red pixel to 0.
    EXPECT_EQ(BltImageToGraphicSurfaces(&image, nullptr, Rect{0, 0, 4, 2}, 0, 0, LookupGraphic(graphic)), 0);
    EXPECT_EQ(surface->PixelAt(0, 1), 0u);
}

}  // namespace
