// The library started and ended on the machine's window (SDL's dummy video in tests).
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "media/core/api_lock.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "media/display/core/display_state.h"
#include "media/display/core/front_screen_timer.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/main_window.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/sync/sync.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/bounded_wait.h"

namespace {

using namespace testing_support;

class SdlLibrary : public ::testing::Test {
protected:
    SdlLibrary() : clock_(5000000), installedClock_(clock_), inFolder_(folder_.Path())
    {
        ::unsetenv("KELVARIN_VIDEO");
        SetLibraryServices(nullptr);
        SetDriverSetting(DriverService::Video, "sdl");
        ResetMainWindowSettings();
        SetWindowCaption((SJIS_TEXT("窓の試験 ") + std::to_string(::getpid())).c_str());
    }
    ~SdlLibrary() override
    {
        // The library start made the archive-aware file set active; the next test starts plain.
        ResetFileAccessTable();
        SetDriverSetting(DriverService::Video, nullptr);
        SetLibraryServices(nullptr);
        ResetMainWindowSettings();
        SetStartDirectory("");
    }

    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    CurrentDirectoryScope inFolder_;
};

TEST_F(SdlLibrary, StartsPumpsAndEndsInOrder)
{
    ASSERT_EQ(InitLibrary(), 0);
    EXPECT_STREQ(InstalledLibraryServices().window->name, "sdl");
    EXPECT_NE(QueryMainWindowHandle(), nullptr);
    EXPECT_EQ(IsMainWindowActive(), 1);
    EXPECT_EQ(ProcessMessage(), 0);
    ASSERT_EQ(EndLibrary(), 0);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(QueryMainWindowHandle(), nullptr);
    ASSERT_EQ(InitLibrary(), 0) << "a new start makes a new window";
    EXPECT_EQ(ProcessMessage(), 0);
    EndLibrary();
}

TEST_F(SdlLibrary, AQuitRequestEndsTheFrameLoop)
{
    ASSERT_EQ(InitLibrary(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int result = 0;
    for (int frame = 0; frame < 10 && result == 0; ++frame) {
        result = ProcessMessage();
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(WaitMilliseconds(1000), 0);
    ASSERT_EQ(EndLibrary(), 0);
}

// What the front-screen timer's copies saw, written by the copy under the API lock.
struct TimerCopies {
    std::atomic<int> count{0};
    std::vector<std::uint32_t> times;
    std::vector<bool> underLock;
    std::vector<std::uint32_t> threads;
};
TimerCopies* g_timerCopies = nullptr;

int RecordTimerCopy()
{
    TimerCopies& copies = *g_timerCopies;
    const ApiLock& lock = TheApiLock();
    copies.times.push_back(platform::NowMilliseconds());
    copies.underLock.push_back(lock.Depth() > 0 && lock.Owner() == platform::CurrentThreadId());
    copies.threads.push_back(platform::CurrentThreadId());
    ++copies.count;
    return 0;
}

// The front-screen timer (the temporary primary's copy to the screen) is run by the message
// pump's thread under the API lock, every 17 ms of the clock, while a primary surface exists.
TEST_F(SdlLibrary, ThePumpThreadRunsTheFrontScreenTimerUnderTheLock)
{
    ASSERT_EQ(InitLibrary(), 0);
    TimerCopies copies;
    platform::ddraw::Surface* primary = nullptr;
    {
        ApiLockGuard guard;
        DisplayState& state = TheDisplayState();
        ASSERT_NE(state.directDraw, nullptr);
        // Under the dummy video the library draws in software; a stand-in surface takes the
        // primary's place, so that the timer arms itself again after each copy.
        platform::ddraw::SurfaceDesc desc;
        desc.caps = platform::ddraw::kCapsOffscreenPlain;
        desc.width = 16;
        desc.height = 16;
        ASSERT_EQ(state.directDraw->CreateSurface(desc, &primary), platform::ddraw::DD_OK);
        state.primarySurface = primary;
        g_timerCopies = &copies;
        SetFrontScreenCopy(RecordTimerCopy);
        ArmFrontScreenTimer();
    }
    // The pump thread moves the test clock with its own sleeps; this thread only waits for it.
    const ::testing::AssertionResult copied =
        testing_support::WaitUntil("four copies by the pump thread's timer", [&] { return copies.count >= 4; });
    {
        ApiLockGuard guard;
        KillFrontScreenTimer();
        SetFrontScreenCopy(nullptr);
        DisplayState& state = TheDisplayState();
        state.primarySurface = nullptr;
        state.directDraw->ReleaseSurface(primary);
        g_timerCopies = nullptr;
    }
    EXPECT_TRUE(copied);
    for (std::size_t i = 0; i < copies.times.size(); ++i) {
        EXPECT_TRUE(copies.underLock[i]) << "copy " << i;
        EXPECT_NE(copies.threads[i], platform::CurrentThreadId()) << "the pump thread's pass runs it";
        if (i > 0) {
            const std::uint32_t gap = copies.times[i] - copies.times[i - 1];
            EXPECT_GE(gap, kFrontScreenTimerPeriod) << "copy " << i;
            EXPECT_LT(gap, 2 * kFrontScreenTimerPeriod) << "copy " << i;
        }
    }
    ASSERT_EQ(EndLibrary(), 0);
}

}  // namespace
