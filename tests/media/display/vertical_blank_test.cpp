#include "media/display/modes/vertical_blank.h"

#include <gtest/gtest.h>

#include "media/display/core/display_state.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"

namespace {

class VerticalBlankTest : public ::testing::Test {
protected:
    VerticalBlankTest() : scoped_(clock_)
    {
        ResetDisplayState();
        platform::ddraw::CapabilityProfile profile;
        UseLibraryClockForRaster(&profile);
        ddraw_ = platform::ddraw::DirectDraw::Create(profile);
        TheDisplayState().directDraw = ddraw_.get();
    }
    ~VerticalBlankTest() override { ResetDisplayState(); }

    platform::VirtualClock clock_;
    platform::ScopedClock scoped_;
    std::unique_ptr<platform::ddraw::DirectDraw> ddraw_;
};

TEST_F(VerticalBlankTest, EarlyPresentSleepsInSteps)
{
    TheDisplayState().verticalBlankLimit = VerticalBlankLimitFor(17);
    const std::uint32_t first = WaitVerticalBlank();
    int stepSleeps = 0;
    clock_.OnSleep([&stepSleeps](std::uint32_t length) { stepSleeps += length == 1 ? 1 : 0; });
    const std::uint32_t second = WaitVerticalBlank();
    EXPECT_GE(second - first, 10u);
    EXPECT_LE(second - first, 17u + 17u);
    EXPECT_EQ(stepSleeps, 10);  // 1 ms steps up to the limit of 10 ms
    clock_.OnSleep(nullptr);
}

TEST_F(VerticalBlankTest, UnmeasuredFrameNeverSleepsInSteps)
{
    // Without a limit the wait goes straight to the raster: one frame at most.
    int stepSleeps = 0;
    clock_.OnSleep([&stepSleeps](std::uint32_t length) { stepSleeps += length == 1 ? 1 : 0; });
    const std::uint32_t first = WaitVerticalBlank();
    const std::uint32_t second = WaitVerticalBlank();
    EXPECT_LE(second - first, 18u);
    EXPECT_EQ(stepSleeps, 0);
    clock_.OnSleep(nullptr);
}

TEST_F(VerticalBlankTest, TheWaitForTheBlankSleepsOnceToItsStartAndNeverPolls)
{
    // From anywhere in the frame, a blank in progress included: one sleep, ending on the first
    // microsecond of the next blank.
    for (const std::uint64_t into : {0u, 1u, 9000u, 15840u, 15841u, 16000u, 16665u}) {
        SCOPED_TRACE(into);
        const std::uint64_t frame = 1000000 / 60;
        clock_.AdvanceMicroseconds(frame - clock_.NowMicroseconds() % frame + into);
        const std::uint64_t sleeps = clock_.SleepCount();
        int polls = 0;
        clock_.OnSleep([&polls](std::uint32_t length) { polls += length == 0 ? 1 : 0; });
        ASSERT_EQ(ddraw_->WaitForVerticalBlank(0), platform::ddraw::DD_OK);
        clock_.OnSleep(nullptr);
        EXPECT_EQ(clock_.SleepCount() - sleeps, 1u);
        EXPECT_EQ(polls, 0);
        // 480 lines of 505 in a frame: the blank starts 15841 us into it.
        EXPECT_EQ(clock_.NowMicroseconds() % frame, 15841u);
    }
}

}  // namespace
