/*
 * Checks the shared draw state directly: its start values, the device settings a graphics manager
 * restart puts back, how clip areas and clip rectangles are ordered and clamped, how the setters
 * clamp their input, which handles can become the draw target and what area each keeps, the start
 * matrices, and what happens when the back end refuses a target. TheDrawState() returns the one
 * state object that every setter writes and every check reads.
 */
#include <gtest/gtest.h>

#include "tests/media/graphics/graphics_test_support.h"

namespace {

using namespace graphics_test;

class DrawStateTest : public GraphicsTest {};

TEST_F(DrawStateTest, StartDefaults)
{
    const DrawState& state = TheDrawState();
    // -4 is the start target, the software front screen.
    EXPECT_EQ(state.drawTarget, -4);
    EXPECT_EQ(RectText(state.drawArea), "(0,0,640,480)");
    EXPECT_EQ(state.blendGraphic, -1);
    EXPECT_EQ(state.brightColour, 0xFFFFFFu);
    EXPECT_EQ(state.textureGraphics, 1);
    EXPECT_EQ(state.alphaTestDefault, 1);
    EXPECT_EQ(state.maskEnabled, 1);
    EXPECT_EQ(state.maskApplies, 0);
    // The 3D device's words: clamp addressing, no culling, no Z buffer, alpha kept on upload,
    // Z compared less-or-equal once used.
    EXPECT_EQ(state.textureAddressMode, 3);
    EXPECT_EQ(state.cullFlag, 0);
    EXPECT_EQ(state.zBufferFlag, 0);
    EXPECT_EQ(state.alphaFillSwitch, 1);
    EXPECT_EQ(state.zFunction, 4);
}

TEST_F(DrawStateTest, AGraphicsRestartPutsTheDeviceWordsBack)
{
    DrawState& state = TheDrawState();
    state.textureAddressMode = 1;
    state.cullFlag = 1;
    state.zBufferFlag = 1;
    state.alphaFillSwitch = 0;
    state.zFunction = 8;
    ASSERT_EQ(TermGraphicsManager(), 0);
    ASSERT_EQ(InitGraphicsManager(), 0);
    EXPECT_EQ(state.textureAddressMode, 3);
    EXPECT_EQ(state.cullFlag, 0);
    EXPECT_EQ(state.zBufferFlag, 0);
    EXPECT_EQ(state.alphaFillSwitch, 1);
    EXPECT_EQ(state.zFunction, 4);
}

TEST_F(DrawStateTest, ClipAreaOnTheBackScreen)
{
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    struct Case {
        int x1, y1, x2, y2;
        const char* area;
        int empty;
    };
    // Reversed corners are ordered, so (300,200,100,50) becomes (100,50,300,200). Corners off the
    // screen are clamped to 0..640 and 0..480, and an area with no width is marked empty.
    const Case cases[] = {
        {10, 10, 10, 50, "(10,10,10,50)", 1},
        {300, 200, 100, 50, "(100,50,300,200)", 0},
        {-20, -5, 900, 700, "(0,0,640,480)", 0},    // clamped, never wrapped
        {700, 10, 800, 20, "(640,10,640,20)", 1},  // wholly right of the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetClipArea(c.x1, c.y1, c.x2, c.y2), 0);
        EXPECT_EQ(RectText(TheDrawState().drawArea), c.area);
        EXPECT_EQ(TheDrawState().emptyArea, c.empty) << c.area;
    }
}

TEST_F(DrawStateTest, ClipRectangleCollapsesThenClamps)
{
    struct Case {
        Rect in;
        const char* out;
    };
    const Rect bound{0, 0, 100, 50};
    // Unlike SetClipArea, nothing is reordered here: a right below the left and a bottom above the
    // top collapse onto the left and top, so (30,10,20,5) becomes (30,10,30,10). Then every edge
    // is clamped into the bound, so (150,60,170,80) becomes (100,50,100,50).
    const Case cases[] = {
        {{10, 10, 20, 20}, "(10,10,20,20)"},
        {{30, 10, 20, 5}, "(30,10,30,10)"},
        {{-10, -10, 200, 200}, "(0,0,100,50)"},
        {{150, 60, 170, 80}, "(100,50,100,50)"},
    };
    for (const Case& c : cases) {
        Rect r = c.in;
        ClipRectangleImpl(&r, &bound);
        EXPECT_EQ(RectText(r), c.out);
    }
}

TEST_F(DrawStateTest, SettersClampAndReturnEarly)
{
    // The blend parameter is clamped to 0..255. The bright colour is packed as 0xRRGGBB with each
    // channel clamped on its own, so 400 gives FF and -1 gives 00.
    EXPECT_EQ(SetBlendModeImpl(1, 300), 0);
    EXPECT_EQ(TheDrawState().blendParam, 255);
    EXPECT_EQ(SetBlendModeImpl(2, -9), 0);
    EXPECT_EQ(TheDrawState().blendParam, 0);
    SetBrightColourImpl(10, 20, 30);
    EXPECT_EQ(TheDrawState().brightColour, 0x0A141Eu);
    SetBrightColourImpl(10, 30, 20);
    EXPECT_EQ(TheDrawState().brightColour, 0x0A1E14u);
    SetBrightColourImpl(400, -1, 255);
    EXPECT_EQ(TheDrawState().brightColour, 0xFF00FFu);
    SetTransparentColourImpl(1, 2, 3);
    EXPECT_EQ(TheDrawState().transparentColour, 0x010203u);
    // A handle that names no graphic is refused and leaves the blend graphic at -1. With a valid
    // graphic, a parameter of 300 becomes 255 and a range of -2 becomes 0.
    EXPECT_EQ(SetBlendGraphic(0x08000777, 10, 10), -1);
    EXPECT_EQ(TheDrawState().blendGraphic, -1);
    const GraphicHandle blend = CreateBlankGraphicImpl(4, 4, 1);
    EXPECT_EQ(SetBlendGraphic(blend, 300, -2), 0);
    EXPECT_EQ(TheDrawState().blendGraphicParam, 255);
    EXPECT_EQ(TheDrawState().blendGraphicRange, 0);
    // While drawing is suppressed, SetBlendGraphic still returns 0 but changes nothing.
    TheDrawState().drawingSuppressed = 1;
    EXPECT_EQ(SetBlendGraphic(-1, 0, 0), 0);
    EXPECT_EQ(TheDrawState().blendGraphic, blend) << "suppressed drawing leaves the blend graphic";
    TheDrawState().drawingSuppressed = 0;
}

TEST_F(DrawStateTest, TargetsAndTheirAreas)
{
    // A new target of another size gets its whole area. A target of the same size as the last one
    // keeps the area set on it: both graphics here are 100 x 50.
    const GraphicHandle small = Drawable(100, 50);
    const GraphicHandle same = Drawable(100, 50);
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    SetClipArea(5, 5, 60, 60);
    ASSERT_EQ(SetDrawTargetImpl(small), 0);
    EXPECT_EQ(RectText(TheDrawState().drawArea), "(0,0,100,50)") << "another size: the whole graphic";
    SetClipArea(1, 2, 30, 40);
    ASSERT_EQ(SetDrawTargetImpl(same), 0);
    EXPECT_EQ(RectText(TheDrawState().drawArea), "(1,2,30,40)") << "the same size keeps the area";

    // Only the screens and handles that pass the full check are targets.
    for (std::int32_t bad : {0, 1, 0x7FFF, -1, -3, same + 0x10000, 0x28000000}) {
        EXPECT_EQ(SetDrawTargetImpl(bad), -1) << bad;
        EXPECT_EQ(GetDrawTarget(), same);
    }
}

TEST_F(DrawStateTest, Matrices)
{
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    const DrawState& state = TheDrawState();
    // Entry 5 is the square root of 3, and entry 0 is the same value times 480 / 640 = 0.75, the
    // screen's height over its width.
    EXPECT_FLOAT_EQ(state.projection[5], 1.7320508f);
    EXPECT_FLOAT_EQ(state.projection[0], 0.75f * 1.7320508f);
    EXPECT_FLOAT_EQ(state.projection[11], 1.0f);
    EXPECT_FLOAT_EQ(state.world[0], 1.0f);
    EXPECT_FLOAT_EQ(state.world[1], 0.0f);
    // The view moves the 640 x 480 screen's centre (320,240) to the origin and moves it back by
    // 240 times the square root of 3. At that distance the 480 rows fill the projection's height.
    const float d = 240.0f * 1.7320509f;
    EXPECT_FLOAT_EQ(state.view[12], -320.0f);
    EXPECT_FLOAT_EQ(state.view[13], -240.0f);
    EXPECT_FLOAT_EQ(state.view[14], d);
    float m[16];
    // A far plane barely past the near one (10 against 10.005) and a first argument of 0.001 are
    // both refused with -1.
    EXPECT_EQ(BuildPerspectiveMatrix(m, 1.0f, 10.0f, 10.005f), -1);
    EXPECT_EQ(BuildPerspectiveMatrix(m, 0.001f, 1.0f, 100.0f), -1);
}

class FailingTargets : public RecordingGraphicsTest {};

TEST_F(FailingTargets, AFailedTargetIsReappliedOnceThenTheOldOneKept)
{
    const GraphicHandle target = Drawable(10, 10);
    recording_.drawTargetDDResult = -1;
    recording_.calls.clear();
    EXPECT_EQ(SetDrawTargetImpl(target), -1);
    // The back end refuses the new target, so the old target -4 is applied once more and stays
    // current, while the call still reports -1.
    const std::vector<std::string> expected = {"setDrawTargetDD " + std::to_string(target) + " -4",
                                               "setDrawTargetDD -4 -4"};
    EXPECT_EQ(recording_.calls, expected);
    EXPECT_EQ(GetDrawTarget(), -4);
}

}  // namespace
