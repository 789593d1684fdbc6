// A log written into a fresh temporary start directory on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"

// Each test gets a log in a fresh temporary folder that is set as the start directory, on a
// virtual clock that moves only when AdvanceMilliseconds is called.
class LogFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so clock_ exists before installed_ takes it.
    LogFixture() : clock_(1000000), installed_(clock_)
    {
        SetStartDirectory(*platform::NativePathToWindows(folder_.Native()));
        SetLogFileDisabled(false);
        InitLogFile();
    }
    // Switching logging back on and clearing the start directory keeps one test's settings from
    // reaching the next.
    ~LogFixture() override
    {
        SetLogFileDisabled(false);
        SetStartDirectory("");
    }

    std::string LogBytes() const { return folder_.Read("Log.txt"); }
    void AdvanceMilliseconds(std::uint64_t ms) { clock_.AdvanceMilliseconds(ms); }

    testing_support::TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installed_;
};
