// A map event that a script moves is where the move test looks for it at once, before the next
// map update: moved by the place-character command, by the first step of a forced route, and by
// a script writing its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/characters/current_map.h"
#include "engine/characters/map_event.h"
#include "engine/characters/passability.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

using namespace testing_support;

constexpr std::int32_t kWallChip = 5;  // its flag byte is a wall's
constexpr std::int32_t kEventId = 4;

// The reference of map event `id`'s property `property` (2: cell x, 3: cell y).
std::int32_t EventProperty(std::int32_t id, std::int32_t property)
{
    return 9100000 + id * 10 + property;
}

class MovedEventPassability : public testing::Test, protected FreshGameSession {
protected:
    void SetUp() override
    {
        GetVariableStore().Clear();
        CurrentMap& map = GetCurrentMap();
        map.mapData.header.width = 20;
        map.mapData.header.height = 15;
        ResizeMapTiles(map.mapData, true, 0, 0);
        map.flags.assign(64, 0);
        map.flags[kWallChip + 8] = 15;
        map.tags.assign(64, 0);
        GetGameSystem().mapNumber = 1;
        StartInterpreter(it, 0, false);
    }

    // The one map event: a solid figure showing the wall chip, standing on (x, y).
    static MapEvent& AddWallEvent(std::int32_t x, std::int32_t y)
    {
        CurrentMap& map = GetCurrentMap();
        MapEventRecord record(kEventId);
        record.x = x;
        record.y = y;
        record.pages[0].headNumber = kWallChip;
        record.pages[0].route.setting4 = 0x03;
        record.pages[0].commands.clear();
        ReplaceMapEvents(map, {ConstructMapEvent(map, 1, record)});
        return map.events[0];
    }

    EventInterpreter it;
};

TEST_F(MovedEventPassability, TheMoveTestSeesAnEventWhereAScriptMovedIt)
{
    struct Case {
        const char* way;
        std::int32_t startX, startY;
        std::vector<EventCommand> script;
    };
    EventCommand stepDown = Cmd({201, kEventId});
    MoveRoute down;
    down.setting5 = 0;
    down.commands = {RouteCommand{0, {}, {}}};
    stepDown.routes = {down};
    const std::int32_t setValue = 0x0C | (6 << 12);
    const Case cases[] = {
        {"the place-character command", 3, 3, {Cmd({130, kEventId, 8, 6})}},
        {"a forced route's first step", 8, 5, {stepDown}},
        {"a script writing its cell", 3, 3,
         {Cmd({121, EventProperty(kEventId, 2), 8, 0, setValue}),
          Cmd({121, EventProperty(kEventId, 3), 6, 0, setValue})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const MapEvent& wall = AddWallEvent(c.startX, c.startY);
        CurrentMap& map = GetCurrentMap();
        EXPECT_TRUE(IsMovePassable(map, 8, 5, 2, -1));
        EXPECT_FALSE(IsMovePassable(map, c.startX, c.startY - 1, 2, -1));
        LoadInterpreterCommands(it, ShareCommands(std::vector<EventCommand>(c.script)), -1, -1);
        RunInterpreter(it);
        ASSERT_EQ(wall.cellX, 8);
        ASSERT_EQ(wall.cellY, 6);
        // No map update ran: the wall now stands below (8, 5) and no longer where it stood.
        EXPECT_FALSE(IsMovePassable(map, 8, 5, 2, -1));
        EXPECT_TRUE(IsMovePassable(map, c.startX, c.startY - 1, 2, -1));
    }
}

}  // namespace
