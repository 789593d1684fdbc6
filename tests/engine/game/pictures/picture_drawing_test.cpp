// Drawing pictures on the recording table: placement by anchor, turned and unturned draws, the
// mixing of a change, the blend mapping, the colour passes, fades, layers, and the state every
// draw leaves behind.
#include "tests/engine/game/pictures/picture_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace picture_test {
namespace {

using Lines = std::vector<std::string>;

// A 32 x 32 cell at 200% is 64 wide. Anchor 0 puts its top-left on the point (100..164). Anchor 1
// centres it (100 - 32 = 68). Anchor 2 puts its bottom-left there, 3 its top-right, and 4 its
// bottom-right. Each draw sets blend and brightness first and restores "blend 0 255" and full
// brightness after.
TEST_F(PictureFixture, AnchorsPlaceTheScaledCell)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    struct Case { int anchor; const char* draw; } cases[] = {
        {0, "stretched 100 100 164 164 101 1"}, {1, "stretched 68 68 132 132 101 1"},
        {2, "stretched 100 36 164 100 101 1"}, {3, "stretched 36 100 100 164 101 1"},
        {4, "stretched 36 36 100 100 101 1"},
    };
    for (const Case& c : cases) {
        PictureValues v = At(100, 100);
        v.anchor = c.anchor;
        SetPictureScale(v, 200, 0);
        list.ShowImagePicture(1, "a.png", 1, 1, v);
        Update();
        EXPECT_EQ(Draw(1), (Lines{"blend 0 255", "bright 255 255 255", c.draw, "blend 0 255", "bright 255 255 255"}))
            << c.anchor;
    }
}

TEST_F(PictureFixture, TurnedPicturesDrawAboutTheirMiddle)
{
    Cache("a.png", 1, 1, 32, 16, 100);
    PictureValues v = At(100, 100);
    // Angles are in tenths of a degree: 1 draws at 0.00174533 radians. A full turn of 3600 draws
    // unturned, with a stretched draw.
    v.angle = 3600;
    list.ShowImagePicture(1, "a.png", 1, 1, v);
    Update();
    EXPECT_EQ(Draw(1)[2], "stretched 100 100 132 116 101 1");
    // A turned draw is given the cell's middle. Anchor 0 at (100, 100) puts the middle of a 32 x
    // 16 cell at (116, 108). Anchor 1 puts it on the point, and anchor 4 at (84, 92).
    struct Case { int anchor; const char* draw; } cases[] = {
        {0, "rotated 116 108 1 0.00174533 101 1 0"}, {1, "rotated 100 100 1 0.00174533 101 1 0"},
        {2, "rotated 116 92 1 0.00174533 101 1 0"}, {3, "rotated 84 108 1 0.00174533 101 1 0"},
        {4, "rotated 84 92 1 0.00174533 101 1 0"},
    };
    for (const Case& c : cases) {
        PictureValues turned = At(100, 100);
        turned.angle = 1;
        turned.anchor = c.anchor;
        list.ShowImagePicture(1, "a.png", 1, 1, turned);
        Update();
        EXPECT_EQ(Draw(1)[2], c.draw) << c.anchor;
    }
    // One scale: the height's when the width is unscaled.
    PictureValues tall = At(100, 100);
    tall.angle = 10;
    SetPictureScale(tall, 300, 1);
    list.ShowImagePicture(1, "a.png", 1, 1, tall);
    Update();
    // Only the height is scaled, to 300%. The rotated draw still uses 3 for both sides, so the
    // middle is (100 + 96 / 2, 100 + 48 / 2) = (148, 124).
    EXPECT_EQ(Draw(1)[2], "rotated 148 124 3 0.0174533 101 1 0");
}

TEST_F(PictureFixture, AChangeMixesCornerScaleAlphaAndColourByTheFramesLeft)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    list.ShowImagePicture(1, "a.png", 1, 1, At(0, 0));
    Update();
    PictureValues to = At(100, 50, 10);
    to.alpha = 55;
    to.colour = 200 * 65536 + 100 * 256 + 100;
    SetPictureScale(to, 200, 0);
    list.MovePicture(1, to);
    // One frame of ten gives a tenth of each change. The position goes from 0,0 to 10,5 and the
    // side from 32 to 35. Alpha goes from 255 to 235. Red goes from 100 to 110, which adds a
    // second pass at brightness 25.
    Update();  // 9 of 10 frames left
    EXPECT_EQ(Draw(1), (Lines{"blend 1 235", "bright 255 255 255", "stretched 10 5 45 40 101 1", "bright 25 0 0",
                              "blend 2 235", "stretched 10 5 45 40 101 1", "blend 0 255", "bright 255 255 255"}));
    // Blend kinds 0 to 3 reach the library as 1 to 4; a change keeps the kind.
    for (int blend = 0; blend < 4; ++blend) {
        PictureValues b = At(0, 0);
        b.blend = blend;
        b.alpha = 128;
        list.ShowImagePicture(1, "a.png", 1, 1, b);
        Update();
        EXPECT_EQ(Draw(1)[0], "blend " + std::to_string(blend + 1) + " 128");
    }
}

// A channel value of 100 is neutral. Values below it darken the single draw, so 50 gives 128.
// Values above it add a second draw with blend 2 at the excess: 200 gives 255, 150 gives 127 and
// 125 gives 63. After each draw the recorder's state is back at blend 0, alpha 255 and full
// brightness.
TEST_F(PictureFixture, ColourPassesDarkenOrAddALightCopy)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    struct Case { int red, green, blue; Lines draw; } cases[] = {
        {100, 100, 100, {"blend 0 255", "bright 255 255 255", "stretched 0 0 32 32 101 1"}},
        {200, 100, 100, {"blend 0 255", "bright 255 255 255", "stretched 0 0 32 32 101 1", "bright 255 0 0",
                         "blend 2 255", "stretched 0 0 32 32 101 1"}},
        {0, 50, 100, {"blend 0 255", "bright 0 128 255", "stretched 0 0 32 32 101 1"}},
        {200, 150, 125, {"blend 0 255", "bright 255 255 255", "stretched 0 0 32 32 101 1", "bright 255 127 63",
                         "blend 2 255", "stretched 0 0 32 32 101 1"}},
    };
    for (const Case& c : cases) {
        PictureValues v = At(0, 0);
        v.colour = c.red * 65536 + c.green * 256 + c.blue;
        list.ShowImagePicture(1, "a.png", 1, 1, v);
        Update();
        Lines expected = c.draw;
        expected.insert(expected.end(), {"blend 0 255", "bright 255 255 255"});
        EXPECT_EQ(Draw(1), expected) << c.red << " " << c.green << " " << c.blue;
        EXPECT_EQ(recorder.blendMode, 0);
        EXPECT_EQ(recorder.blendParameter, 255);
        EXPECT_EQ((std::vector<int>{recorder.brightRed, recorder.brightGreen, recorder.brightBlue}),
                  (std::vector<int>{255, 255, 255}));
    }
}

// Erasing over 4 frames scales alpha by the frames left, so 200 × 3 / 4 = 150. A fading picture
// draws once with no brightness line and no colour pass, even though its colour is 200 red.
TEST_F(PictureFixture, AFadeDrawsOnceWithItsAlphaAndNoColourPass)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    PictureValues v = At(0, 0);
    v.alpha = 200;
    v.blend = 1;
    v.colour = 200 * 65536 + 100 * 256 + 100;
    list.ShowImagePicture(1, "a.png", 1, 1, v);
    Update();
    list.ErasePicture(1, 4, 0);
    Update();  // 3 of 4 left
    EXPECT_EQ(Draw(1), (Lines{"blend 2 150", "stretched 0 0 32 32 101 1", "blend 0 255", "bright 255 255 255"}));
}

// Cells of a 2 x 1 grid are numbered 1 and 2. Cells 0, 3 and -1 leave no lines at all.
TEST_F(PictureFixture, CellsOutsideTheGridAndHiddenPicturesDrawNothing)
{
    Cache("a.png", 2, 1, 16, 16, 100);
    for (int cell : {0, 3, -1}) {
        PictureValues v = At(0, 0);
        v.cell = cell;
        list.ShowImagePicture(1, "a.png", 2, 1, v);
        Update();
        EXPECT_TRUE(Draw(1).empty()) << cell;
    }
    PictureValues second = At(0, 0);
    second.cell = 2;
    list.ShowImagePicture(1, "a.png", 2, 1, second);
    Update();
    EXPECT_EQ(Draw(1)[2], "stretched 0 0 16 16 102 1");
    PictureValues later = At(0, 0);
    // A delayed picture has not appeared yet, so it draws nothing even before any update.
    later.delay = 3;
    list.ShowImagePicture(2, "a.png", 2, 1, later);
    EXPECT_TRUE(Draw(2).empty());
    // A still picture of alpha 0 skips its draw.
    PictureValues clear = At(0, 0);
    clear.alpha = 0;
    list.ShowImagePicture(3, "a.png", 2, 1, clear);
    Update();
    // Alpha 0 still sets its blend and brightness and restores them, but skips the stretched draw.
    EXPECT_EQ(Draw(3), (Lines{"blend 1 0", "bright 255 255 255", "blend 0 255", "bright 255 255 255"}));
}

TEST_F(PictureFixture, LayersTakeTheirNumbers)
{
    Cache("a.png", 1, 1, 8, 8, 100);
    // Each picture's x is its number modulo 1000, so the drawn x identifies it: -1 is at x -1,
    // 99999 at 999, and 0 and 100000 at 0.
    for (int number : {-1, 0, 99999, 100000}) list.ShowImagePicture(number, "a.png", 1, 1, At(number % 1000, 0));
    Update();
    const auto drawn = [this](bool above, int group) {
        recorder.lines.clear();
        DrawPictureLayer(recorder.Calls(), list, above, group);
        return recorder.LinesStartingWith("stretched");
    };
    // In these results, group 1 draws picture -1 on both passes. Group 2 draws two pictures below
    // but only one at x 0 above. Group 3 has no pictures.
    EXPECT_EQ(drawn(false, 1), (Lines{"stretched -1 0 7 8 101 1"}));
    EXPECT_EQ(drawn(true, 1), (Lines{"stretched -1 0 7 8 101 1"}));
    EXPECT_EQ(drawn(false, 2), (Lines{"stretched 0 0 8 8 101 1", "stretched 999 0 1007 8 101 1"}));
    EXPECT_EQ(drawn(true, 2), (Lines{"stretched 0 0 8 8 101 1"}));
    EXPECT_TRUE(drawn(false, 3).empty());
}

TEST_F(PictureFixture, AStringPictureDrawsItsTextAtTheAnchoredCornerWithItsScales)
{
    g_settings.defaultSpeed = 1000000;
    PictureValues v = At(200, 100);
    v.anchor = 1;
    SetPictureScale(v, 200, 0);
    list.ShowStringPicture(100000, "AB", v);
    Update();
    const Picture& p = Get(100000);
    const Lines text = [&] {
        Draw(100000);
        return recorder.LinesStartingWith("scaled");
    }();
    ASSERT_FALSE(text.empty());
    // Anchor 1 centres the text. Its corner is the point less the cell size, which implies the
    // cell size is half of the scaled text's extent.
    EXPECT_EQ(p.text.x, 200 - p.cellWidth);
    EXPECT_EQ(p.text.y, 100 - p.cellHeight);
    EXPECT_NE(text.back().find(" 2 2 "), std::string::npos) << text.back();
}

}  // namespace
}  // namespace picture_test

namespace picture_test {
namespace {

TEST_F(PictureFixture, AFrameOfImagePicturesAllocatesNothing)
{
    Cache("a.png", 2, 2, 32, 32, 100);
    // Twenty-one pictures, from -5 to 100000 in steps of 5000, vary cell, alpha, blend kind,
    // angle, colour pass and scale. This covers stretched, rotated, tinted and darkened draws.
    for (int number = -5; number < 100005; number += 5000) {
        PictureValues v = At(number % 600, number % 400, 1000);
        v.cell = 1 + (number & 3);
        v.alpha = 128 + (number & 127);
        v.blend = number & 3;
        v.angle = (number & 1) != 0 ? 450 : 0;
        v.colour = (number & 2) != 0 ? 200 * 65536 + 150 * 256 + 125 : 0x646464;
        SetPictureScale(v, 50 + (number & 150), 0);
        list.ShowImagePicture(number, "a.png", 2, 2, v);
    }
    // Erasing -5 over 500 frames keeps one picture fading throughout the counted frames.
    list.ErasePicture(-5, 500, 0);
    Update(2);
    // Calls that only count: the recorder's lines would allocate themselves.
    static int draws = 0;
    draws = 0;
    DrawCalls counting = recorder.Calls();
    counting.setBlendMode = [](int, int) { return 0; };
    counting.setBrightColour = [](int, int, int) { return 0; };
    counting.renderGraphicStretched = [](int, int, int, int, GraphicHandle, int) { return ++draws, 0; };
    counting.renderGraphicRotated = [](int, int, double, double, GraphicHandle, int, int) { return ++draws, 0; };
    const testing_support::CountAllocations count;
    for (int frame = 0; frame < 10; ++frame) {
        UpdatePictures(list, 1);
        DrawPictureLayer(counting, list, false, kPictureGroupMap);
        DrawPictureLayer(counting, list, false, kPictureGroupScreen);
        DrawPictureLayer(counting, list, true, kPictureGroupScreen);
    }
    EXPECT_EQ(count.Count(), 0);
    // Ten frames of about twenty pictures over three layer passes should give well over 200
    // counted draws. This shows the frames really drew while allocating nothing.
    EXPECT_GT(draws, 200);
}

}  // namespace
}  // namespace picture_test
