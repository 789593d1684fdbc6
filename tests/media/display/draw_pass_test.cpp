// The software draw pass: which road a draw takes on the DirectDraw stand-in (one BltFast, the
// locked target, a work copy), conversion on 5:5:5 screens, empty destinations, the draw area a
// kernel sees inside a pass, and the front screen's read-back and refresh in software rendering.
#include <gtest/gtest.h>

#include "media/display/soft/front_screen_image.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/graphics/draw_front_ends.h"
#include "tests/media/display/draw_scene_support.h"

namespace {

using draw_scene::kHeight;
using draw_scene::kWidth;
using draw_scene::Road;
using draw_scene::Scene;

// Odd x + y gives a fixed colour. Even squares encode their position as 0x102030 + x * 0x10000 + y
// * 0x100, so (0, 0) gives 0x102030 and (7, 5) gives 0x172530. This lets a test tell which source
// pixel landed.
std::uint32_t Checker(int x, int y)
{
    return ((x + y) & 1) != 0 ? 0x00C08040u : static_cast<std::uint32_t>(0x00102030 + x * 0x10000 + y * 0x100);
}

struct SurfaceCounts {
    int backBltFast, backLocks, work1Locks, work2Locks, spriteLocks;
};

// This collects the counters that reveal a draw's road: BltFast and locks on the back surface,
// locks on both work surfaces, and locks on the sprite's own surface.
SurfaceCounts Counts(GraphicHandle sprite)
{
    const DisplayState& display = TheDisplayState();
    return {display.backSurface->CallCounts().bltFast, display.backSurface->CallCounts().lock,
            display.workSurface1->CallCounts().lock, display.workSurface2->CallCounts().lock,
            Scene::SurfaceOf(sprite)->CallCounts().lock};
}

TEST(DrawPass, EachImageDrawTakesTheRoadItsBlendAndTintAsk)
{
    struct Case {
        const char* name;
        bool systemMemory;
        int mode, param;
        bool tinted;
        SurfaceCounts expected;
    };
    // The counts are backBltFast, backLocks, work1Locks, work2Locks and spriteLocks. Only the
    // system-memory sprite blended below 255 locks the sprite's surface itself.
    const Case cases[] = {
        {"plain copy: one BltFast, nothing locked", false, 0, 255, false, {1, 0, 0, 0, 0}},
        {"alpha 255 counts as copy", false, 1, 255, false, {1, 0, 0, 0, 0}},
        {"alpha 254: both areas copied to the work surfaces, drawn there, copied back", false, 1, 254, false,
         {1, 0, 1, 1, 0}},
        {"tinted: drawn straight into the locked target, the source read from its copy", false, 0, 255, true,
         {0, 1, 0, 1, 0}},
        {"system memory, alpha 254: the kernel works on both locked surfaces", true, 1, 254, false, {0, 1, 0, 0, 1}},
        {"system memory, plain copy: one BltFast", true, 0, 255, false, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(Road{"video", false, 32, false, c.systemMemory});
        const GraphicHandle sprite = scene.Graphic(8, 6, Checker);
        // Blend mode 1 at parameter 255 behaves as a plain copy. Tinting uses a bright colour
        // other than white.
        SetBlendModeImpl(c.mode, c.param);
        if (c.tinted) SetBrightColourImpl(255, 128, 255);
        scene.ResetCounts();
        Scene::SurfaceOf(sprite)->ResetCallCounts();
        // The 8 x 6 sprite at (5, 7) covers x 5 to 12 and y 7 to 12. So (5, 7) shows source (0, 0)
        // and (12, 12) shows source (7, 5).
        ASSERT_EQ(RenderGraphicImpl(5, 7, sprite, 0), 0);
        const SurfaceCounts got = Counts(sprite);
        EXPECT_EQ(got.backBltFast, c.expected.backBltFast);
        EXPECT_EQ(got.backLocks, c.expected.backLocks);
        EXPECT_EQ(got.work1Locks, c.expected.work1Locks);
        EXPECT_EQ(got.work2Locks, c.expected.work2Locks);
        EXPECT_EQ(got.spriteLocks, c.expected.spriteLocks);
        if (c.mode == 0 && !c.tinted) {
            EXPECT_EQ(scene.Pixel(-2, 5, 7), Checker(0, 0));
            EXPECT_EQ(scene.Pixel(-2, 12, 12), Checker(7, 5));
        }
    }
}

TEST(DrawPass, A555ScreenConvertsImageDrawsBothWaysAndFillsColoursStraight)
{
    // This is a 16-bit screen on the 5:5:5 road, where image draws are converted to 5:6:5 and
    // back.
    Scene scene(Road{"5:5:5", false, 16, true});
    // The left half of the sprite is 0xF80000 and the right half is 0x00F800. In 5:5:5 these
    // become red 0x1F << 10 = 0x7C00 and green 0x1F << 5 = 0x03E0.
    const GraphicHandle sprite = scene.Graphic(4, 3, [](int x, int) { return x < 2 ? 0x00F80000u : 0x0000F800u; });
    // A stretch never settles as one copy: both areas go through the work surfaces, converted
    // to 5:6:5 for the kernel and back.
    scene.ResetCounts();
    // The stretch fills x 10 to 17 and y 10 to 15. So (17, 15) is the last green pixel and (18,
    // 16) stays black.
    ASSERT_EQ(RenderGraphicStretchedImpl(10, 10, 18, 16, sprite, 0), 0);
    EXPECT_EQ(TheDisplayState().workSurface1->CallCounts().lock, 1);
    EXPECT_EQ(TheDisplayState().workSurface2->CallCounts().lock, 1);
    EXPECT_EQ(TheDisplayState().backSurface->CallCounts().lock, 0);
    EXPECT_EQ(scene.Pixel(-2, 10, 10), 0x7C00u) << "5:5:5 red after the round trip";
    EXPECT_EQ(scene.Pixel(-2, 17, 15), 0x03E0u) << "5:5:5 green after the round trip";
    EXPECT_EQ(scene.Pixel(-2, 18, 16), 0u);

    // A plain fill is drawn straight into the locked target, in the screen's own value.
    scene.ResetCounts();
    // The box's right and bottom edges are exclusive, so x = 33 is untouched.
    ASSERT_EQ(RenderFilledBoxImpl(30, 30, 33, 32, 0x7C1F), 0);
    EXPECT_EQ(TheDisplayState().backSurface->CallCounts().lock, 1);
    EXPECT_EQ(TheDisplayState().workSurface1->CallCounts().lock, 0);
    EXPECT_EQ(scene.Pixel(-2, 30, 30), 0x7C1Fu);
    EXPECT_EQ(scene.Pixel(-2, 32, 31), 0x7C1Fu);
    EXPECT_EQ(scene.Pixel(-2, 33, 31), 0u);

    // Blended, the colour is converted with the pixels: half of 5:5:5 blue over black.
    scene.ResetCounts();
    SetBlendModeImpl(1, 128);
    // Blue 31 at alpha 128 over black gives 31 * 128 / 256 = 15.5, which is stored as 15 (0x000F).
    ASSERT_EQ(RenderFilledBoxImpl(40, 40, 41, 41, 0x001F), 0);
    EXPECT_EQ(TheDisplayState().workSurface1->CallCounts().lock, 1);
    EXPECT_EQ(scene.Pixel(-2, 40, 40), 0x000Fu);
}

TEST(DrawPass, AnEmptyDestinationLocksNothing)
{
    Scene scene(Road{"video", false});
    const GraphicHandle sprite = scene.Graphic(8, 6, Checker);
    // The clip area is (10, 10) to (30, 30), and every draw below falls outside it or is empty.
    SetClipArea(10, 10, 30, 30);
    SetBlendModeImpl(1, 100);
    struct Draw {
        const char* name;
        int (*run)(GraphicHandle);
        int result;
    };
    const Draw draws[] = {
        {"image left of the area", [](GraphicHandle g) { return RenderGraphicImpl(0, 12, g, 0); }, 0},
        {"stretched below the area", [](GraphicHandle g) { return RenderGraphicStretchedImpl(12, 30, 20, 40, g, 0); }, -1},
        {"box right of the area", [](GraphicHandle) { return RenderFilledBoxImpl(30, 12, 40, 20, 7); }, -1},
        {"box with swapped corners", [](GraphicHandle) { return RenderFilledBoxImpl(20, 12, 15, 20, 7); }, -1},
        {"line above the area", [](GraphicHandle) { return RenderLineImpl(12, 2, 20, 8, 7, 0); }, -1},
        {"zero-length line", [](GraphicHandle) { return RenderLineImpl(12, 12, 12, 12, 7, 0); }, 0},
    };
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.name);
        scene.ResetCounts();
        EXPECT_EQ(draw.run(sprite), draw.result);
        const DisplayState& display = TheDisplayState();
        // The sum of locks and BltFast must be 0, so an empty destination never touches a surface.
        EXPECT_EQ(display.backSurface->CallCounts().lock + display.workSurface1->CallCounts().lock +
                      display.workSurface2->CallCounts().lock + display.backSurface->CallCounts().bltFast,
                  0);
    }
    // The pixels are compared with a freshly built scene, which shows nothing was drawn.
    EXPECT_EQ(scene.Pixels(), Scene(Road{"video", false}).Pixels()) << "nothing drawn";
}

TEST(DrawPass, AKernelInsideAPassSeesOnlyThePassRectangle)
{
    Scene scene(Road{"video", false});
    SetClipArea(0, 0, kWidth, kHeight);
    // Blend mode 2 is used so the pass cannot settle as a plain copy.
    SetBlendModeImpl(2, 255);
    // The destination sticks out past the top-left corner. The kernel's draw area is (0, 0, 3, 4),
    // the part on the screen.
    const Rect destination{-5, -5, 3, 4};
    ASSERT_EQ(LockSoftDrawTargets(nullptr, 0, nullptr, destination, 1, nullptr, nullptr), 0);
    const SoftDrawPass& pass = TheSoftDrawPass();
    EXPECT_EQ(pass.workCopy, 1) << "blending onto video memory";
    const SoftDrawInputs inputs = PassDrawInputs(TheDrawState());
    EXPECT_EQ(inputs.drawArea.left, 0);
    EXPECT_EQ(inputs.drawArea.top, 0);
    EXPECT_EQ(inputs.drawArea.right, 3);
    EXPECT_EQ(inputs.drawArea.bottom, 4);
    EXPECT_EQ(UnlockSoftDrawTargets(), 0);
    EXPECT_EQ(TheDisplayState().workSurface1->CallCounts().lock, 1);
}

TEST(FrontScreen, IsReadBackOnceAfterEachPresentHoweverManyDrawsFollow)
{
    Scene scene(Road{"software", true});
    // Target -4 is the front screen, which software rendering reads back from the window before
    // drawing.
    SetDrawTargetImpl(-4);
    // What the window shows: a frame presented before.
    std::vector<std::uint32_t> shown(kWidth * kHeight, 0x00336699u);
    HeadlessDisplayOutput().present(
        DisplayFrame{reinterpret_cast<const std::uint8_t*>(shown.data()), kWidth, kHeight, kWidth * 4, 4});
    for (int present = 0; present < 2; ++present) {
        // Setting frontStale before each batch of three draws should cause exactly one read-back
        // per batch, so the count is 1 and then 2.
        TheDisplayState().frontStale = 1;  // as a present in software rendering leaves it
        for (int draw = 0; draw < 3; ++draw) {
            ASSERT_EQ(RenderFilledBoxImpl(draw, 0, draw + 1, 1, 0x00FFFFFF), 0);
        }
        EXPECT_EQ(draw_scene::g_scene.shownReads, present + 1);
        EXPECT_EQ(TheDisplayState().frontStale, 0u);
    }
    EXPECT_EQ(scene.Pixel(-4, 10, 10), 0x336699u) << "the primary image holds what the window showed";
}

TEST(FrontScreen, UpdateShowsTheRectangleRowsAndKeepsTheRestOfTheWindow)
{
    Scene scene(Road{"software", true});
    std::vector<std::uint32_t> shown(kWidth * kHeight, 0x00111111u);
    HeadlessDisplayOutput().present(
        DisplayFrame{reinterpret_cast<const std::uint8_t*>(shown.data()), kWidth, kHeight, kWidth * 4, 4});
    // Each primary pixel holds y << 8 | x, so any pixel shown in the window can be traced to its
    // position.
    MEMIMG& primary = TheDisplayState().primaryImage;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            StorePixel32(MemImgPixelAddress(primary, x, y), static_cast<std::uint32_t>(y << 8 | x));
        }
    }
    struct Case {
        const char* name;
        Rect rect;
        Rect expected;  // the window rectangle that shows the primary image
    };
    // Rectangles are clipped to the screen. -4..3 becomes 0..3 and 40..60 becomes 40..48, and one
    // wholly off the screen shows nothing.
    const Case cases[] = {
        {"inside", Rect{2, 3, 5, 7}, Rect{2, 3, 5, 7}},
        {"cut by the screen", Rect{-4, 40, 3, 60}, Rect{0, 40, 3, 48}},
        {"wholly off the screen", Rect{70, 0, 80, 10}, Rect{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is refilled before each case, so an earlier case's rectangle cannot pass for
        // this one.
        HeadlessDisplayOutput().present(
            DisplayFrame{reinterpret_cast<const std::uint8_t*>(shown.data()), kWidth, kHeight, kWidth * 4, 4});
        const int presents = HeadlessDisplayPresentCount();
        EXPECT_EQ(UpdateFrontScreenRect(c.rect), 0);
        // An update writes into the last frame without adding to the present count.
        EXPECT_EQ(HeadlessDisplayPresentCount(), presents) << "no frame is counted";
        const HeadlessFrame& frame = HeadlessDisplayLastFrame();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= c.expected.left && x < c.expected.right && y >= c.expected.top &&
                                    y < c.expected.bottom;
                const std::uint32_t got = LoadPixel32(frame.pixels.data() + (y * kWidth + x) * 4);
                ASSERT_EQ(got, inside ? static_cast<std::uint32_t>(y << 8 | x) : 0x00111111u) << x << "," << y;
            }
        }
    }
}

}  // namespace

namespace {

TEST(DrawPass, APieceSmallerThanItsSoftwareImageIsReadThroughAViewEvenAtTheOrigin)
{
    Scene scene(Road{"video", false});
    // systemMemoryDefault is on only while the graphic is created, so its piece gets a software
    // image in system memory.
    TheDrawState().systemMemoryDefault = 1;
    const GraphicHandle graphic = scene.Graphic(8, 6, Checker);
    TheDrawState().systemMemoryDefault = 0;
    const Surface2D* found = LookupSurface2D(LookupGraphic(graphic)->pieces[0]);
    PieceSource piece = SourceOfPiece(*found, *LookupSurfaceData(found->surfaceData));
    // The piece views a 3 x 2 part at (0, 0) and then at (2, 1). Even at the origin the source
    // image must have the view's size, and its first pixel must equal Checker(x, y).
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 1}}) {
        piece.x = x;
        piece.y = y;
        piece.width = 3;
        piece.height = 2;
        const Rect source{0, 0, 3, 2};
        ASSERT_EQ(LockSoftDrawTargets(&piece, 0, &source, Rect{4, 4, 7, 6}, 0, nullptr, nullptr), 0);
        const MEMIMG* image = TheSoftDrawPass().sourceImage;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*image, 0, 0)) & 0xFFFFFF, Checker(x, y));
        UnlockSoftDrawTargets();
    }
}

TEST(DrawPass, AFailedSourceLockLeavesTheTargetUnlocked)
{
    Scene scene(Road{"video", false});
    const GraphicHandle sprite = scene.Graphic(8, 6, Checker);
    SetBlendModeImpl(1, 100);
    platform::ddraw::LockedRect held{};
    // The sprite's surface and workSurface2 are both held locked, so the blended draw cannot lock
    // its source and fails.
    ASSERT_EQ(Scene::SurfaceOf(sprite)->Lock(nullptr, &held), 0);
    TheDisplayState().workSurface2->Lock(nullptr, &held);  // the source's copy cannot be locked
    EXPECT_EQ(RenderGraphicImpl(2, 2, sprite, 0), -1);
    TheDisplayState().workSurface2->Unlock();
    Scene::SurfaceOf(sprite)->Unlock();
    // Once both are unlocked the same draw succeeds, which shows the failure left the target
    // unlocked.
    EXPECT_EQ(RenderGraphicImpl(2, 2, sprite, 0), 0) << "nothing stayed locked";
    EXPECT_NE(scene.Pixel(-2, 2, 2), 0u);
}

}  // namespace
