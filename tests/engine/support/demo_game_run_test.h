// A test that runs the whole demo game in-process: written into a fresh folder, on the headless
// drivers and a virtual clock, with error boxes and font resources recorded; every setting it
// changes is put back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/game/settings_file.h"
#include "platform/clock/clock.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/headless_drivers.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace testing_support {

class DemoGameRunTest : public testing::Test {
protected:
    DemoGameRunTest() : clock_(5000000), installedClock_(clock_), inFolder_(folder_.Path())
    {
        ResetGameState();
        EngineSettings() = SettingsValues{};
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
        system_services::InstallFontResourceRecorder([this](std::string_view name, bool added) {
            fonts_.emplace_back(std::string(name), added);
        });
    }
    ~DemoGameRunTest() override
    {
        system_services::InstallFontResourceRecorder(nullptr);
        SetSettingsDirectory("");
        EngineSettings() = SettingsValues{};
        // The game's start switches the log file off; the library's default writes it.
        SetLogFileOutput(1);
        ResetGameState();
    }

    std::string Settings() const
    {
        std::ifstream in(folder_.Path() / "Kelvarin.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteSettings(const std::string& text) const
    {
        std::ofstream(folder_.Path() / "Kelvarin.ini", std::ios::binary) << text;
    }

    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
    // The program's defaults are the machine's window, sound and sockets; these cases run the
    // whole game on the headless drivers.
    HeadlessDrivers drivers_;
    std::vector<std::pair<std::string, bool>> fonts_;
};

}  // namespace testing_support
