/*
 * Tests how the Direct3D draw target picks a render target and scene behaviour for the front
 * screen, the back screen, texture graphics and system-memory graphics, and how it clears a
 * target. The fixture adds graphics and Surface2D slot tables linked into the shared link_ and a
 * back surface in the display state. Device calls are recorded, and each test counts the draws it
 * issues. SetDrawTargetD3D chooses the target; draws then either go out at once or wait for
 * EndCurrentScene3D.
 */
#include "media/display/direct3d_test_support.h"

#include "media/display/d3d/draw_target_3d.h"
#include "media/display/d3d/primitives_3d.h"
#include "media/display/modes/draw_road_choice.h"
#include "platform/gl3d/d3d_device.h"

namespace draw_target_3d_test {
namespace {

namespace gl = platform::gl3d;
namespace dd = platform::ddraw;

// Tables hold 16 entries each; link_ points the code under test at them, so graphics added here
// are the ones it finds.
struct DrawTarget : TexturePieceFixture {
    DrawTarget() : graphics_(HandleKind::Graphic, 16), surfaces2D_(HandleKind::Surface2D, 16)
    {
        link_.graphics = &graphics_;
        link_.surfaces2D = &surfaces2D_;
        // The back surface has 3D-device and back-buffer caps so the device can render to it; it
        // is published as the display's back surface before Start.
        back_ = MakeSurface(640, 480, dd::kFormatX8R8G8B8, dd::kCaps3DDevice | dd::kCapsBackBuffer);
        TheDisplayState().backSurface = back_;
        Start(1024);
        // Calls made during setup are cleared, so tests count only their own.
        ClearCalls();
    }
    ~DrawTarget() override
    {
        TheDisplayState().backSurface = nullptr;
        // Undoes any road a test pinned, so the next test uses the normal choice.
        PinDrawRoad(nullptr);
    }
    // A texture graphic registered in the graphics table.
    GraphicHandle TextureGraphic(int width, int height, int drawValid)
    {
        GraphicRecord* graphic = nullptr;
        const GraphicHandle handle = graphics_.Add(&graphic);
        *graphic = Graphic(width, height, handle);
        // The check is copied from the handle so lookups through the table accept it.
        graphic->check = static_cast<std::int32_t>(HandleCheckOf(handle));
        graphic->flags.drawValid = static_cast<std::uint8_t>(drawValid);
        // Splits the image into texture pieces; a 1500-wide graphic becomes two, as a later test
        // relies on.
        EXPECT_EQ(DivideImageToTextures(graphic, 0), 0);
        return handle;
    }
    dd::Surface* FirstTexture(GraphicHandle handle)
    {
        const GraphicRecord* graphic = graphics_.Find(handle);
        return static_cast<dd::Surface*>(
            surfaceData_.Find(LookupSurface3DData(graphic->pieces[0])->surfaceData)->surface);
    }
    Device3DState& Record() { return TheDirect3DState().devices[0]; }
    void Box()
    {
        // A 10 x 10 white box; ASSERT_EQ inside a void helper returns only from the helper.
        ASSERT_EQ(RenderFilledBoxD3D(0, 0, 10, 10, 0xFFFFFF), 0);
    }

    SlotTable<GraphicRecord> graphics_;
    SlotTable<Surface2D> surfaces2D_;
    dd::Surface* back_ = nullptr;
};

TEST_F(DrawTarget, ScreensDecideWhetherEachDrawEndsItsScene)
{
    ASSERT_EQ(SetDrawTargetD3D(-4), 0);
    Box();
    Box();
    // On the front screen each of the two boxes makes its own DrawPrimitive call.
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 2u) << "on the front screen each draw is drawn";
    ASSERT_EQ(SetDrawTargetD3D(-2), 0);
    EXPECT_EQ(Record().device->RenderTarget(), back_);
    ClearCalls();
    Box();
    Box();
    // On the back screen the boxes are held back until the scene ends, and then come out together
    // as one draw.
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 0u);
    EndCurrentScene3D();
    EXPECT_EQ(Calls().Draws().size(), 1u);
}

TEST_F(DrawTarget, DrawableTexturesAndOtherGraphics)
{
    const GraphicHandle drawable = TextureGraphic(64, 64, 1);
    ASSERT_EQ(SetDrawTargetD3D(drawable), 0);
    EXPECT_EQ(Record().device->RenderTarget(), FirstTexture(drawable));
    // A texture target clears the front-screen flag.
    EXPECT_EQ(TheDirect3DState().frontScreenTarget, 0u);

    EXPECT_EQ(SetDrawTargetD3D(TextureGraphic(64, 64, 0)), -1) << "not drawable";
    // A handle not in the table is refused.
    EXPECT_EQ(SetDrawTargetD3D(0x08001234), -1) << "no such graphic";

    // Two pieces: 0, the device back on its default target, the flags as they were.
    ASSERT_EQ(SetDrawTargetD3D(-4), 0);
    const GraphicHandle wide = TextureGraphic(1500, 16, 1);
    ASSERT_EQ(graphics_.Find(wide)->pieceCount, 2);
    ASSERT_EQ(SetDrawTargetD3D(wide), 0);
    EXPECT_EQ(Record().device->RenderTarget(), screen_);
    EXPECT_EQ(TheDirect3DState().frontScreenTarget, 1u);
}

// Global because the replacement lambda captures nothing and so cannot hold a counter.
int g_softBoxes = 0;

TEST_F(DrawTarget, ASystemMemoryGraphicHandsPrimitivesToSoftware)
{
    // A copy of the "direct3d" road whose software box only counts calls; pinning it sends
    // software fallbacks here.
    DrawRoad road = *DrawRoadNamed("direct3d");
    road.renderFilledBoxSoft = [](int, int, int, int, std::uint32_t) {
        ++g_softBoxes;
        return 0;
    };
    PinDrawRoad(&road);
    SurfaceData* data = nullptr;
    const ObjectHandle dataHandle = surfaceData_.Add(&data);
    // The graphic chain runs graphic to Surface2D to SurfaceData, and only the last link carries
    // the system-memory flag.
    data->flags.systemMemory = 1;
    Surface2D* entry = nullptr;
    const ObjectHandle entryHandle = surfaces2D_.Add(&entry);
    entry->surfaceData = dataHandle;
    GraphicRecord* graphic = nullptr;
    const GraphicHandle handle = graphics_.Add(&graphic);
    graphic->pieceCount = 1;
    graphic->pieces[0] = entryHandle;

    g_softBoxes = 0;
    // The call fails, yet drawing is suspended, so primitives go to the software road, as the
    // count below shows.
    ASSERT_EQ(SetDrawTargetD3D(handle), -1);
    EXPECT_EQ(TheDirect3DState().drawingSuspended, 1u);
    Box();
    EXPECT_EQ(g_softBoxes, 1);
    EndCurrentScene3D();
    // With drawing suspended, ending the scene sends nothing to the device.
    EXPECT_TRUE(Calls().Draws().empty());
    ASSERT_EQ(SetDrawTargetD3D(-2), 0);
    EXPECT_EQ(TheDirect3DState().drawingSuspended, 0u);
}

TEST_F(DrawTarget, ClearingATextureTargetFillsDepthThenColour)
{
    const GraphicHandle handle = TextureGraphic(64, 64, 1);
    dd::Surface* texture = FirstTexture(handle);
    texture->SetPixel(5, 5, 0x123456);
    dd::Surface* z = MakeSurface(64, 64, dd::kFormatZ16, dd::kCapsZBuffer);
    surfaceData_.Find(LookupSurface3DData(graphics_.Find(handle)->pieces[0])->surfaceData)->zSurface = z;
    drawState_.drawTarget = handle;
    ASSERT_EQ(ClearDrawTargetD3D(), 0);
    // The colour 0x123456 becomes black, and the 16-bit depth surface becomes all ones, checked at
    // its far corner.
    EXPECT_EQ(texture->PixelAt(5, 5) & 0xFFFFFF, 0u) << "black, the background colour";
    EXPECT_EQ(z->PixelAt(63, 63), 0xFFFFu);
    drawState_.drawTarget = -2;
    EXPECT_EQ(ClearDrawTargetD3D(), 0);
    TheDirect3DState().direct3D->Release();
    TheDirect3DState().direct3D = nullptr;
    // Once the Direct3D object is gone, clearing fails.
    EXPECT_EQ(ClearDrawTargetD3D(), -1);
}

}  // namespace

}  // namespace draw_target_3d_test
