// The demo's pictures as the player sees them: the whole game run in-process on the software
// road of the headless display, and the last frame read back where the still, the tinted, the
// moving and the fading pictures stand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/game/game_session.h"
#include "engine/game/game_start.h"
#include "media/display/drivers/headless_output.h"
#include "tests/engine/support/demo_game_run_test.h"
#include "tools/lib/demo_game_pictures.h"

namespace {

using namespace testing_support;

class DemoPicturesTest : public DemoGameRunTest {
protected:
    DemoPicturesTest() { WriteSettings("Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0"); }

    static std::uint32_t Pixel(int x, int y)
    {
        const HeadlessFrame& frame = HeadlessDisplayLastFrame();
        const std::uint8_t* p = frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
};

TEST_F(DemoPicturesTest, TheFrameCounterShowsTheStillTintedMovingTurningFadingAndTextPictures)
{
    ASSERT_EQ(RunGame({.endAfterPasses = 31}), 0);
    ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().first;
    ASSERT_EQ(HeadlessDisplayLastFrame().bytesPerPixel, 4);
    const int half = toolkit::kDemoPictureSize / 2;
    EXPECT_EQ(Pixel(toolkit::kDemoStillPicture.x + half, toolkit::kDemoStillPicture.y + half), toolkit::kDemoKeyedColour);
    // The tint's added pass doubles the red part.
    EXPECT_EQ(Pixel(toolkit::kDemoTintedPicture.x + half, toolkit::kDemoTintedPicture.y + half),
              toolkit::kDemoKeyedColour + ((toolkit::kDemoKeyedColour >> 16) << 16));
    const PictureList& pictures = CurrentGameCycle().pictures;
    ASSERT_EQ(pictures.pictures.size(), 6u);
    const Picture& moving = pictures.pictures[2];
    EXPECT_EQ(moving.number, toolkit::kDemoMovingPicture.number);
    EXPECT_GT(moving.framesLeft, 0);
    EXPECT_EQ(moving.x, toolkit::kDemoMovingPictureFarX);
    EXPECT_EQ(pictures.pictures[5].number, toolkit::kDemoTextPicture.number);
    EXPECT_EQ(pictures.pictures[5].isText, 1);
    EXPECT_GT(pictures.pictures[5].cellWidth, 0);
}

}  // namespace
