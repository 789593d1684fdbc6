// The library started and ended on the machine's window (SDL's dummy video in tests).
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <string>

#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/main_window.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"
#include "tests/media/core/file_test_support.h"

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

}  // namespace
