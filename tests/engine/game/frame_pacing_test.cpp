// The main loop's pacing on a virtual clock: the waits of an on-time loop, the undrawn frames
// of a late one, slow time and replay fast forward.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game/frame_pacing.h"

namespace {

class FakeTime final : public PacingTime {
public:
    std::uint32_t Now() override { return now; }
    void Wait(std::int32_t milliseconds) override
    {
        waits.push_back(milliseconds);
        now += static_cast<std::uint32_t>(milliseconds);
    }
    std::uint32_t now = 0xFFFFFF00u;  // close to the wrap: differences must still hold
    std::vector<std::int32_t> waits;
};

// Runs frames of the given lengths; gives the draw decision after each.
std::vector<int> RunFrames(FramePacing& pacing, FakeTime& time, const std::vector<std::uint32_t>& lengths,
                     PacingPass pass = {})
{
    std::vector<int> draws;
    float speed = 1.0f;
    for (std::uint32_t length : lengths) {
        time.now += length;
        PaceAfterFrame(pacing, pass, speed, time);
        draws.push_back(pacing.drawThisFrame);
    }
    return draws;
}

TEST(FramePacingTest, BudgetsFollowTheFrameFactor)
{
    FakeTime time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    EXPECT_EQ(pacing.budgetFrame, 16);
    EXPECT_EQ(pacing.budgetNominal, 17);
    EXPECT_EQ(pacing.budgetThree, 50);
    EXPECT_EQ(pacing.recent1, 17);
    BeginPacing(pacing, 2, time);
    EXPECT_EQ(pacing.budgetFrame, 32);
    EXPECT_EQ(pacing.budgetThree, 100);
}

TEST(FramePacingTest, FiveMillisecondFramesWaitElevenThenTwelve)
{
    FakeTime time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    RunFrames(pacing, time, {5, 5, 5, 5, 5, 5});
    // Three frames take 50 ms together: about 16.67 ms each.
    EXPECT_EQ(time.waits, (std::vector<std::int32_t>{11, 12, 12, 11, 12, 12}));
}

TEST(FramePacingTest, ALateFrameLeavesTheNextUndrawnAndNeverThreeInARow)
{
    FakeTime time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    EXPECT_EQ(RunFrames(pacing, time, {40}), std::vector<int>{0});
    EXPECT_TRUE(time.waits.empty());

    FramePacing late;
    BeginPacing(late, 1, time);
    const std::vector<int> draws = RunFrames(late, time, {40, 40, 40, 40, 40, 40});
    EXPECT_EQ(draws, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(late.debt, 0);
}

TEST(FramePacingTest, TheFirstFrameOfSlowTimeTriplesTheRecentTimes)
{
    FakeTime time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    PacingPass slow;
    slow.slowTime = true;
    slow.slowTimeFirstFrame = true;
    RunFrames(pacing, time, {5}, slow);
    // recent 51, 51 and 5 against three budgets of 50 each.
    EXPECT_EQ(time.waits, std::vector<std::int32_t>{150 - 107});
}

TEST(FramePacingTest, FastForwardInReplayAimsAtThreeMilliseconds)
{
    FakeTime time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    PacingPass replay;
    replay.replayPlaying = true;
    replay.fastForwardHeld = true;
    float speed = 1.0f;
    time.now += 1;
    PaceAfterFrame(pacing, replay, speed, time);
    EXPECT_FLOAT_EQ(speed, 0.01f);
    EXPECT_EQ(pacing.budgetFrame, 1);
    EXPECT_EQ(pacing.budgetThree, 3);
    replay.fastForwardHeld = false;
    PaceAfterFrame(pacing, replay, speed, time);
    EXPECT_FLOAT_EQ(speed, 1.0f);
    EXPECT_EQ(pacing.budgetFrame, 17);
    EXPECT_EQ(pacing.budgetThree, 50);
}

}  // namespace
