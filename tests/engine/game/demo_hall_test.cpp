// The demo's hall run in-process, headless, the game begun on the cell of interest and the keys
// a player presses given as input-script lines, so that each lands on the pass it names: the
// field's door takes the hero to the hall, whose files all load (its tune plays, its show tints
// the screen and shows its pictures), and the hall's door takes it back without them; the
// field's own row of pictures shows on the field alone; an arrow
// held after arriving moves the hero nowhere, so no door takes it back; the sign
// opens its question when the hero stands over it and not a cell further; its name line, like the
// greeting's on the field, takes sixteen bytes on Enter and backs out on Esc; the save point saves
// slot 1, and both a new run and F12 load it with the hero where it was saved, F12 through a new
// cycle that runs as a new run does; after a load the next visit to the save point saves again;
// the field's greeting comes once a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "engine/game/game_start.h"
#include "engine/game/game_system.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/game/saves/save_file.h"
#include "tests/engine/support/demo_game_run_test.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/x_server.h"
#include "tools/lib/demo_game_hall.h"
#include "tools/lib/demo_game_hall_sounds.h"
#include "tools/lib/demo_game_pictures.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

constexpr int kDecide = 44, kF12 = 88, kLeft = 203, kDown = 208;  // Z, F12, Left, Down
// Passes for the door's fade and the map change to end.
constexpr int kDoorPasses = 60;
// Passes for a throw to come down and rest (or to reach a door and go through it).
constexpr int kThrowPasses = 80;
// Throws beside the play-through's (tests/support/demo_play_through.h): from the hall's arrival
// cell into its door; from the field's arrival cell right, over the start cell; from a few cells
// before the save point against it; and a hop back from beside it.
constexpr DemoThrow kThrowToTheHallDoor{250, 75};
constexpr DemoThrow kThrowOverTheStartCell{-150, 75};
constexpr DemoThrow kThrowAgainstTheSavePoint{-150, 80};
constexpr DemoThrow kHopFromTheSavePoint{60, 40};

std::int32_t Normal(int n)
{
    return GetVariableStore().GetVariable(toolkit::demo_script::Normal(n));
}

class DemoHallTest : public DemoGameRunTest {
protected:
    // Writes the demo with a new game starting on (map, x, y) and begins a new script.
    void StartAt(int map, int x, int y)
    {
        toolkit::DemoGameOptions options;
        options.startMap = map;
        options.startX = x;
        options.startY = y;
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), options, &error)) << error;
        Begin();
    }
    // A new script for the next run: the first passes start the game.
    void Begin()
    {
        // The pointer rests in a corner, away from the hero.
        script_ = "frame 1 mouse move 600 460\n";
        passes_ = 0;
        Idle(30);
    }
    // `passes` passes with no new input.
    void Idle(int passes) { passes_ += passes; }
    // `key` held for the next pass alone (so the pass sees it pressed), then `passes` passes.
    void Press(int key, int passes)
    {
        const std::int64_t pass = passes_ + 1;
        script_ += "frame " + std::to_string(pass) + " key down " + std::to_string(key) + "\n";
        script_ += "frame " + std::to_string(pass + 1) + " key up " + std::to_string(key) + "\n";
        passes_ += 1;
        Idle(passes);
    }
    // A throw's drag and release from the next pass, then `passes` passes.
    void Throw(DemoThrow t, int passes)
    {
        script_ += DemoThrowLines(static_cast<int>(passes_ + 1), t);
        Idle(3 + kDragMoves + passes);
    }
    // `key` held for `passes` passes, then let go.
    void Hold(int key, int passes)
    {
        const std::int64_t pass = passes_ + 1;
        script_ += "frame " + std::to_string(pass) + " key down " + std::to_string(key) + "\n";
        script_ += "frame " + std::to_string(pass + passes) + " key up " + std::to_string(key) + "\n";
        passes_ += passes;
    }
    // Runs the script's passes and a few more.
    void Play()
    {
        const std::filesystem::path path = folder_.Path() / "keys.txt";
        std::ofstream(path, std::ios::binary) << script_;
        const ScopedVariable script("KELVARIN_INPUT_SCRIPT", path.string());
        ASSERT_EQ(RunGame({.endAfterPasses = passes_ + kAfterScript}), 0);
        ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().second << ": " << boxes_.shown.front().first;
    }
    // Picture `n` shows an image or a text.
    static bool Shown(int n)
    {
        const Picture* picture = CurrentGameCycle().pictures.Find(n);
        return picture != nullptr && (!picture->fileName.empty() || picture->isText != 0);
    }
    static void ExpectHeroAt(int map, int x, int y)
    {
        EXPECT_EQ(GetGameSystem().mapNumber, map);
        EXPECT_EQ(GetHero().cellX, x);
        EXPECT_EQ(GetHero().cellY, y);
    }

    static constexpr int kAfterScript = 5;
    std::string script_;
    std::int64_t passes_ = 0;
};

TEST_F(DemoHallTest, TheFieldsDoorLeadsToTheHallAndItsDoorBack)
{
    // Next to the field's door: it opens at once.
    StartAt(toolkit::kDemoStartMap, toolkit::kDemoFieldDoorX + 1, toolkit::kDemoFieldDoorY);
    Idle(kDoorPasses);
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, toolkit::kDemoHallArrivalX, toolkit::kDemoHallArrivalY);
    // The door, the sign, the save point, the show, the crowd and the save point's watch.
    EXPECT_EQ(GetCurrentMap().events.size(), 4u + toolkit::kDemoHallCrowdCount + 1u);
    const MainInterpreter& main = GetMainInterpreter();
    EXPECT_EQ(main.currentBgmId, toolkit::kDemoHallTuneId) << "the hall's own tune";
    EXPECT_EQ(main.targetR, toolkit::kDemoHallTone[0] * 255 / 100);
    EXPECT_EQ(main.targetG, toolkit::kDemoHallTone[1] * 255 / 100);
    EXPECT_EQ(main.targetB, toolkit::kDemoHallTone[2] * 255 / 100);
    EXPECT_GE(Normal(toolkit::kDemoHallRoundVariable), 1) << "the show runs its rounds";
    for (int n = toolkit::kDemoHallFirstPicture; n < toolkit::kDemoHallFirstPicture + toolkit::kDemoHallPictureCount; ++n) {
        EXPECT_TRUE(Shown(n)) << "picture " << n;
    }

    // Next to the hall's door: the field again, on its arrival cell, without the hall's pictures
    // and tint, and with the field's tune.
    StartAt(toolkit::kDemoHallMap, toolkit::kDemoHallDoorX + 1, toolkit::kDemoHallDoorY);
    Idle(kDoorPasses);
    Play();
    ExpectHeroAt(toolkit::kDemoStartMap, toolkit::kDemoFieldArrivalX, toolkit::kDemoFieldArrivalY);
    EXPECT_EQ(GetMainInterpreter().currentBgmId, 0);
    EXPECT_EQ(GetMainInterpreter().targetR, 0);
    EXPECT_EQ(GetMainInterpreter().targetB, 0);
    for (int n = toolkit::kDemoHallFirstPicture; n < toolkit::kDemoHallFirstPicture + toolkit::kDemoHallPictureCount; ++n) {
        EXPECT_FALSE(Shown(n)) << "picture " << n;
    }
}

// The field's row of pictures (the frame counter's, shown anew every 120 updates) is the field's
// alone: in the hall it covered the hall's own row and its crowd. Through the field's door it goes,
// and stays away past the row's next showing; back through the hall's door it is there again at
// once, before its next showing comes round.
TEST_F(DemoHallTest, TheFieldsRowOfPicturesShowsOnTheFieldAlone)
{
    const int row[] = {toolkit::kDemoStillPicture.number,   toolkit::kDemoTintedPicture.number,
                       toolkit::kDemoMovingPicture.number,  toolkit::kDemoTurningPicture.number,
                       toolkit::kDemoFadingPicture.number, toolkit::kDemoTextPicture.number};
    constexpr int kRowEvery = 120;
    StartAt(toolkit::kDemoStartMap, toolkit::kDemoFieldDoorX + 1, toolkit::kDemoFieldDoorY);
    Idle(kDoorPasses + kRowEvery);
    Play();
    ASSERT_EQ(GetGameSystem().mapNumber, toolkit::kDemoHallMap);
    ASSERT_GT(Normal(toolkit::kDemoFrameCounterVariable), kRowEvery + 1) << "not past the row's next showing";
    for (const int n : row) {
        EXPECT_FALSE(Shown(n)) << "the field's picture " << n << " in the hall";
    }

    StartAt(toolkit::kDemoHallMap, toolkit::kDemoHallDoorX + 1, toolkit::kDemoHallDoorY);
    Idle(kDoorPasses);
    Play();
    ASSERT_EQ(GetGameSystem().mapNumber, toolkit::kDemoStartMap);
    ASSERT_LE(Normal(toolkit::kDemoFrameCounterVariable), kRowEvery) << "the row's next showing came";
    for (const int n : row) {
        EXPECT_TRUE(Shown(n)) << "the field's picture " << n << " back on the field";
    }
}

TEST_F(DemoHallTest, ArrowsHeldAfterArrivingLeaveTheHeroOnItsArrivalCell)
{
    // The keys move no resting hero: through the field's door, the hero stays on the hall's
    // arrival cell with Left (towards the hall's door) held, and the doors never pass it back
    // and forth.
    StartAt(toolkit::kDemoStartMap, toolkit::kDemoFieldDoorX + 1, toolkit::kDemoFieldDoorY);
    Idle(kDoorPasses);
    Hold(kLeft, 60);
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, toolkit::kDemoHallArrivalX, toolkit::kDemoHallArrivalY);
}

TEST_F(DemoHallTest, TheSignAsksForTheNameNextToItAndNotACellFurther)
{
    // A cell to its left is not yet there; on its cell is.
    StartAt(toolkit::kDemoHallMap, toolkit::kDemoSignX - 1, toolkit::kDemoHallWalkRow);
    Idle(20);
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, toolkit::kDemoSignX - 1, toolkit::kDemoHallWalkRow);
    EXPECT_EQ(GetGameSystem().messageWindowOpen, 0);

    StartAt(toolkit::kDemoHallMap, toolkit::kDemoSignX, toolkit::kDemoHallWalkRow);
    Idle(20);
    Play();
    EXPECT_EQ(GetGameSystem().messageWindowOpen, 1) << "the sign's question";
}

// The demo's name lines, the sign's and the greeting's (on the field's start cell, its choice's
// second answer). Once open, the line shows the prompt under it, and the prompt stays while the
// line is open. The line has room for 16 bytes (eight Japanese characters; the input script types
// ASCII): a 17th key replaces the last character, and Enter takes the whole name into the message
// that greets it. Esc backs out: the line and the prompt go, the variable keeps its old text (none
// before the first name), no message follows and the script ends, the sign read all the same.
TEST_F(DemoHallTest, TheNameLinesShowThePromptTakeSixteenBytesAndBackOutOnEsc)
{
    const auto prompt = [] { return CurrentGameCycle().pictures.Find(toolkit::kDemoNamePromptPicture); };
    const std::string sixteen = "thepilgrimofnorv";
    ASSERT_EQ(sixteen.size(), 16u);
    struct NameLine {
        const char* name;
        int map, x, y;
        int idle;               // passes before the first key: the question or the choice is up
        std::vector<int> keys;  // each pressed, then 20 passes: they open the line
        std::int32_t variable;
    };
    const NameLine sign{"the sign", toolkit::kDemoHallMap, toolkit::kDemoSignX, toolkit::kDemoHallWalkRow, 20,
                        {kDecide}, toolkit::kDemoSignNameVariable};
    const NameLine greeting{"the greeting", toolkit::kDemoStartMap, toolkit::kDemoStartX, toolkit::kDemoStartY, 80,
                            {kDown, kDecide}, toolkit::kDemoGreetingTypedVariable};
    struct Case {
        const NameLine* line;
        std::string typed;  // the input script's text; none leaves the line open
        std::string kept;
        bool greeted;       // a message shows the name
    };
    const Case cases[] = {
        {&sign, "", "", false},
        {&sign, sixteen + "q\\n", sixteen.substr(0, 15) + "q", true},
        {&sign, "Aoi\\e", "", false},
        {&greeting, "Ren\\e", "", false},
    };
    for (const Case& c : cases) {
        const NameLine& line = *c.line;
        SCOPED_TRACE(std::string(line.name) + ", typed \"" + c.typed + "\"");
        StartAt(line.map, line.x, line.y);
        Idle(line.idle);
        for (const int key : line.keys) {
            Press(key, 20);
        }
        const bool open = c.typed.empty();
        if (!open) {
            script_ += "frame " + std::to_string(passes_ + 1) + " text " + c.typed + "\n";
            Idle(10);
        }
        Play();
        EXPECT_EQ(GetMainInterpreter().textInputHandle != 0, open);
        EXPECT_EQ(GetVariableStore().GetStringVariable(line.variable), c.kept);
        if (open) {
            ASSERT_NE(prompt(), nullptr) << "no prompt beside the open line";
            EXPECT_NE(prompt()->isText, 0);
            EXPECT_NE(prompt()->text.sourceText.find(toolkit::DemoNamePrompt()), std::string::npos);
        } else {
            EXPECT_TRUE(prompt() == nullptr || prompt()->isText == 0) << "the prompt outlived the line";
        }
        EXPECT_EQ(GetGameSystem().messageWindowOpen, c.greeted ? 1 : 0);
        EXPECT_EQ(IsInterpreterBusy(GetMainInterpreter()), open || c.greeted) << "the script's end";
        if (c.line == &sign) {
            EXPECT_EQ(Normal(toolkit::kDemoSignReadVariable), open || c.greeted ? 0 : 1)
                << "read once its greeting is closed, or at once after a cancel";
        }
    }
}

TEST_F(DemoHallTest, TheSavePointSavesSlot1AndANewRunAndF12LoadIt)
{
    const std::filesystem::path slot = folder_.Path() / "Save" / "SaveData01.sav";
    const int saveCell = toolkit::kDemoSavePointX;  // under it
    StartAt(toolkit::kDemoHallMap, saveCell, toolkit::kDemoHallWalkRow);
    Idle(30);
    Press(kDecide, 10);
    Press(kDecide, 10);
    Play();
    ASSERT_TRUE(std::filesystem::exists(slot));
    EXPECT_EQ(Normal(toolkit::kDemoSaveCountVariable), 1);
    const std::filesystem::file_time_type saved = std::filesystem::last_write_time(slot);

    // A new game would start on the field's start cell; the run loads the save instead, and
    // nothing saves on its own any more.
    std::string error;
    ASSERT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
    Begin();
    Idle(30);
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, saveCell, toolkit::kDemoHallWalkRow);
    EXPECT_EQ(Normal(toolkit::kDemoSaveCountVariable), 1);
    EXPECT_EQ(std::filesystem::last_write_time(slot), saved);

    // F12 back to the title: the new cycle loads the save too, and from the F12 on the run goes
    // as a new run of as many passes: the frame count is that new run's.
    const std::int32_t newRunCount = Normal(toolkit::kDemoFrameCounterVariable);
    const std::int64_t newRunPasses = passes_ + kAfterScript;
    Begin();
    const std::int64_t titlePass = passes_ + 1;
    Press(kF12, static_cast<int>(newRunPasses - kAfterScript));
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, saveCell, toolkit::kDemoHallWalkRow);
    EXPECT_EQ(Normal(toolkit::kDemoSaveCountVariable), 1);
    EXPECT_EQ(std::filesystem::last_write_time(slot), saved);
    // Within a pass: a new run's first passes also start the program. A cycle that went on
    // through the F12 would have counted titlePass more.
    EXPECT_NEAR(Normal(toolkit::kDemoFrameCounterVariable), newRunCount, 1)
        << "F12 on pass " << titlePass << " did not start a new cycle there";
}

// A load puts the hero on the cell it was saved from. A throw against the save point, as a player
// reaches it, saves the hero a cell short of it, where after a load it stands out of the touch's
// reach: no touch comes at the load, and the mark the save carries must not swallow the next
// visit instead. Hopped away and thrown back, the hero saves again (the count 2, in the slot too),
// with the flash and the message.
TEST_F(DemoHallTest, AfterALoadTheNextVisitToTheSavePointSaves)
{
    const std::filesystem::path slot = folder_.Path() / "Save" / "SaveData01.sav";
    StartAt(toolkit::kDemoHallMap, toolkit::kDemoSavePointX - 7, toolkit::kDemoHallWalkRow);
    Throw(kThrowAgainstTheSavePoint, 60);
    Press(kDecide, 10);
    Press(kDecide, 10);
    Play();
    ASSERT_EQ(Normal(toolkit::kDemoSaveCountVariable), 1);
    const std::filesystem::file_time_type saved = std::filesystem::last_write_time(slot);

    std::string error;
    ASSERT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
    Begin();
    Idle(30);
    Play();
    ASSERT_EQ(GetGameSystem().mapNumber, toolkit::kDemoHallMap);
    ASSERT_EQ(GetHero().cellX, toolkit::kDemoSavePointX - 1) << "not the load this case is about";
    EXPECT_EQ(std::filesystem::last_write_time(slot), saved) << "the load saved again";

    Begin();
    Idle(30);
    Throw(kHopFromTheSavePoint, kThrowPasses);
    Throw(kThrowToTheSavePoint, kThrowPasses);
    Play();
    EXPECT_EQ(Normal(toolkit::kDemoSaveCountVariable), 2);
    EXPECT_EQ(CurrentGameCycle().saves.ReadSaveSlotNumber(
                  toolkit::kDemoSaveSlot, toolkit::demo_script::Normal(toolkit::kDemoSaveCountVariable), ""),
              2);
    EXPECT_EQ(GetGameSystem().messageWindowOpen, 1) << "no saved message";
}

// The greeting comes once a game. Answered, then through the field's door to the hall, the hero
// goes back by the hall's door and a throw passes the start cell: the greeting does not open
// again, neither in the same run nor in a run that loads a save made in the hall after it.
class DemoGreetingTest : public DemoHallTest {
protected:
    void AnswerAndGoToTheHall()
    {
        Idle(80);
        Press(kDecide, 20);
        Press(kDecide, 20);
        Throw(kThrowToTheFieldDoor, kThrowPasses);
    }
    void BackOverTheStartCell()
    {
        Throw(kThrowToTheHallDoor, kThrowPasses);
        Throw(kThrowOverTheStartCell, kThrowPasses);
        Play();
        EXPECT_EQ(GetGameSystem().mapNumber, toolkit::kDemoStartMap);
        EXPECT_GT(GetHero().cellX, toolkit::kDemoStartX) << "held on the start cell";
        EXPECT_EQ(GetGameSystem().messageWindowOpen, 0) << "the greeting again";
    }
};

TEST_F(DemoGreetingTest, ComesOnceInARun)
{
    StartAt(toolkit::kDemoStartMap, toolkit::kDemoStartX, toolkit::kDemoStartY);
    AnswerAndGoToTheHall();
    BackOverTheStartCell();
}

TEST_F(DemoGreetingTest, StaysAwayAfterALoadOfASaveMadeAfterIt)
{
    StartAt(toolkit::kDemoStartMap, toolkit::kDemoStartX, toolkit::kDemoStartY);
    AnswerAndGoToTheHall();
    Play();
    ASSERT_EQ(GetGameSystem().mapNumber, toolkit::kDemoHallMap);
    // Saved where the run ended, in the hall, as the save point or the timed save saves.
    ASSERT_TRUE(CurrentGameCycle().saves.SaveGameToSlot(toolkit::kDemoSaveSlot, true, kNumberedSaveBase));
    Begin();
    BackOverTheStartCell();
}

}  // namespace
