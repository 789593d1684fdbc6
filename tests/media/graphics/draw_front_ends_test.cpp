/*
 * Drives the drawing front ends against a recording back end and checks which back-end call each
 * one picks, with which arguments, or that it makes none. Each fixture makes a 20 x 10 sprite,
 * targets the back screen (-2) and clears the record, and Calls() hands over what was recorded
 * since the last look, so each check sees only its own draw. Tests change the clip area, the mask
 * flag or the blend graphic, and the expected calls depend on those settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/media/graphics/graphics_test_support.h"

namespace {

using namespace graphics_test;

class FrontEnds : public RecordingGraphicsTest {
protected:
    FrontEnds()
    {
        sprite_ = CreateBlankGraphicImpl(20, 10, 1);
        SetDrawTargetImpl(-2);
        recording_.calls.clear();
    }
    // std::exchange returns the list and leaves it empty, so two calls in a row never report the
    // same entry twice.
    std::vector<std::string> Calls() { return std::exchange(recording_.calls, {}); }
    GraphicHandle sprite_ = -1;
};

TEST_F(FrontEnds, ImagesTakeTheSoftwareRoadAndAnEmptyAreaTouchesNothing)
{
    EXPECT_EQ(RenderGraphicImpl(3, 4, sprite_, 1), 0);
    // The third field follows the transparency argument: 1 here, 0 in the draws that pass 0.
    EXPECT_EQ(Calls(), std::vector<std::string>{"renderGraphicDD 3 4 1 1"});

    // A zero-width area (left and right both 10), which makes every draw below return 0 without
    // reaching the back end.
    SetClipArea(10, 10, 10, 50);
    TheDrawState().maskApplies = 1;  // even the mask steps stay untouched
    struct Draw {
        const char* name;
        int (*run)(GraphicHandle);
    };
    // Captureless lambdas convert to plain function pointers, so one table covers image draws and
    // shape draws alike; the shape draws ignore the handle.
    const Draw draws[] = {
        {"plain", [](GraphicHandle g) { return RenderGraphicImpl(0, 0, g, 0); }},
        {"stretched", [](GraphicHandle g) { return RenderGraphicStretchedImpl(0, 0, 5, 5, g, 0); }},
        {"rotated", [](GraphicHandle g) { return RenderGraphicRotatedImpl(5, 5, 1.0, 0.5, g, 0, 0); }},
        {"box", [](GraphicHandle) { return RenderFilledBoxImpl(0, 0, 5, 5, 7); }},
        {"circle", [](GraphicHandle) { return RenderCircleImpl(5, 5, 3, 7, 1); }},
        {"line", [](GraphicHandle) { return RenderLineImpl(0, 0, 5, 5, 7, 1); }},
        {"vertices", [](GraphicHandle) {
             const DrawVertex v[3] = {{0, 0, 0, 0, 1, 1, 1, 1}, {5, 0, 0, 0, 1, 1, 1, 1}, {0, 5, 0, 0, 1, 1, 1, 1}};
             return RenderVerticesImpl(v, 3, 4, -5, 0);
         }},
    };
    for (const Draw& draw : draws) {
        EXPECT_EQ(draw.run(sprite_), 0) << draw.name;
        EXPECT_TRUE(Calls().empty()) << draw.name;
    }
    // Clears the flag the loop set, so later draws in this fixture are not wrapped in mask steps.
    TheDrawState().maskApplies = 0;
}

TEST_F(FrontEnds, BadHandlesAndBlendGraphicsOfAnotherSize)
{
    // sprite_ + 1 names no graphic, so the draw is refused before the back end is reached.
    EXPECT_EQ(RenderGraphicImpl(0, 0, sprite_ + 1, 0), -1);
    // One row shorter than the sprite (20 x 9 against 20 x 10): with it set as the blend graphic,
    // the plain draw below fails with -1 and records nothing.
    const GraphicHandle blend = CreateBlankGraphicImpl(20, 9, 1);
    SetBlendGraphic(blend, 0, 0);
    EXPECT_EQ(RenderGraphicImpl(0, 0, sprite_, 0), -1);
    EXPECT_TRUE(Calls().empty());
    // The call that takes its own blend graphic accepts a same-sized one and draws; afterwards the
    // blend graphic set earlier is back in the draw state.
    EXPECT_EQ(RenderGraphicWithBlendGraphicImpl(0, 0, sprite_, 0, CreateBlankGraphicImpl(20, 10, 1), 10, 20), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"renderGraphicDD 0 0 0 1"});
    EXPECT_EQ(TheDrawState().blendGraphic, blend) << "the blend graphic is put back";
}

TEST_F(FrontEnds, TheAreaComesBackOnEveryPathOfThePartDraws)
{
    SetClipArea(2, 3, 600, 400);
    struct Case {
        const char* name;
        int (*run)(GraphicHandle);
        int result;
        const char* call;
    };
    // Worked numbers: a part at source (4,2) drawn at (50,60) becomes the whole sprite at 50-4,
    // 60-2 = 46,58. Turned, it runs right to left from 50+8+4 = 62 down to 62-20 = 42. Part
    // stretched maps a 10 x 5 source onto 20 x 10, scale 2, so the sprite starts at 10-5*2 = 0 and
    // spans 40 x 20. Swapping the destination's x corners makes the scale -2, from 40 down to 0. A
    // source width of 0 draws nothing yet returns 0.
    const Case cases[] = {
        {"part", [](GraphicHandle g) { return RenderGraphicPartImpl(50, 60, 4, 2, 8, 5, g, 0, 0); }, 0,
         "renderGraphicDD 46 58 0 1"},
        {"part turned", [](GraphicHandle g) { return RenderGraphicPartImpl(50, 60, 4, 2, 8, 5, g, 0, 1); }, 0,
         "renderStretchedSoft 62 58 42 68 0 1 -1"},
        {"part of a bad handle", [](GraphicHandle g) { return RenderGraphicPartImpl(50, 60, 4, 2, 8, 5, g + 1, 0, 0); },
         -1, nullptr},
        {"part stretched", [](GraphicHandle g) { return RenderGraphicPartStretchedImpl(10, 10, 30, 20, 5, 0, 10, 5, g, 0); },
         0, "renderStretchedSoft 0 10 40 30 0 1 -1"},
        {"part stretched mirrored",
         [](GraphicHandle g) { return RenderGraphicPartStretchedImpl(30, 10, 10, 20, 5, 0, 10, 5, g, 0); }, 0,
         "renderStretchedSoft 40 10 0 30 0 1 -1"},
        {"part stretched from nothing",
         [](GraphicHandle g) { return RenderGraphicPartStretchedImpl(10, 10, 30, 20, 5, 0, 0, 5, g, 0); }, 0, nullptr},
        {"part stretched of a bad handle",
         [](GraphicHandle g) { return RenderGraphicPartStretchedImpl(10, 10, 30, 20, 5, 0, 10, 5, g + 1, 0); }, -1,
         nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(sprite_), c.result) << c.name;
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(calls.empty() ? std::string() : calls[0], c.call != nullptr ? c.call : "") << c.name;
        // Every path, refusals included, ends with the area set before the loop, both in the
        // integer rectangle and in its float copy.
        EXPECT_EQ(RectText(TheDrawState().drawArea), "(2,3,600,400)") << c.name;
        EXPECT_FLOAT_EQ(TheDrawState().drawAreaF[2], 600.0f) << c.name;
    }
}

TEST_F(FrontEnds, RotatedAtChoosesItsDraw)
{
    EXPECT_EQ(RenderGraphicRotatedAtImpl(100, 100, 5, 6, 1.0, 0.0, sprite_, 0, 0), 0);
    EXPECT_EQ(RenderGraphicRotatedAtImpl(100, 100, 5, 6, 1.0, 0.0, sprite_, 0, 1), 0);
    EXPECT_EQ(RenderGraphicRotatedAtImpl(100, 100, 5, 6, 2.0, 0.0, sprite_, 0, 0), 0);
    // A scale of 1 with no angle draws plainly at 100-5, 100-6 = 95,94. Turned, it is stretched
    // from 95+20 = 115 back to 95. Scale 2 doubles the offset (10, 12) and the size (40 x 20):
    // 90,88 to 130,108.
    const std::vector<std::string> expected = {
        "renderGraphicDD 95 94 0 1",
        "renderStretchedSoft 115 94 95 104 0 1 -1",
        "renderStretchedSoft 90 88 130 108 0 0 -1",
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(FrontEnds, VertexListsUnrollIntoTriangles)
{
    auto v = [](float x, float y) { return DrawVertex{x, y, 0, 0, 255, 255, 255, 255}; };
    const DrawVertex quad[5] = {v(0, 0), v(1, 0), v(0, 1), v(1, 1), v(2, 2)};
    struct Case {
        int count, type;
        const char* call;
    };
    // Type 4 takes the vertices three at a time; type 5 reuses the last two for each next
    // triangle, swapping their order in every second one; type 6 keeps vertex 0 as the shared
    // corner. Too few vertices, a negative count or type 7 draws nothing, yet each returns 0.
    const Case cases[] = {
        {5, 4, nullptr},  // a list needs a multiple of 3
        {3, 4, "renderGraphicDeformedDD 1 0,0 1,0 0,1"},
        {4, 5, "renderGraphicDeformedDD 2 0,0 1,0 0,1 0,1 1,0 1,1"},  // every second one turned
        {4, 6, "renderGraphicDeformedDD 2 0,0 1,0 0,1 0,0 0,1 1,1"},
        {2, 5, nullptr},
        {-3, 4, nullptr},
        {4, 7, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderVerticesImpl(quad, c.count, c.type, -5, 0), 0);
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(calls.empty() ? std::string() : calls[0], c.call != nullptr ? c.call : "") << c.count << " " << c.type;
    }
    EXPECT_EQ(RenderVerticesImpl(quad, 3, 4, sprite_ + 1, 0), -1);
}

TEST_F(FrontEnds, AThickLineIsABandOfTwoTriangles)
{
    // A horizontal line at y 10 of thickness 2 becomes a band from y 9 to y 11, split along one
    // diagonal into two triangles.
    EXPECT_EQ(RenderLineImpl(0, 10, 10, 10, 0xFFFFFF, 2), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"renderGraphicDeformedDD 2 0,9 10,9 0,11 0,11 10,9 10,11"});
}

TEST_F(FrontEnds, TheSoftwareFrontScreenIsRefreshedOverAnOrderedRectangle)
{
    // The software front screen: after each draw the changed rectangle is refreshed.
    SetDrawTargetImpl(-4);
    Calls();
    EXPECT_EQ(RenderFilledBoxImpl(30, 40, 10, 20, 5), 0);
    EXPECT_EQ(RenderCircleImpl(50, 50, -1, 5, 1), 0);
    EXPECT_EQ(RenderCircleImpl(50, 50, 4, 5, 1), 0);
    // The box given with reversed corners is refreshed as the ordered (10,20,30,40). The circle of
    // radius -1 records nothing. The circle of radius 4 at 50,50 is refreshed one pixel wider than
    // its radius on each side: 50-5 = 45 to 50+5 = 55.
    const std::vector<std::string> expected = {
        "renderFilledBoxSoft 30 40 10 20 000005", "updateFront (10,20,30,40)",
        "renderCircleSoft 50 50 4", "updateFront (45,45,55,55)",
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(FrontEnds, MaskStepsWrapTheDraw)
{
    TheDrawState().maskApplies = 1;
    EXPECT_EQ(RenderGraphicStretchedImpl(40, 30, 10, 20, sprite_, 0), 0);
    TheDrawState().maskApplies = 0;
    // The begin and end mask steps both take the stretched draw's rectangle with its corners
    // ordered, 40,30,10,20 becoming (10,20,40,30).
    const std::vector<std::string> expected = {"beginMasked (10,20,40,30)",
                                               "renderStretchedSoft 40 30 10 20 0 1 -1", "endMasked (10,20,40,30)"};
    EXPECT_EQ(Calls(), expected);
}

class Direct3DFrontEnds : public RecordingGraphicsTest {};

TEST_F(Direct3DFrontEnds, TexturesTakeTheDirect3DRoadAndSubtractIsWrapped)
{
    recording_.direct3D = true;
    const GraphicHandle texture = CreateBlankGraphicImpl(8, 8, 0);
    ASSERT_EQ(LookupGraphic(texture)->flags.texture, 1);
    SetBrightColourImpl(10, 20, 30);
    SetBlendModeImpl(3, 100);
    recording_.calls.clear();
    EXPECT_EQ(RenderGraphicImpl(5, 6, texture, 1), 0);
    // A blank graphic made with a last argument of 0 is a texture, so it takes the Direct3D calls.
    // Blend mode 3 is drawn as a white box over the texture's 8 x 8 area (5,6 to 13,14), then the
    // graphic, then the box again. Each step is bracketed by diffuse colour updates. Afterwards
    // the mode, its parameter and the bright colour are as they were set.
    const std::vector<std::string> expected = {
        "updateDrawDiffuseColour", "updateDrawDiffuseColour", "renderFilledBoxD3D 5 6 13 14 FFFFFFFF",
        "updateDrawDiffuseColour", "updateDrawDiffuseColour", "renderGraphicD3D 5 6 1 1",
        "updateDrawDiffuseColour", "updateDrawDiffuseColour", "renderFilledBoxD3D 5 6 13 14 FFFFFFFF",
        "updateDrawDiffuseColour", "updateDrawDiffuseColour",
    };
    EXPECT_EQ(recording_.calls, expected);
    EXPECT_EQ(TheDrawState().blendMode, 3);
    EXPECT_EQ(TheDrawState().blendParam, 100);
    EXPECT_EQ(TheDrawState().brightColour, 0x0A141Eu);
}

}  // namespace
