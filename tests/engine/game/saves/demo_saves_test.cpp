// The demo game, written with its timed save, run twice in-process, headless: its frame counter
// saves slot 1 every 600 frames and the next run loads it, so the count goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "engine/game/game_start.h"
#include "engine/game/settings_file.h"
#include "media/core/file_access.h"
#include "media/core/start_directory.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/window/headless_window.h"
#include "platform/clock/clock.h"
#include "tests/engine/support/demo_game_run_test.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

class DemoSavesTest : public DemoGameRunTest {};

TEST_F(DemoSavesTest, TheCountGoesOnFromTheLastSaveInTheNextRun)
{
    // Normal variables are numbered from 2000000, so this is the demo's frame counter in that
    // space.
    const std::int32_t counter = 2000000 + toolkit::kDemoFrameCounterVariable;
    toolkit::DemoGameOptions options;
    options.timedSave = true;
    std::string error;
    ASSERT_TRUE(toolkit::WriteDemoGame(folder_.Path(), options, &error)) << error;
    // With 700 passes the counter passes 600 once but cannot reach 1200, so slot 1 must hold
    // exactly 600.
    EXPECT_EQ(RunGame({.endAfterPasses = 700}), 0);
    const std::int32_t firstRun = GetVariableStore().GetVariable(counter);
    ASSERT_GE(firstRun, 600);
    ASSERT_TRUE(std::filesystem::exists(folder_.Path() / "Save" / "SaveData01.sav"));
    // The read goes through the save slot on disk, not the live variables, so it checks what the
    // next run will load.
    EXPECT_EQ(CurrentGameCycle().saves.ReadSaveSlotNumber(toolkit::kDemoSaveSlot, counter, ""), 600);

    // The same folder is run again: the counter loads 600 in the first frames, and 700 more passes
    // reach 1200 but stop short of 1800, so the slot then holds 1200.
    EXPECT_EQ(RunGame({.endAfterPasses = 700}), 0);
    // Loaded at 600 in the first frames, then counted on.
    const std::int32_t secondRun = GetVariableStore().GetVariable(counter);
    EXPECT_GE(secondRun, 1200);
    EXPECT_EQ(CurrentGameCycle().saves.ReadSaveSlotNumber(toolkit::kDemoSaveSlot, counter, ""), 1200);
    // The streamed front() is only evaluated when the check fails, and the list is not empty then.
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().second << ": " << boxes_.shown.front().first;
}

}  // namespace
