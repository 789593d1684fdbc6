// A current map over the test session's objects with a fake script host, and small helpers that
// lay out a map in memory: its size, tiles, chip flags and tags, and map events that show chips.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/characters/current_map.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "tests/engine/support/fake_script_host.h"
#include "tests/engine/support/game_state_reset.h"

namespace testing_support {

// The session starts first (FreshGameSession): the map's links point into its objects.
class MapFixture : public testing::Test, protected FreshGameSession {
protected:
    MapFixture() { GetVariableStore().Clear(); }

    MapLinks Links()
    {
        return MapLinks{host.words,          mapWords,           GetMainInterpreter(), GetVariableStore(),
                        GetSystemDatabase(), GlobalCommonEvents(), LoadedData().commonEventScripts, collision,          MapSettings{}, {}};
    }

    // A current map (number 1) of w x h empty cells, no events, 64 chips with flag and tag 0.
    void MakeMap(std::int32_t width, std::int32_t height)
    {
        map.mapData.header.width = width;
        map.mapData.header.height = height;
        ResizeMapTiles(map.mapData, true, 0, 0);
        host.words.mapNumber = 1;
        map.flags.assign(64, 0);
        map.tags.assign(64, 0);
        ReplaceMapEvents(map, {});
    }
    void SetTile(int layer, std::int32_t x, std::int32_t y, std::int32_t tile)
    {
        map.mapData.tiles[static_cast<std::size_t>(layer)][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
            tile;
    }
    // Plain chip n (tile number n) has chip index n + 8.
    void SetPlainChipFlag(std::int32_t chip, std::uint8_t flag) { map.flags[static_cast<std::size_t>(chip + 8)] = flag; }
    void SetPlainChipTag(std::int32_t chip, std::uint8_t tag) { map.tags[static_cast<std::size_t>(chip + 8)] = tag; }

    // Appends a map event standing at (x, y) that shows plain chip `chip` (-1: none).
    MapEvent& AddEvent(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t chip, bool passThrough = false)
    {
        MapEvent event;
        event.id = id;
        event.cellX = x;
        event.cellY = y;
        event.graphicNumber = chip;
        event.passThrough = passThrough ? 1 : 0;
        std::vector<MapEvent> events = map.events;
        events.push_back(event);
        ReplaceMapEvents(map, std::move(events));
        return map.events.back();
    }

    FakeScriptHost host;
    MapWords mapWords;
    CollisionMemory collision;
    CurrentMap map{Links()};
};

}  // namespace testing_support
