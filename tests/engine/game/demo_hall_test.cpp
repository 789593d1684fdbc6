// The demo's hall played in-process, headless, with the keys a player presses (queued on the
// headless window, five events a pass): the field's door takes the hero to the hall, whose files
// all load (its tune plays, its show tints the screen and shows its pictures) and the hall's
// door back; X near the sign opens its question and far from it nothing; the save point saves
// slot 1, and both a new run and F12 load it with the hero where it was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "engine/game/game_start.h"
#include "engine/game/game_system.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/map/current_map.h"
#include "engine/map/hero.h"
#include "media/window/headless_window.h"
#include "tests/engine/support/demo_game_run_test.h"
#include "tools/lib/demo_game_hall.h"
#include "tools/lib/demo_game_hall_sounds.h"
#include "tools/lib/demo_game_points.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

constexpr int kLeft = 203, kRight = 205, kDecide = 28, kConfirm = 45, kF12 = 88;
// Passes left for a step of one cell to end, and for the door's fade and the map change.
constexpr int kStepPasses = 14;
constexpr int kDoorPasses = 70;

std::int32_t Normal(int n)
{
    return GetVariableStore().GetVariable(2000000 + n);
}

class DemoHallTest : public DemoGameRunTest {
protected:
    DemoHallTest()
    {
        // The greeting's windows at the start would hold the keys.
        toolkit::DemoGameOptions options;
        options.withoutGreeting = true;
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), options, &error)) << error;
    }

    // A new script for the next run: the first passes start the game.
    void Begin()
    {
        queued_ = 0;
        Idle(30);
    }

    // `passes` passes with no new input; the pump takes five events a pass.
    void Idle(int passes)
    {
        for (int i = 0; i < 5 * passes; ++i) {
            HeadlessInputEvent still{HeadlessInputEvent::Kind::MouseMove};
            still.x = 600;
            still.y = 460;
            QueueHeadlessInput(still);
        }
        queued_ += passes;
    }
    // `key` down for one pass, then `passes` passes.
    void Press(int key, int passes)
    {
        QueueHeadlessInput({HeadlessInputEvent::Kind::KeyDown, key});
        for (int i = 0; i < 4; ++i) {
            QueueHeadlessInput({HeadlessInputEvent::Kind::MouseMove, 0, 600, 460});
        }
        queued_ += 1;
        QueueHeadlessInput({HeadlessInputEvent::Kind::KeyUp, key});
        for (int i = 0; i < 4; ++i) {
            QueueHeadlessInput({HeadlessInputEvent::Kind::MouseMove, 0, 600, 460});
        }
        queued_ += 1;
        Idle(passes);
    }
    void Steps(int key, int count)
    {
        for (int i = 0; i < count; ++i) {
            Press(key, kStepPasses);
        }
    }
    // From the start cell to the field's door: the hall, on its arrival cell.
    void WalkToTheHall()
    {
        Steps(kLeft, toolkit::kDemoStartX - toolkit::kDemoFieldDoorX - 1);
        Idle(kDoorPasses);
    }
    // Runs every queued pass and a few more.
    void Play()
    {
        ASSERT_EQ(RunGame({.endAfterPasses = queued_ + 5}), 0);
        ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().second << ": " << boxes_.shown.front().first;
    }
    static void ExpectHeroAt(int map, int x, int y)
    {
        EXPECT_EQ(GetGameSystem().mapNumber, map);
        EXPECT_EQ(GetHero().cellX, x);
        EXPECT_EQ(GetHero().cellY, y);
    }

    std::int64_t queued_ = 0;
};

TEST_F(DemoHallTest, TheFieldsDoorLeadsToTheHallAndItsDoorBack)
{
    Begin();
    WalkToTheHall();
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, toolkit::kDemoHallArrivalX, toolkit::kDemoHallArrivalY);
    const CurrentMap& hall = GetCurrentMap();
    EXPECT_EQ(hall.events.size(), 4u + toolkit::kDemoHallCrowdCount);
    EXPECT_EQ(GetMainInterpreter().currentBgmId, toolkit::kDemoHallTuneId) << "the hall's own tune";
    const MainInterpreter& main = GetMainInterpreter();
    EXPECT_EQ(main.targetR, toolkit::kDemoHallTone[0] * 255 / 100);
    EXPECT_EQ(main.targetB, toolkit::kDemoHallTone[2] * 255 / 100);
    EXPECT_EQ(main.toneRemaining <= 0, true) << "the tint is in";
    EXPECT_GE(Normal(toolkit::kDemoHallRoundVariable), 1) << "the show runs its rounds";
    PictureList& pictures = CurrentGameCycle().pictures;
    for (int n = toolkit::kDemoHallFirstPicture; n < toolkit::kDemoHallFirstPicture + toolkit::kDemoHallPictureCount; ++n) {
        EXPECT_NE(pictures.Find(n), nullptr) << "picture " << n;
    }

    // Back through the hall's door: the field again, without the hall's pictures and tint.
    Begin();
    WalkToTheHall();
    Steps(kLeft, toolkit::kDemoHallArrivalX - toolkit::kDemoHallDoorX - 1);
    Idle(kDoorPasses);
    Play();
    ExpectHeroAt(toolkit::kDemoStartMap, toolkit::kDemoFieldArrivalX, toolkit::kDemoFieldArrivalY);
    EXPECT_EQ(GetMainInterpreter().targetR, 0);
    EXPECT_EQ(GetMainInterpreter().targetB, 0);
    for (int n = toolkit::kDemoHallFirstPicture; n < toolkit::kDemoHallFirstPicture + toolkit::kDemoHallPictureCount; ++n) {
        const Picture* picture = CurrentGameCycle().pictures.Find(n);
        EXPECT_TRUE(picture == nullptr || picture->fileName.empty()) << "picture " << n;
    }
}

TEST_F(DemoHallTest, XAsksForTheNameNearTheSignAndNothingFarFromIt)
{
    // Far: the arrival cell is just out of the sign's reach.
    Begin();
    WalkToTheHall();
    Press(kConfirm, 10);
    Play();
    EXPECT_EQ(GetGameSystem().messageWindowOpen, 0);

    Begin();
    WalkToTheHall();
    Steps(kRight, 2);
    Press(kConfirm, 20);
    Play();
    EXPECT_EQ(GetHero().cellX, toolkit::kDemoHallArrivalX + 2);
    EXPECT_EQ(GetGameSystem().messageWindowOpen, 1) << "the sign's question";
}

TEST_F(DemoHallTest, TheSavePointSavesSlot1AndTheNextRunAndF12LoadIt)
{
    const std::filesystem::path slot = folder_.Path() / "Save" / "SaveData01.sav";
    Begin();
    WalkToTheHall();
    const int saveCell = toolkit::kDemoSavePointX - 4;
    Steps(kRight, saveCell - toolkit::kDemoHallArrivalX);
    Press(kConfirm, 30);
    Press(kDecide, 10);
    Press(kDecide, 10);
    Play();
    ASSERT_TRUE(std::filesystem::exists(slot));
    ExpectHeroAt(toolkit::kDemoHallMap, saveCell, toolkit::kDemoHallWalkRow);
    EXPECT_EQ(Normal(toolkit::kDemoSaveCountVariable), 1);
    const std::filesystem::file_time_type saved = std::filesystem::last_write_time(slot);

    // A new run loads the save: the hero stands in the hall where it was saved. Nothing saves on
    // its own any more.
    Begin();
    Idle(30);
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, saveCell, toolkit::kDemoHallWalkRow);
    EXPECT_EQ(Normal(toolkit::kDemoSaveCountVariable), 1);
    EXPECT_EQ(std::filesystem::last_write_time(slot), saved);

    // F12 back to the title in the field: the new cycle loads the save too.
    Begin();
    Steps(kRight, 3);
    Press(kF12, 60);
    Play();
    ExpectHeroAt(toolkit::kDemoHallMap, saveCell, toolkit::kDemoHallWalkRow);
}

}  // namespace
