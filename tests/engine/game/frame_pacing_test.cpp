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

TEST(FramePacingTest, SlowTimeFramesTakeThreeTimesTheirBudget)
{
    FakeTime time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    PacingPass slow;
    slow.slowTime = true;
    slow.slowTimeFirstFrame = true;
    RunFrames(pacing, time, {5}, slow);
    EXPECT_EQ(pacing.recent2, 51) << "the first frame of slow time triples the recent times";
    slow.slowTimeFirstFrame = false;
    RunFrames(pacing, time, {5, 5}, slow);
    // Each slow frame is one third of three budgets of 50 ms, three times over.
    EXPECT_EQ(time.waits, (std::vector<std::int32_t>{45, 45, 45}));
}

// Frame intervals on the virtual clock: an on-time loop's frames end 16, 17 and 17 ms apart
// (60 per second) whatever happened before; one long frame, or a run of frames of uneven
// length, never leaves a repeating uneven pattern behind.
TEST(FramePacingTest, IntervalsStayEvenAfterALongFrame)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> before;  // frame lengths before the steady 5 ms frames
    };
    const Case cases[] = {
        {"steady", {}},
        {"one 25 ms frame", {25}},
        {"one 14 ms frame", {14}},
        {"frames of 12, 3 and 9 ms", {12, 3, 9, 12, 3, 9}},
        {"a late frame and its undrawn ones", {40, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTime time;
        FramePacing pacing;
        BeginPacing(pacing, 1, time);
        RunFrames(pacing, time, c.before);
        std::vector<std::uint32_t> ends;
        float speed = 1.0f;
        for (int frame = 0; frame < 300; ++frame) {
            time.now += 5;
            PaceAfterFrame(pacing, PacingPass{}, speed, time);
            ends.push_back(time.now);
        }
        // From the second steady frame on, every interval is 16 or 17 ms and each three make 50.
        for (std::size_t i = 2; i < ends.size(); ++i) {
            const std::uint32_t interval = ends[i] - ends[i - 1];
            ASSERT_TRUE(interval == 16u || interval == 17u) << "frame " << i << ": " << interval << " ms";
        }
        EXPECT_EQ(ends[ends.size() - 1] - ends[ends.size() - 1 - 297], 297u / 3u * 50u);
    }
}

TEST(FramePacingTest, TheScheduleAbsorbsAWaitThatOversleeps)
{
    // Each wait ends 1 ms late: the schedule takes it out of the next wait, keeping the average.
    class LateTime final : public PacingTime {
    public:
        std::uint32_t Now() override { return now; }
        void Wait(std::int32_t milliseconds) override { now += static_cast<std::uint32_t>(milliseconds) + (milliseconds > 0 ? 1 : 0); }
        std::uint32_t now = 1000;
    } time;
    FramePacing pacing;
    BeginPacing(pacing, 1, time);
    const std::uint32_t start = time.now;
    float speed = 1.0f;
    for (int frame = 0; frame < 300; ++frame) {
        time.now += 5;
        PaceAfterFrame(pacing, PacingPass{}, speed, time);
    }
    EXPECT_LE(time.now - start, 5000u + 1u);
    EXPECT_GE(time.now - start, 5000u);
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
