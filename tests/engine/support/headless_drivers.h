// For a scope: the library's services at their defaults and its headless drivers chosen
// (software drawing, no sound, refused network), with the headless window and display new; at
// the end the program's own choices come back and the file access and start directory are reset.
// A member of the fixtures that start the library in a test's folder (headless_library.h,
// demo_game_run_test.h), made after the folder is the current directory.
#pragma once

#include "media/core/file_access.h"
#include "media/core/start_directory.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/window/headless_window.h"

namespace testing_support {

class HeadlessDrivers {
public:
    HeadlessDrivers()
    {
        SetLibraryServices(nullptr);
        SetDriverSetting(DriverService::Video, "headless");
        SetDriverSetting(DriverService::Audio, "null");
        SetDriverSetting(DriverService::Network, "refuse");
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
    }
    ~HeadlessDrivers()
    {
        SetLibraryServices(nullptr);
        SetDriverSetting(DriverService::Video, nullptr);
        SetDriverSetting(DriverService::Audio, nullptr);
        SetDriverSetting(DriverService::Network, nullptr);
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
        ResetFileAccessTable();
        SetStartDirectory("");
    }
    HeadlessDrivers(const HeadlessDrivers&) = delete;
    HeadlessDrivers& operator=(const HeadlessDrivers&) = delete;
};

}  // namespace testing_support
