// The picture list's operations: order by number, scales, colours, changes started from where a
// running one has got to, relative positions, the delayed queue and the erase.
#include <climits>

#include "tests/engine/game/pictures/picture_fixture.h"

namespace picture_test {
namespace {

using V = std::vector<int>;

TEST_F(PictureFixture, ShowsKeepAscendingNumbersAndReuseAPictureOfTheSameNumber)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    for (int number : {5, 1, 3, -2, 100000}) list.ShowImagePicture(number, "a.png", 1, 1, At(number, 0));
    EXPECT_EQ(Numbers(), (V{-2, 1, 3, 5, 100000}));
    list.ShowImagePicture(3, "a.png", 1, 1, At(7, 8));
    EXPECT_EQ(Numbers(), (V{-2, 1, 3, 5, 100000}));
    EXPECT_EQ(Get(3).x, 7);
    EXPECT_EQ(Get(3).cells, (std::vector<GraphicHandle>{101}));
    EXPECT_EQ(Get(3).cellWidth, 32);
    EXPECT_EQ(Get(3).hidden, 0);
    // Move and erase of a number without a picture change nothing.
    list.MovePicture(4, At(1, 1));
    list.ErasePicture(4, 0, 0);
    EXPECT_EQ(Numbers(), (V{-2, 1, 3, 5, 100000}));
}

TEST_F(PictureFixture, TheScaleModeSplitsTheScale)
{
    struct Case { int scale, mode, x, y; } cases[] = {{50, 0, 50, 50}, {50, 1, 100, 50}, {50, 2, 50, 100}, {50, 7, 50, 50}};
    for (const Case& c : cases) {
        PictureValues v;
        SetPictureScale(v, c.scale, c.mode);
        EXPECT_EQ(v.scaleX, c.x) << c.mode;
        EXPECT_EQ(v.scaleY, c.y) << c.mode;
    }
}

TEST_F(PictureFixture, ColoursBecomeChannelsInSinglePrecision)
{
    struct Case { int red, green, blue; V channels; } cases[] = {
        {200, 100, 0, {255, 0, -255}}, {100, 100, 100, {0, 0, 0}}, {0, 0, 0, {-255, -255, -255}},
        {200, 150, 125, {255, 127, 63}}, {255, 101, 99, {395, 2, -2}},
    };
    for (const Case& c : cases) {
        std::int32_t channels[3] = {};
        PictureColourChannels(c.red * 65536 + c.green * 256 + c.blue, channels);
        EXPECT_EQ((V{channels[0], channels[1], channels[2]}), c.channels) << c.red << " " << c.green << " " << c.blue;
    }
}

TEST_F(PictureFixture, AShowDuringAMoveStartsFromThePositionReached)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    list.ShowImagePicture(1, "a.png", 1, 1, At(0, 0));
    Update();
    list.MovePicture(1, At(600, 300, 60));
    Update(30);  // 30 frames of 60 left
    ASSERT_EQ(Get(1).framesLeft, 30);
    list.ShowImagePicture(1, "a.png", 1, 1, At(0, 0, 30));
    const Picture& p = Get(1);
    EXPECT_EQ(p.startX, 300);
    EXPECT_EQ(p.startY, 150);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.framesLeft, 30);
    EXPECT_EQ(p.framesTotal, 30);

    // A relative move adds to where the picture stands now, not to the old destination.
    Update(10);  // 20 of 30 left: x = 0 + 300 x 20 / 30
    PictureValues relative = At(5, 5, 10);
    relative.relative = true;
    list.MovePicture(1, relative);
    EXPECT_EQ(Get(1).startX, 200);
    EXPECT_EQ(Get(1).x, 205);
    EXPECT_EQ(Get(1).y, 105);
}

TEST_F(PictureFixture, TheQueueRunsDueEntriesInOrderAndAnEraseWithoutDelayDropsIt)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    Cache("b.png", 1, 1, 16, 16, 200);
    PictureValues later = At(10, 10);
    later.delay = 2;
    list.ShowImagePicture(7, "a.png", 1, 1, later);
    ASSERT_EQ(Numbers(), (V{7}));
    EXPECT_EQ(Get(7).hidden, 1);
    // Three entries due in the same update: they run in queue order.
    PictureValues move = At(50, 60, 4);
    move.delay = 2;
    list.MovePicture(7, move);
    list.ErasePicture(7, 9, 2);
    Update(2);
    EXPECT_EQ(Get(7).hidden, 1);
    EXPECT_EQ(Get(7).queuedCommands.size(), 3u);
    Update();
    EXPECT_EQ(Get(7).hidden, 0);
    EXPECT_EQ(Get(7).x, 50);
    EXPECT_EQ(Get(7).erasing, 1);
    EXPECT_EQ(Get(7).framesLeft, 8);  // the erase set 9, the update counted one
    EXPECT_TRUE(Get(7).queuedCommands.empty());
    EXPECT_TRUE(Get(7).queuedStrings.empty());

    // A second erase during the fade does not restart it.
    list.ErasePicture(7, 100, 0);
    EXPECT_EQ(Get(7).framesLeft, 8);

    list.ShowImagePicture(8, "b.png", 1, 1, At(0, 0));
    PictureValues waiting = At(1, 1);
    waiting.delay = 5;
    list.MovePicture(8, waiting);
    list.ShowImagePicture(8, "a.png", 1, 1, waiting);
    list.ErasePicture(8, 3, 0);
    EXPECT_TRUE(Get(8).queuedCommands.empty());
    EXPECT_TRUE(Get(8).queuedStrings.empty());
}

TEST_F(PictureFixture, ErasesOfZeroAndOneFrameAndAMoveOfZeroFrames)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    list.ShowImagePicture(1, "a.png", 1, 1, At(0, 0));
    list.ShowImagePicture(2, "a.png", 1, 1, At(0, 0));
    list.ShowImagePicture(3, "a.png", 1, 1, At(0, 0));
    Update();
    list.ErasePicture(1, 0, 0);
    list.ErasePicture(2, 1, 0);
    list.MovePicture(3, At(40, 0, 0));
    Update();
    EXPECT_EQ(Numbers(), (V{2, 3}));
    EXPECT_EQ(Draw(2), (std::vector<std::string>{"blend 1 0", "stretched 0 0 32 32 101 1", "blend 0 255", "bright 255 255 255"}));
    EXPECT_EQ(Get(3).framesLeft, -1);
    EXPECT_EQ(Draw(3)[2], "stretched 40 0 72 32 101 1");
    Update();
    EXPECT_EQ(Numbers(), (V{3}));
    // The image stays cached while picture 3 shows it.
    EXPECT_EQ(cache.entries.size(), 1u);
}

TEST_F(PictureFixture, AFailedImageRemovesThePictureAtTheNextUpdate)
{
    // A list without an image cache loads nothing: every image show fails.
    PictureList bare;
    bare.ShowImagePicture(1, "a.png", 1, 1, At(0, 0));
    ASSERT_EQ(bare.pictures.size(), 1u);
    EXPECT_EQ(bare.pictures.front().removed, 1);
    UpdatePictures(bare, 1);
    EXPECT_TRUE(bare.pictures.empty());
}

TEST_F(PictureFixture, ReleasingAnImageCountsThePicturesThatStillShowIt)
{
    Cache("a.png", 1, 1, 32, 32, 100);
    Cache("a.png", 2, 2, 16, 16, 200);
    Cache("b.png", 1, 1, 32, 32, 300);
    list.ShowImagePicture(1, "a.png", 1, 1, At(0, 0));
    list.ShowImagePicture(2, "a.png", 2, 2, At(0, 0));
    // Picture 1 turns to b.png: picture 2 still shows a.png, so both its grids stay.
    list.ShowImagePicture(1, "b.png", 1, 1, At(0, 0));
    EXPECT_EQ(cache.entries.size(), 3u);
    // Picture 2's fade ends: it was the last user of a.png, whose grids all go.
    list.ErasePicture(2, 0, 0);
    Update();
    ASSERT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(cache.entries[0].fileName, "b.png");
    // An image picture shown again as text counts itself as a user: its image stays cached.
    list.ShowStringPicture(1, "A", At(0, 0));
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_TRUE(Get(1).fileName.empty());
    EXPECT_TRUE(Get(1).heldImageName.empty());
    ClearPictureList(list, true);
    EXPECT_TRUE(list.pictures.empty());
    EXPECT_TRUE(cache.entries.empty());
}

TEST_F(PictureFixture, StringPicturesMeasureTheirTextAndFadeIn)
{
    g_settings.defaultSpeed = 77;
    list.ShowStringPicture(4, "ABCD", At(10, 20, 10));
    const Picture& p = Get(4);
    EXPECT_EQ(p.isText, 1);
    EXPECT_EQ(p.text.speed, 77.0);
    EXPECT_GT(p.cellWidth, 0);
    EXPECT_GT(p.cellHeight, 0);
    EXPECT_EQ(p.startCellWidth, p.cellWidth);
    EXPECT_EQ(p.startAlpha, 0);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.startX, 10);
    Update(5);
    const std::vector<std::string> lines = Draw(4);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "blend 1 127");  // 255 + (0 - 255) x 5 / 10
}

TEST_F(PictureFixture, MixingStaysDefinedForExtremeValuesAndAChangeWithoutLength)
{
    EXPECT_EQ(MixPictureValue(INT_MIN, INT_MAX, INT_MAX, 1), static_cast<std::int32_t>(
                                                                 static_cast<std::uint32_t>(INT_MIN) +
                                                                 static_cast<std::uint32_t>(
                                                                     (static_cast<std::int64_t>(INT_MAX) - INT_MIN) * INT_MAX)));
    EXPECT_EQ(MixPictureValue(10, 20, 5, 0), 60);
    EXPECT_EQ(MixPictureValue(10, 20, 5, -3), 60);
    EXPECT_EQ(MixPictureValue(10, 20, 1, 2), 15);

    Cache("a.png", 1, 1, 32, 32, 100);
    list.ShowImagePicture(1, "a.png", 1, 1, At(INT_MIN, INT_MAX));
    Update();
    list.MovePicture(1, At(INT_MAX, INT_MIN, INT_MAX));
    list.MovePicture(1, At(0, 0, 5));
    Picture& p = Get(1);
    // As a save may hold it: frames left with no total.
    p.framesTotal = 0;
    p.scaleX = INT_MAX;
    p.angle = 5;
    EXPECT_FALSE(Draw(1).empty());
    Update();
    EXPECT_FALSE(Draw(1).empty());
}

}  // namespace
}  // namespace picture_test
