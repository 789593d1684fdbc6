// The whole game start, cycles and shut-down in-process on the demo game: headless drivers, a
// virtual clock, a fixed number of passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/data/variable_store.h"
#include "engine/game/downloads/download_state.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_session.h"
#include "engine/game/game_start.h"
#include "engine/game/saves/save_file.h"
#include "engine/game/saves/save_manager.h"
#include "engine/game/settings_file.h"
#include "media/core/file_access.h"
#include "media/core/start_directory.h"
#include "media/display/core/display_state.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/window/headless_window.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"
#include "tests/engine/support/demo_game_run_test.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

class GameStartTest : public DemoGameRunTest {};

// On the third pass a script sets the effect level to 4, and then the player presses F12.
void ScriptSetsTheEffectLevelThenF12(std::int64_t pass)
{
    if (pass == 3) {
        GetVariableStore().SetVariable(9000033, 4);
        HeadlessInputEvent press{HeadlessInputEvent::Kind::KeyDown};
        press.code = 0x58;
        QueueHeadlessInput(press);
    }
}

// A script sets the effect level to 4 and the game is saved in slot 1; later a script sets 1,
// and then slot 1 is loaded. Each step checks that it was done.
void SaveAtLevelFourThenLoadItAtLevelOne(std::int64_t pass)
{
    SaveManager& saves = CurrentGameCycle().saves;
    if (pass == 3) {
        GetVariableStore().SetVariable(9000033, 4);
        EXPECT_TRUE(saves.SaveGameToSlot(1, true, kNumberedSaveBase));
    } else if (pass == 5) {
        GetVariableStore().SetVariable(9000033, 1);
        EXPECT_EQ(EngineSettings().effectLevel, 1);
    } else if (pass == 7) {
        EXPECT_TRUE(saves.LoadGameFromSlot(1, true, false, kNumberedSaveBase));
    }
}

// Names (relative, with "/") of everything under `root` that is not inside `inside`.
std::set<std::string> EntriesOutside(const std::filesystem::path& root, const std::filesystem::path& inside)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (path.rfind(inside.string() + "/", 0) != 0) {
            names.insert(std::filesystem::relative(entry.path(), root).generic_string());
        }
    }
    return names;
}

TEST_F(GameStartTest, TheFirstStartShowsTheBoxAndLeavesStartZero)
{
    std::filesystem::remove(folder_.Path() / "Kelvarin.ini");
    EXPECT_EQ(RunGame({.endAfterPasses = 30}), 0);
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_EQ(boxes_.shown[0].second, "メッセージ");
    EXPECT_EQ(boxes_.shown[0].first.rfind("これから3Dモード", 0), 0u);
    EXPECT_EQ(Settings(), "Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0");
}

TEST_F(GameStartTest, AnOrderlyEndWritesTheEffectLevelInForceAndSoftModeIsKept)
{
    WriteSettings("Start=0\nSoftModeFlag=1\nWindowModeFlag=0\nSEandBGM=5\nEffectLevel=3");
    EXPECT_EQ(RunGame({.endAfterPasses = 10}), 0);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(Settings(), "Start=0\nSoftModeFlag=1\nWindowModeFlag=0\nSEandBGM=5\nEffectLevel=3");
}

// A game whose folder path is longer than 1,024 bytes makes its settings, its saves and its
// download folders in that folder, and nothing beside it.
TEST_F(GameStartTest, AGameDeeperThan1024BytesMakesEverythingInItsOwnFolder)
{
    std::filesystem::path deep = folder_.Path() / "outer";
    while (deep.string().size() <= 1100) {
        deep /= std::string(90, 'd');
    }
    std::filesystem::create_directories(deep);
    std::string error;
    ASSERT_TRUE(toolkit::WriteDemoGame(deep, {}, &error)) << error;
    const std::set<std::string> outside = EntriesOutside(folder_.Path(), deep);
    {
        CurrentDirectoryScope inDeep(deep);
        EXPECT_EQ(RunGame({.endAfterPasses = 2}), 0);
        EXPECT_EQ(GameStartDirectory(), platform::NativePathToWindows(deep.string()));
        EXPECT_TRUE(CurrentGameCycle().saves.SaveGameToSlot(1, true, kNumberedSaveBase));
        // A start that fails still has its folders made.
        EXPECT_TRUE(DownloadFile(GetDownloadState(), GameDownloadLinks(), "127.0.0.1/news.txt", "News\\", false, 0));
    }
    std::ifstream settings(deep / "Kelvarin.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(settings), {}),
              "Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0");
    EXPECT_TRUE(std::filesystem::is_regular_file(deep / "Save" / "SaveData01.sav"));
    EXPECT_TRUE(std::filesystem::is_directory(deep / "News"));
    EXPECT_EQ(EntriesOutside(folder_.Path(), deep), outside);
}

// A current folder that cannot be named would put the game's files at the root of the machine:
// the game does not start.
TEST_F(GameStartTest, AGameWhoseFolderCannotBeNamedDoesNotStart)
{
    const std::filesystem::path gone = folder_.Path() / "gone";
    std::filesystem::create_directories(gone);
    CurrentDirectoryScope inGone(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(RunGame({.endAfterPasses = 2}), -1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], (std::pair<std::string, std::string>{"起動に失敗しました", "エラー"}));
}

TEST_F(GameStartTest, TheParallelEventCountsTheMapUpdatesAndTheLoopPaces)
{
    EXPECT_EQ(RunGame({.endAfterPasses = 60}), 0);
    // Counted from the library start's last screen-mode change, which spaces itself from the
    // one before on the same clock.
    const std::uint32_t start = TheDisplayState().lastModeChange;
    const std::int32_t counted = GetVariableStore().GetVariable(2000000 + toolkit::kDemoFrameCounterVariable);
    // One map update a pass, and one more by the map change of the first pass.
    EXPECT_EQ(counted, 61);
    // 60 paced frames of about 16.67 ms on the virtual clock.
    const std::uint32_t elapsed = platform::NowMilliseconds() - start;
    EXPECT_GE(elapsed, 950u);
    EXPECT_LE(elapsed, 1100u);
    EXPECT_GT(HeadlessDisplayPresentCount(), 50);
}

// Every sixth pass in window mode the pointer is confined to the 640 x 480 client area while
// the mouse lock is on, and let go once F9 turned it off; full screen never touches it.
// Eighteen passes make exactly three requests whatever the process-wide pass counter says.
TEST_F(GameStartTest, TheLoopConfinesThePointerEverySixthPassInWindowMode)
{
    struct Case {
        const char* settings;
        bool pressF9;
        int calls;
        bool confined;
    };
    const Case cases[] = {
        {"Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0", false, 3, true},
        {"Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0", true, 3, false},
        {"Start=0\nSoftModeFlag=0\nWindowModeFlag=0\nSEandBGM=3\nEffectLevel=0", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + (c.pressF9 ? " with F9" : ""));
        ResetHeadlessWindow();
        ResetGameState();
        WriteSettings(c.settings);
        if (c.pressF9) {
            // Mouse moves first, so F9 comes down in the loop's first passes, after the input
            // has started and before the last request.
            for (int i = 0; i < 25; ++i) {
                HeadlessInputEvent move{HeadlessInputEvent::Kind::MouseMove};
                move.x = i;
                QueueHeadlessInput(move);
            }
            HeadlessInputEvent press{HeadlessInputEvent::Kind::KeyDown};
            press.code = 0x43;  // F9
            QueueHeadlessInput(press);
        }
        EXPECT_EQ(RunGame({.endAfterPasses = 18}), 0);
        const HeadlessPointerConfinement& record = HeadlessPointerConfinementRecord();
        EXPECT_EQ(record.calls, c.calls);
        EXPECT_EQ(record.confined, c.confined);
        EXPECT_EQ(record.width, c.confined ? 640 : 0);
        EXPECT_EQ(record.height, c.confined ? 480 : 0);
    }
}

TEST_F(GameStartTest, PrivateFontsAreRegisteredAndRemovedInOrder)
{
    std::ofstream(folder_.Path() / "b.ttc") << "x";
    std::ofstream(folder_.Path() / "A.TTF") << "x";
    std::ofstream(folder_.Path() / "c.txt") << "x";
    EXPECT_EQ(RunGame({.endAfterPasses = 2}), 0);
    EXPECT_EQ(fonts_, (std::vector<std::pair<std::string, bool>>{
                          {"A.TTF", true}, {"b.ttc", true}, {"A.TTF", false}, {"b.ttc", false}}));
}

TEST_F(GameStartTest, ALibraryThatFailsToStartShowsTheBoxAndWritesNothingMore)
{
    static WindowDriver failing = HeadlessWindowDriver();
    failing.create = [] { return -1; };
    LibraryServices services = InstalledLibraryServices();
    services.window = &failing;
    SetLibraryServices(&services);
    EXPECT_EQ(RunGame(), -1);
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_EQ(boxes_.shown.back(), (std::pair<std::string, std::string>{"起動に失敗しました", "エラー"}));
    EXPECT_EQ(Settings(), "Start=1\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0");
}

// F12 on the third pass, after a script set the effect level: the new cycle reloads the game
// and takes the script's level, which the orderly end then writes.
TEST_F(GameStartTest, F12StartsANewCycleThatReloadsTheGame)
{
    WriteSettings("Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=2");
    EXPECT_EQ(RunGame({.endAfterPasses = 40, .reportEveryPasses = 1, .passReport = ScriptSetsTheEffectLevelThenF12}),
              0);
    // The count started again in the new cycle: the passes before F12 are not in it.
    const std::int32_t counted = GetVariableStore().GetVariable(2000000 + toolkit::kDemoFrameCounterVariable);
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 40);
    EXPECT_EQ(GetMainInterpreter().effectLevel, 4);
    EXPECT_EQ(GetMainInterpreter().speedFactor, EffectLevelSpeed(4));
    EXPECT_EQ(Settings(), "Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=4");
}

// A load brings back the saved game's effect level: it is the level in force everywhere, so the
// orderly end writes it (and a new cycle would start with it), not the level before the load.
TEST_F(GameStartTest, TheEffectLevelALoadBringsBackIsTheOneTheEndWrites)
{
    WriteSettings("Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=2");
    EXPECT_EQ(RunGame({.endAfterPasses = 12, .reportEveryPasses = 1, .passReport = SaveAtLevelFourThenLoadItAtLevelOne}),
              0);
    EXPECT_EQ(GetMainInterpreter().effectLevel, 4);
    EXPECT_EQ(EngineSettings().effectLevel, 4);
    EXPECT_EQ(Settings(), "Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=4");
}

}  // namespace
