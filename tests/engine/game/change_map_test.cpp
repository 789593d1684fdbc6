// The map change: entering the demo's field (its events, the hero on its cell with the view on
// it), what entering maps 56 and 91 clears, and that re-entering the current map clears nothing;
// the hero stand-in's update runs a forced route to its end.
#include <gtest/gtest.h>

#include <string>

#include "engine/characters/current_map.h"
#include "engine/characters/move_route.h"
#include "engine/data/game_database.h"
#include "engine/data/variable_store.h"
#include "engine/game/change_map.h"
#include "engine/game/database_start.h"
#include "engine/game/game_input.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "media/core/file_access.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

constexpr std::int32_t kSpareVariable = 2100009;

std::int32_t SelfVariable0(std::int32_t event)
{
    return 1000000 + 10 * event;
}

class ChangeMapTest : public testing::Test {
protected:
    ChangeMapTest() : inFolder_(folder_.Path())
    {
        ResetGameState();
        std::string error;
        toolkit::DemoGameOptions options;
        options.withoutPictures = true;  // the text picture would need the library's fonts
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), options, &error)) << error;
        LoadAllDatabases();
        // Maps 0 to 99 all read the demo's map file.
        DatabaseTypeData& maps = GetSystemDatabase().types[0];
        maps.records.resize(100, maps.records[0]);
    }
    ~ChangeMapTest() override
    {
        ResetFileAccessTable();
        ResetGameState();
    }

    void GoTo(std::int32_t map)
    {
        GameSystem& game = GetGameSystem();
        game.targetMap = map;
        game.targetX = 3;
        game.targetY = 4;
        ChangeMap(scene_);
        ASSERT_EQ(game.mapNumber, map);
        EXPECT_EQ(game.mapChangeRequested, 0);
    }

    TempFolder folder_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
    GameScene scene_;
};

TEST_F(ChangeMapTest, EnteringTheFieldMakesItsEventsAndPlacesTheHeroWithTheViewOnIt)
{
    GameSystem& game = GetGameSystem();
    game.targetMap = toolkit::kDemoStartMap;
    game.targetX = 30;
    game.targetY = 35;
    GetHero().velocityX = 300;
    ChangeMap(scene_);
    const CurrentMap& map = GetCurrentMap();
    EXPECT_EQ(game.mapNumber, toolkit::kDemoStartMap);
    EXPECT_EQ(map.events.size(), 5u);  // the walker, the greeter, the lamp, the greeting and the door
    EXPECT_EQ(map.events[toolkit::kDemoLampEvent].activePageIndex, 0) << "the map change's update chose the pages";
    const Hero& hero = GetHero();
    EXPECT_EQ(hero.cellX, 30);
    EXPECT_EQ(hero.cellY, 35);
    EXPECT_EQ(hero.preciseX, 30 * 1024);
    EXPECT_EQ(hero.preciseY, 35 * 1024 + 448) << "the hero's foot stands 448 units into its cell";
    EXPECT_EQ(hero.velocityX, 0);
    EXPECT_EQ(hero.velocityY, 0);
    // The view centred on the cell, held inside the field: x 30 x 1024 - 20480 stays, y 35 x 1024
    // - 15360 is held at the field's height x 1024 - 30720.
    EXPECT_EQ(map.scrollX, 30 * 1024 - 20480);
    EXPECT_EQ(map.scrollY, toolkit::kFieldHeight * 1024 - 30720);
    // The pixel collision refills its history at the new place on the hero's next update.
    EXPECT_EQ(map.enteredFlag, 1);
    EXPECT_TRUE(boxes_.shown.empty()) << (boxes_.shown.empty() ? "" : boxes_.shown.front().first);

    // Near the right edge the view stops at 60 x 1024 - 40960; near the top at 0.
    game.targetX = 57;
    game.targetY = 3;
    ChangeMap(scene_);
    EXPECT_EQ(map.scrollX, 60 * 1024 - 40960);
    EXPECT_EQ(map.scrollY, 0);
    EXPECT_EQ(GetHero().cellX, 57);
}

TEST_F(ChangeMapTest, TheHeroControlRunsAForcedRouteToItsEnd)
{
    GoTo(toolkit::kDemoStartMap);
    Hero& hero = GetHero();
    // Standing exactly on its cell, the hero is not moving, so its route runs.
    hero.preciseY = hero.cellY * 1024;
    MoveRoute faces;
    faces.setting5 = 0;
    faces.commands = {RouteCommand{9, {}, {}}, RouteCommand{11, {}, {}}};  // face left, face up
    StartMoveRoute(GetCurrentMap(), hero, faces);
    EXPECT_EQ(hero.direction, 4);
    EXPECT_EQ(hero.routeForced, 1);
    RunHeroControl();
    EXPECT_EQ(hero.direction, 8);
    RunHeroControl();
    EXPECT_EQ(hero.routeForced, 0);
}

TEST_F(ChangeMapTest, Map91ClearsItsEventsSelfVariablesAndEveryMapBut56TheSpareOne)
{
    VariableStore& variables = GetVariableStore();
    GoTo(91);
    for (std::int32_t e = 3; e <= 36; ++e) {
        variables.SetVariable(SelfVariable0(e), 5);
    }
    variables.SetVariable(kSpareVariable, 7);

    GoTo(91);  // the same map: nothing is cleared
    EXPECT_EQ(variables.GetVariable(kSpareVariable), 7);
    EXPECT_EQ(variables.GetVariable(SelfVariable0(4)), 5);

    GoTo(56);
    EXPECT_EQ(variables.GetVariable(kSpareVariable), 7);
    GoTo(91);
    EXPECT_EQ(variables.GetVariable(kSpareVariable), 0);
    EXPECT_EQ(variables.GetVariable(SelfVariable0(3)), 5);
    for (std::int32_t e = 4; e <= 35; ++e) {
        EXPECT_EQ(variables.GetVariable(SelfVariable0(e)), 0) << e;
    }
    EXPECT_EQ(variables.GetVariable(SelfVariable0(36)), 5);
    EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
