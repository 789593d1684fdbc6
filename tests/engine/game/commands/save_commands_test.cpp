// The save, flag and list commands run by the main interpreter of a live game.
#include <gtest/gtest.h>

#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_input.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/game/saves/save_fixture.h"

namespace {

using namespace testing_support;

// Runs commands straight in the main interpreter for a single step, with no frame loop, so
// commands after a wait or an ended event never run.
class SaveCommandsTest : public SaveTest {
protected:
    SaveCommandsTest() { GetGameSystem().state = 1; }

    // Runs `list` in the main interpreter for one frame.
    static void Run(CommandList list)
    {
        MainInterpreter& main = GetMainInterpreter();
        LoadInterpreterCommands(main, ShareCommands(std::move(list)), -1, -1);
        RunInterpreter(main);
    }
    // Read and write normal variable `n` through its reference.
    static std::int32_t Var(std::int32_t n) { return GetVariableStore().GetVariable(NormalVar(n)); }
    static void SetVar(std::int32_t n, std::int32_t value) { GetVariableStore().SetVariable(NormalVar(n), value); }
};

// Action 0 saves. A string variable in a2 names a file for slot 0, a normal variable gives the
// slot number from its value (4), and a plain number is the slot itself (7). Add(9) shows that the
// script went on after all three.
TEST_F(SaveCommandsTest, SaveGoesToTheNamedFileOrTheNumberedSlot)
{
    GetVariableStore().SetStringVariable(3000001, "Save\\Named");
    SetVar(5, 4);
    Run({Cmd({220, 0, 3000001}), Cmd({220, 0, NormalVar(5)}), Cmd({220, 0, 7}), Add(9)});
    EXPECT_TRUE(std::filesystem::exists(FileOf(0, "Save\\Named")));
    EXPECT_TRUE(std::filesystem::exists(FileOf(4)));
    EXPECT_TRUE(std::filesystem::exists(FileOf(7)));
    EXPECT_EQ(Var(9), 1);
}

// Loading slot 2 brings back variable 0 as it was saved (7). The Add after the load never runs,
// the game is paused, the interpreter is idle, and variable 9000025 reads back the slot number 2.
TEST_F(SaveCommandsTest, LoadInstallsTheGameAndEndsTheRunningEvent)
{
    SetVar(0, 7);
    Run({Cmd({220, 0, 2})});
    SetVar(0, 9);
    Run({Cmd({220, 1, 2}), Add(1)});
    EXPECT_EQ(Var(0), 7);
    EXPECT_EQ(Var(1), 0);
    EXPECT_EQ(GetGameSystem().paused, 1);
    EXPECT_FALSE(IsInterpreterBusy(GetMainInterpreter()));
    EXPECT_EQ(GetVariableStore().GetVariable(9000025), 2);
}

// A missing slot, a load while a replay plays, and an unknown action each leave the script
// running, with no pause and no change to variable 0.
TEST_F(SaveCommandsTest, FailedLoadAndLoadDuringReplayGoOn)
{
    Run({Cmd({220, 1, 9}), Add(1)});  // no such save
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(GetGameSystem().paused, 0);
    Run({Cmd({220, 0, 3})});
    Session().saveRun.replay.playing = 1;
    SetVar(0, 5);
    Run({Cmd({220, 1, 3}), Add(1)});
    EXPECT_EQ(Var(0), 5);
    EXPECT_EQ(Var(1), 2);
    EXPECT_EQ(GetGameSystem().paused, 0);
    Run({Cmd({220, 7, 3}), Add(1)});  // an unknown action does nothing
    EXPECT_EQ(Var(1), 3);
}

// The load runs in a called common event: the main interpreter's values are reset under the
// running child, which goes only as the paused frame unwinds.
TEST_F(SaveCommandsTest, LoadFromACalledCommonEventEndsBothEvents)
{
    // Neither Add runs, and the child is gone once the step unwinds.
    SetVar(0, 7);
    Run({Cmd({220, 0, 2})});
    SetVar(0, 9);
    MainInterpreter& main = GetMainInterpreter();
    LoadInterpreterCommands(main, ShareCommands({Cmd({180, 1}), Add(3)}), -1, -1);
    StartChildInterpreter(main, ShareCommands({Cmd({220, 1, 2}), Add(2)}), -1, 4);
    RunInterpreter(main);
    EXPECT_EQ(Var(0), 7);
    EXPECT_EQ(Var(2), 0);
    EXPECT_EQ(Var(3), 0);
    EXPECT_TRUE(main.children.empty());
    EXPECT_FALSE(IsInterpreterBusy(main));
}

// Action 2 loads slot 3 as a replay. The state goes back to 0 and the game pauses, and the next
// cycle starts the generator from the saved seed; the first input update then ends the replay with
// its box.
TEST_F(SaveCommandsTest, ReplayLoadReturnsToTheTitleAndAnEmptyReplayEndsOnItsFirstFrame)
{
    Run({Cmd({220, 0, 3})});
    Run({Cmd({220, 2, 3}), Add(1)});
    EXPECT_EQ(GetGameSystem().state, 0);
    EXPECT_EQ(GetGameSystem().paused, 1);
    ReplayPlayback& replay = Session().saveRun.replay;
    EXPECT_EQ(replay.playing, 1);
    EXPECT_EQ(replay.ended, 0);
    // The saved replay section is empty: the record holds the seed the slot's record began with.
    ASSERT_EQ(replay.record.codes, std::vector<std::uint8_t>{kReplaySeedItem});
    const std::uint32_t seed = replay.record.wordsA[0];
    GameScene scene;
    BeginGameCycle(scene);
    EXPECT_EQ(RandomNext(kRandomPeek), seed);
    EXPECT_EQ(Session().saveRun.replay.record.wordsA[0], seed);
    UpdateGameInput();
    EXPECT_EQ(Session().saveRun.replay.ended, 1);
    EXPECT_EQ(Boxes().back(), "リプレイデータが終了しました");
}

// A replay section with items but none of them a seed has no first word: the next cycle leaves
// the generator as it is, and the first played frame ends the replay.
TEST_F(SaveCommandsTest, AReplayWithNoItemsLeavesTheGeneratorAndEndsAtOnce)
{
    // Starts from a blank playback, so the 777 set here is the generator's value the cycle must
    // leave alone.
    ReplayPlayback& replay = Session().saveRun.replay;
    replay = ReplayPlayback{};
    replay.playing = 1;
    RandomNext(kRandomSet, 777);
    GameScene scene;
    BeginGameCycle(scene);
    EXPECT_EQ(RandomNext(kRandomPeek), 777u);
    UpdateGameInput();
    EXPECT_EQ(Session().saveRun.replay.ended, 1);
    EXPECT_EQ(Boxes().back(), "リプレイデータが終了しました");
}

// Command 221 reads a slot's variable (a3) from slot a2 into the game's variable a1, and command
// 222 writes the other way; both work for numbers and strings.
TEST_F(SaveCommandsTest, VariablesBetweenASlotAndTheGameForBothKinds)
{
    SetVar(0, 17);
    GetVariableStore().SetStringVariable(3000000, "seventeen");
    Run({Cmd({220, 0, 5})});
    SetVar(0, 0);
    Run({Cmd({221, NormalVar(3), 5, 2000000}), Cmd({221, 3000003, 5, 3000000}), Cmd({221, 1000005, 5, 2000000})});
    EXPECT_EQ(Var(3), 17);
    EXPECT_EQ(GetVariableStore().GetStringVariable(3000003), "seventeen");
    SetVar(4, 44);
    GetVariableStore().SetStringVariable(3000004, "forty-four");
    Run({Cmd({222, NormalVar(4), 5, 2000001}), Cmd({222, 3000004, 5, 3000001}), Cmd({222, 1000005, 5, 2000002})});
    EXPECT_EQ(Saves().ReadSaveSlotNumber(5, 2000001, ""), 44);
    EXPECT_EQ(Saves().ReadSaveSlotString(5, 3000001, 0, ""), "forty-four");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(5, 2000000, ""), 17);
    // A string variable naming the slot-0 file.
    GetVariableStore().SetStringVariable(3000009, "Save\\Values");
    // A string variable in a2 names the slot-0 file for both the write and the read, so 44 comes
    // back through it.
    Run({Cmd({222, NormalVar(4), 3000009, 2000000}), Cmd({221, NormalVar(6), 3000009, 2000000})});
    EXPECT_EQ(Var(6), 44);
    EXPECT_TRUE(std::filesystem::exists(FileOf(0, "Save\\Values")));
}

// Slot -1 comes through variable 1: a string target gets the error text, and a number target gets
// 0.
TEST_F(SaveCommandsTest, ReadFromANegativeSlotStoresTheErrorTextOrZero)
{
    SetVar(1, -1);
    SetVar(2, 5);
    GetVariableStore().SetStringVariable(3000002, "before");
    Run({Cmd({221, 3000002, NormalVar(1), 3000000}), Cmd({221, NormalVar(2), NormalVar(1), 2000000})});
    EXPECT_EQ(GetVariableStore().GetStringVariable(3000002),
              system_services::SjisText("ERROR -1番目以下のデータを読みに行っています"));
    EXPECT_EQ(Var(2), 0);
    // Nothing was written for it.
    EXPECT_FALSE(std::filesystem::exists(FileOf(1)));
}

// Command 230 allows movement during events and command 231 forbids it. Command 240 writes a
// passability flag at the index a1 reads through a variable: the map's size and -1 write nothing,
// and index 2 with 0x1FF keeps only the low byte, 0xFF.
TEST_F(SaveCommandsTest, MovementDuringEventsAndPassabilityFlags)
{
    Run({Cmd({230})});
    EXPECT_EQ(GetMainInterpreter().allowMovement, 1);
    Run({Cmd({231})});
    EXPECT_EQ(GetMainInterpreter().allowMovement, 0);

    std::vector<std::uint8_t>& flags = GetCurrentMap().flags;
    ASSERT_GE(flags.size(), 3u);
    const std::vector<std::uint8_t> before = flags;
    SetVar(1, static_cast<std::int32_t>(flags.size()));
    SetVar(2, -1);
    SetVar(3, 2);
    Run({Cmd({240, NormalVar(1), 5}), Cmd({240, NormalVar(2), 5}), Cmd({240, NormalVar(3), 0x1FF})});
    std::vector<std::uint8_t> expected = before;
    expected[2] = 0xFF;
    EXPECT_EQ(flags, expected);
}

}  // namespace
