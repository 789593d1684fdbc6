/*
 * Checks the defaults of new map records, growing tiles in place and clearing them, inserting an
 * empty command into a page, and zero reads for missing arguments. It also covers the map-event
 * editing calls that add, delete, duplicate and paste events while keeping the event-id table and
 * the event count in step.
 */
#include "engine/map/map_data.h"

#include <gtest/gtest.h>

#include "engine/characters/map_event_editing.h"

namespace {



TEST(MapData, NewRecordsHoldTheirDefaults)
{
    MapData data;
    // The default name is a fixed byte string, compared byte for byte.
    EXPECT_EQ(data.header.name, "\x82\xc8\x82\xb5");
    EXPECT_EQ(data.header.width, 20);
    EXPECT_EQ(data.header.height, 15);
    // Tiles are indexed [layer][x][y]: each layer holds 20 columns of 15 cells.
    for (const TileLayer& layer : data.tiles) {
        ASSERT_EQ(layer.size(), 20u);
        for (const auto& column : layer) {
            ASSERT_EQ(column.size(), 15u);
            for (std::int32_t tile : column) {
                EXPECT_EQ(tile, kEmptyTile);
            }
        }
    }
    // A new page counts 0 commands yet holds one command with arguments {0}, so that command's
    // code reads 0.
    EventPage page;
    EXPECT_EQ(page.commandCount, 0);
    ASSERT_EQ(page.commands.size(), 1u);
    EXPECT_EQ(page.commands[0].args, std::vector<std::int32_t>{0});
    EXPECT_EQ(page.optionBytes, std::vector<std::uint8_t>{0});
    MapEventRecord record(7);
    EXPECT_EQ(record.id, 7);
    EXPECT_EQ(record.pages.size(), 1u);
    // A new route has step animation, walk animation and pass-through set, and direction fixing
    // and Flag7 clear.
    MoveRoute route;
    EXPECT_TRUE(TestRouteOptionBit(route, RouteOption::StepAnim));
    EXPECT_TRUE(TestRouteOptionBit(route, RouteOption::WalkAnim));
    EXPECT_FALSE(TestRouteOptionBit(route, RouteOption::DirectionFixed));
    EXPECT_TRUE(TestRouteOptionBit(route, RouteOption::PassThrough));
    EXPECT_FALSE(TestRouteOptionBit(route, RouteOption::Flag7));
}

TEST(MapData, ResizeInPlaceKeepsTheOldCells)
{
    MapData data;
    for (auto& layer : data.tiles) {
        for (auto& column : layer) {
            for (std::int32_t& tile : column) {
                tile = 5;
            }
        }
    }
    // The header is enlarged first. ResizeMapTiles is then given the old size of 20 x 15 and grows
    // every layer to the header's 30 x 20.
    data.header.width = 30;
    data.header.height = 20;
    ASSERT_TRUE(ResizeMapTiles(data, false, 20, 15));
    for (const TileLayer& layer : data.tiles) {
        ASSERT_EQ(layer.size(), 30u);
        for (std::size_t x = 0; x < 30; ++x) {
            ASSERT_EQ(layer[x].size(), 20u);
            for (std::size_t y = 0; y < 20; ++y) {
                // Cells inside the old 20 x 15 keep their 5. The rest are empty, for example (25,
                // 3) and (3, 17).
                EXPECT_EQ(layer[x][y], x < 20 && y < 15 ? 5 : kEmptyTile) << x << "," << y;
            }
        }
    }
    // ClearMapData sets the cells back to empty, here one that held 5.
    ClearMapData(data);
    EXPECT_EQ(data.tiles[2][3][4], kEmptyTile);
}

TEST(MapData, InsertEmptyPageCommandStaysInsideTheList)
{
    EventPage page;
    page.commands.assign(4, EventCommand{{101}, 0, {}, {}});
    page.commandCount = 3;
    // With four commands and a count of 3, position 50 is held to the count. The empty command
    // lands at index 3 and pushes the old one back, and the count stays 3.
    ASSERT_TRUE(InsertEmptyPageCommand(page, 50));
    ASSERT_EQ(page.commands.size(), 5u);
    EXPECT_EQ(CommandCode(page.commands[3]), 0);
    EXPECT_EQ(page.commandCount, 3);

    // A count that claims more commands than the list holds, or a negative position.
    page.commandCount = 1000;
    // When the count exceeds the list, a far position lands at the list's end and a negative one
    // at its front. The list grows by one each time, from 5 to 7.
    InsertEmptyPageCommand(page, 900);
    EXPECT_EQ(CommandCode(page.commands.back()), 0);
    InsertEmptyPageCommand(page, -4);
    EXPECT_EQ(CommandCode(page.commands.front()), 0);
    EXPECT_EQ(page.commands.size(), 7u);
}

TEST(MapData, MissingArgumentsReadAsZero)
{
    RouteCommand route{12, {7}, ""};
    // Arguments past the stored ones read 0, and a command with no arguments has code 0.
    EXPECT_EQ(RouteArg(route, 0), 7);
    EXPECT_EQ(RouteArg(route, 1), 0);
    EventCommand empty;
    empty.args.clear();
    EXPECT_EQ(CommandCode(empty), 0);
}

TEST(MapEventEditing, AddDeleteDuplicatePaste)
{
    MapData data;
    // AddMapEventAt returns 1 when it adds an event, 2 for a cell already taken (leaving the map
    // unchanged) and 0 for a cell off the 20 x 15 map. New events take the lowest free id, so the
    // second one here gets id 1.
    EXPECT_EQ(AddMapEventAt(data, 3, 4), 1);
    EXPECT_EQ(AddMapEventAt(data, 5, 6), 1);
    EXPECT_EQ(data.header.eventCount, 2);
    EXPECT_EQ(data.events[1].id, 1);
    EXPECT_EQ(data.eventIdInUse[1], 1);

    const MapData before = data;
    EXPECT_EQ(AddMapEventAt(data, 3, 4), 2);
    EXPECT_EQ(data, before);
    EXPECT_EQ(AddMapEventAt(data, 20, 0), 0);
    EXPECT_EQ(AddMapEventAt(data, 0, 15), 0);
    EXPECT_EQ(AddMapEventAt(data, -1, 0), 0);

    // DeleteMapEvent works by id and fails for an id no longer present. It clears the id's mark
    // and lowers the count.
    ASSERT_TRUE(DeleteMapEvent(data, 0));
    EXPECT_FALSE(DeleteMapEvent(data, 0));
    EXPECT_EQ(data.eventIdInUse[0], 0);
    EXPECT_EQ(data.header.eventCount, 1);

    data.events[0].name = "copy me";
    // DuplicateMapEvent copies the event with id 1, named earlier through events[0]. An unknown id
    // adds nothing.
    EXPECT_EQ(DuplicateMapEvent(data, 1), 0);  // the lowest free id is 0 again
    EXPECT_EQ(data.events.back().name, "copy me");
    EXPECT_EQ(DuplicateMapEvent(data, 99), 0);
    EXPECT_EQ(data.events.size(), 2u);

    // Pasting a copy at (9, 9) gives it the lowest free id, 2, and raises the count to 3.
    EXPECT_EQ(PasteMapEvent(data, data.events[0], 9, 9), 2);
    EXPECT_EQ(data.events.back().x, 9);
    EXPECT_EQ(data.header.eventCount, 3);
    // FindMapEventIndex maps an id to its index in the list, or to -1.
    EXPECT_EQ(FindMapEventIndex(data, 2), 2);
    EXPECT_EQ(FindMapEventIndex(data, 5), -1);
}

TEST(MapEventEditing, FullMapRefusesNewIds)
{
    MapData data;
    // With every id marked, adding and pasting both return 0 and leave the map without events.
    data.eventIdInUse.fill(1);
    EXPECT_EQ(AddMapEventAt(data, 1, 1), 0);
    EXPECT_EQ(PasteMapEvent(data, MapEventRecord(3), 1, 1), 0);
    EXPECT_TRUE(data.events.empty());
    EXPECT_EQ(data.header.eventCount, 0);
}

TEST(MapData, OutOfRangeIdsAreNotMarked)
{
    MapData data;
    // Ids -1 and 1024 are ignored; only 1023, the table's last index, is marked.
    MarkEventIdInUse(data, -1, true);
    MarkEventIdInUse(data, 1024, true);
    MarkEventIdInUse(data, 1023, true);
    int marked = 0;
    for (std::uint8_t inUse : data.eventIdInUse) {
        marked += inUse;
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(data.eventIdInUse[1023], 1);
}

}  // namespace
