// Entering a map from its files (the demo's field), the tile set a map names, the loop item,
// the refresh that map 0 never gets, the per-frame update with its runners, and scripts that
// enter a map or drop their own interpreter while they run (clean under the address sanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/characters/map_scroll.h"
#include "engine/characters/passability.h"
#include "engine/game/database_start.h"
#include "engine/map/map_file.h"
#include "tests/engine/characters/map_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"
#include "tools/lib/map_file_maker.h"

namespace {

using namespace testing_support;

class DemoMapTest : public MapFixture {
protected:
    DemoMapTest() : inFolder_(folder_.Path())
    {
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
        LoadAllDatabases();
        map.links.reportDataFile = [this](const DataFileResult& result) { reports_.push_back(result); };
    }

    std::int32_t Var(std::int32_t n) { return GetVariableStore().GetVariable(2000000 + n); }
    DatabaseRecord& MapRow(std::int32_t mapNumber)
    {
        return GetSystemDatabase().types[0].records[static_cast<std::size_t>(mapNumber)];
    }

    TempFolder folder_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
    std::vector<DataFileResult> reports_;
};

TEST_F(DemoMapTest, EnteringTheFieldReadsItsFilesAndMakesItsEventsAndRunners)
{
    map.scrollX = 777;
    host.words.pageRefresh = 1;
    const MapEntryResult result = EnterMap(map, toolkit::kDemoStartMap);
    EXPECT_TRUE(result.map.IsRead());
    EXPECT_TRUE(result.tileset.IsRead());
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].kind, DataFileKind::kMap);
    EXPECT_EQ(reports_[1].kind, DataFileKind::kTileset);

    EXPECT_EQ(MapNumber(map), 1);
    EXPECT_EQ(host.words.mapNumber, 1);
    EXPECT_EQ(host.words.pageRefresh, 0);
    EXPECT_EQ(GetMapWidth(map), toolkit::kFieldWidth);
    EXPECT_EQ(GetMapHeight(map), toolkit::kFieldHeight);
    EXPECT_EQ(map.scrollX, 0);
    EXPECT_EQ(map.chipGraphic, "MapChip\\Field.bmp");
    EXPECT_EQ(map.autotileGraphics[0], "MapChip\\Pond.bmp");
    EXPECT_EQ(map.flags[8 + toolkit::kFieldWallChip], 0x0F);
    EXPECT_EQ(map.flags[8 + toolkit::kFieldTreeTopChip], 0x10);
    EXPECT_EQ(map.loopX, 0);
    EXPECT_EQ(map.loopY, 0);

    ASSERT_EQ(map.events.size(), 5u);
    const struct {
        std::int32_t id, x, y;
    } events[] = {{toolkit::kDemoWalkerEvent, 20, 35},
                  {toolkit::kDemoGreeterEvent, toolkit::kDemoStartX, toolkit::kDemoStartY},
                  {toolkit::kDemoLampEvent, 30, 35},
                  {toolkit::kDemoGreetingEvent, toolkit::kDemoStartX, toolkit::kDemoStartY},
                  {toolkit::kDemoFieldDoorEvent, toolkit::kDemoFieldDoorX, toolkit::kDemoFieldDoorY}};
    for (std::size_t i = 0; i < 5; ++i) {
        const MapEvent& event = map.events[i];
        EXPECT_EQ(event.id, events[i].id);
        EXPECT_EQ(event.mapNumber, 1);
        EXPECT_EQ(event.cellX, events[i].x);
        EXPECT_EQ(event.cellY, events[i].y);
        EXPECT_EQ(event.preciseX, events[i].x * 1024);
        EXPECT_EQ(event.preciseY, events[i].y * 1024);
        EXPECT_EQ(event.passThrough, 1);
        EXPECT_EQ(event.activePageIndex, 0);
        EXPECT_EQ(event.countdown, -1);
        // The record's pages handed their commands to the event's shared page scripts.
        MapEventRecord expected = map.mapData.events[i];
        ASSERT_EQ(event.pageScripts.size(), expected.pages.size());
        for (std::size_t p = 0; p < expected.pages.size(); ++p) {
            EXPECT_EQ(*event.pageScripts[p], expected.pages[p].commands);
            expected.pages[p].commands.clear();
        }
        EXPECT_EQ(event.record, expected);
    }
    EXPECT_EQ(FindEventIdAtCell(map, 30, 35), toolkit::kDemoLampEvent);
    EXPECT_EQ(FindEventIdAtCell(map, 31, 35), -1);
    EXPECT_EQ(FindMapEventById(map, toolkit::kDemoGreeterEvent), &map.events[1]);
    EXPECT_EQ(FindMapEventById(map, 9), nullptr);

    // Common events 0 (always), 1 (while variable 2 is 1) and the input events 3 and 4 (always)
    // get runners; 2 (called) does not.
    ASSERT_EQ(map.runners.size(), 4u);
    EXPECT_EQ(map.runners[2].commonId, 3);
    EXPECT_EQ(map.runners[3].commonId, 4);
    EXPECT_EQ(map.runners[0].commonId, 0);
    EXPECT_TRUE(map.runners[0].interpreter.HasInterpreter());
    EXPECT_EQ(map.runners[1].commonId, 1);
    EXPECT_FALSE(map.runners[1].interpreter.HasInterpreter());
}

TEST_F(DemoMapTest, TheFrameCounterCountsUpdatesAndTheSecondRunnerFollowsVariable2)
{
    EnterMap(map, toolkit::kDemoStartMap);
    int updatesWithVariable2 = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        updatesWithVariable2 += Var(2) == 1 ? 1 : 0;
        UpdateMap(map);
        EXPECT_EQ(Var(0), frame);
        EXPECT_EQ(map.frameCounter, frame % 120);
    }
    EXPECT_EQ(Var(2), (300 / 120) % 2);
    // The runner is refreshed a frame after variable 2 changes.
    EXPECT_NEAR(Var(4), updatesWithVariable2, 1);
    EXPECT_EQ(Var(4), 120);
}

TEST_F(DemoMapTest, TheLoopItemSetsTheLoopFlags)
{
    const struct {
        std::int32_t item;
        std::uint8_t x, y;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        MapRow(1).numbers[2] = c.item;
        EnterMap(map, 1);
        EXPECT_EQ(map.loopX, c.x) << c.item;
        EXPECT_EQ(map.loopY, c.y) << c.item;
    }
}

TEST_F(DemoMapTest, ATileSetNumberOutsideTheListGivesAnEmptyTileSet)
{
    MapData bad = toolkit::SampleMapData();
    bad.header.tilesetNumber = 7;
    ASSERT_TRUE(WriteMapFile(bad, "MapData\\Bad.mps"));
    MapRow(1).strings[0] = "MapData\\Bad.mps";
    const MapEntryResult result = EnterMap(map, 1);
    EXPECT_TRUE(result.map.IsRead());
    EXPECT_TRUE(map.flags.empty());
    EXPECT_TRUE(map.tags.empty());
    EXPECT_TRUE(map.chipGraphic.empty());
    // Every chip now reads flag 0 and tag 0: nothing indexes past a list.
    for (std::int32_t x = -1; x <= GetMapWidth(map); ++x) {
        for (std::int32_t y = -1; y <= GetMapHeight(map); ++y) {
            EXPECT_EQ(GetTileTagAt(map, x, y), 0);
            IsMovePassable(map, x, y, 2, -1);
        }
    }
}

TEST_F(DemoMapTest, Map0IsNeverRefreshedButItsFlagIsCleared)
{
    EnterMap(map, 0);
    ASSERT_EQ(map.runners.size(), 4u);
    GetVariableStore().SetVariable(2000002, 1);
    host.words.pageRefresh = 1;
    RefreshEventPages(map);
    EXPECT_EQ(host.words.pageRefresh, 0);
    EXPECT_FALSE(map.runners[1].interpreter.HasInterpreter());
    EnterMap(map, 1);
    GetVariableStore().SetVariable(2000002, 1);
    RefreshEventPages(map);
    EXPECT_TRUE(map.runners[1].interpreter.HasInterpreter());
}

TEST_F(DemoMapTest, AResetLeavesNoMap)
{
    EnterMap(map, 1);
    StartMapShake(map, 1, 3, 2, 10);
    UpdateMap(map);
    map.extraValues = {1, 2};
    ResetCurrentMap(map);
    EXPECT_EQ(MapNumber(map), -1);
    EXPECT_FALSE(HasCurrentMap(map));
    EXPECT_TRUE(map.events.empty());
    EXPECT_TRUE(map.runners.empty());
    EXPECT_TRUE(map.extraValues.empty());
    EXPECT_EQ(map.frameCounter, 0);
    EXPECT_EQ(map.shakeX.phase, 0);
    EXPECT_EQ(map.shakeX.frames, 0);
    EXPECT_EQ(map.shakeOffsetX, 0);
}

// A host through which a running script reaches back into the map: with the scroll wait set,
// the next interpreter pass asks it whether the map scrolls.
class ReachingHost : public FakeScriptHost {
public:
    explicit ReachingHost(ScriptWords& shared) : shared_(shared) {}
    ScriptWords& Words() override { return shared_; }
    bool IsMapScrolling() override
    {
        if (reach) {
            reach();
        }
        return false;
    }
    std::function<void()> reach;

private:
    ScriptWords& shared_;
};

TEST_F(DemoMapTest, ARunnerThatEntersAMapMidRunEndsTheWalkAndRunsOnInTheOldList)
{
    EnterMap(map, 1);
    GetVariableStore().SetVariable(2000002, 1);  // both runners live
    RefreshEventPages(map);
    ASSERT_TRUE(map.runners[1].interpreter.HasInterpreter());
    ReachingHost reaching(host.words);
    int entries = 0;
    reaching.reach = [&] {
        ++entries;
        EnterMap(map, 1);  // what a load applied by the runner's own script does
    };
    host.words.scrollWait = 1;
    UpdateMap(map);
    EXPECT_EQ(entries, 1);
    // The frame counter ran on in the list it stood in; the walk ended there, so neither the
    // old second runner nor the new one ran.
    EXPECT_EQ(Var(0), 1);
    EXPECT_EQ(Var(4), 0);
    EXPECT_TRUE(map.retiredEvents.empty());
    EXPECT_TRUE(map.retiredRunners.empty());
    ASSERT_EQ(map.runners.size(), 4u);
    EXPECT_TRUE(map.runners[0].interpreter.HasInterpreter());
    EXPECT_FALSE(IsInterpreterBusy(map.runners[0].interpreter.Interpreter()));
    // The next frame runs the new list.
    UpdateMap(map);
    EXPECT_EQ(Var(0), 2);
}

TEST_F(DemoMapTest, AnInterpreterDroppedByItsOwnScriptLivesUntilItsRunReturns)
{
    EnterMap(map, 1);
    ReachingHost reaching(host.words);
    MapEvent& event = map.events[0];
    LoadInterpreterCommands(event.interpreter.Ensure(), ShareCommands({Add(3), Add(3), EventCommand{}}), 0, -1);
    int drops = 0;
    reaching.reach = [&] {
        ++drops;
        event.interpreter.Drop();  // what erasing its own event, or a new page, does
        event.interpreter.Ensure();
        event.interpreter.Drop();
    };
    host.words.scrollWait = 1;
    event.interpreter.Run();
    EXPECT_FALSE(event.interpreter.HasInterpreter());
    EXPECT_FALSE(event.interpreter.Running());
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(Var(3), 2);  // the script ran on to its end after the drop
    event.interpreter.Run();  // nothing left to run
    EXPECT_EQ(Var(3), 2);
}

}  // namespace
