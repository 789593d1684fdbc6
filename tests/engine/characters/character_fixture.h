// A current map for the character tests: a fresh game session, a map of empty cells of any
// size with walls where a test puts them, map events made from small records, the hero
// standing on a cell, and the frames run through the map's own update.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/characters/animation_intervals.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/map_character.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/event_script.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/random_next.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "tests/engine/support/game_state_reset.h"

namespace testing_support {

// The plain chip whose flag makes a wall, and its chip index.
inline constexpr std::int32_t kWallTile = 1;
inline constexpr std::int32_t kWallChip = kWallTile + 8;

// Behaviour bits of a solid page (the default page passes through).
inline constexpr std::uint8_t kSolidPageBits = 0x03;

// A move-route command: its code and arguments.
inline RouteCommand RouteCmd(std::uint8_t code, std::vector<std::int32_t> args = {})
{
    RouteCommand command;
    command.code = code;
    command.args = std::move(args);
    return command;
}

// An event record with one page: its sprite ("" none), behaviour bits and trigger.
inline MapEventRecord EventRecord(std::int32_t id, std::int32_t x, std::int32_t y, std::string graphic = "",
                                  std::uint8_t behaviour = kSolidPageBits, std::uint8_t trigger = 0)
{
    MapEventRecord record(id);
    record.x = x;
    record.y = y;
    EventPage& page = record.pages[0];
    page.graphicName = std::move(graphic);
    page.route.setting4 = behaviour;
    page.conditions.triggerKind = trigger;
    page.commands.clear();
    return record;
}

class CharacterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGameState();
        GetVariableStore().Clear();
        MakeMap(20, 15);
    }
    void TearDown() override
    {
        map_.reset();
        ResetGameState();
    }

    // A map of width x height empty cells, no events; the hero at (0, 0) of a fresh character.
    void MakeMap(std::int32_t width, std::int32_t height, MapSettings settings = MapSettings{})
    {
        map_.reset();
        MapLinks links{GetGameSystem(), mapWords, GetMainInterpreter(), GetVariableStore(), systemDatabase,
                       commonEvents,   commonEventScripts, collision, settings, {}};
        links.hero = &hero;
        links.animationIntervals = &intervals;
        map_ = std::make_unique<CurrentMap>(std::move(links));
        CurrentMap& m = *map_;
        m.mapData.header.width = width;
        m.mapData.header.height = height;
        ResizeMapTiles(m.mapData, true, 0, 0);
        m.flags.assign(64, 0);
        m.tags.assign(64, 0);
        m.links.words.mapNumber = 1;
        ReplaceMapEvents(m, {});
        ConstructMapCharacter(hero, settings);
        hero.isPlayer = 1;
    }

    CurrentMap& map() { return *map_; }

    void Wall(std::int32_t x, std::int32_t y)
    {
        map().mapData.tiles[0][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = kWallTile;
        map().flags[kWallChip] = 15;
    }

    // Makes the map's events from `records` (in list order) and returns the list.
    std::vector<MapEvent>& SetEvents(const std::vector<MapEventRecord>& records)
    {
        std::vector<MapEvent> events;
        for (const MapEventRecord& record : records) {
            events.push_back(ConstructMapEvent(map(), 1, record));
        }
        ReplaceMapEvents(map(), std::move(events));
        return map().events;
    }
    MapEvent& Event(std::size_t index) { return map().events[index]; }

    // A free-standing character on (x, y) with the map's settings.
    MapCharacter Character(std::int32_t x, std::int32_t y)
    {
        MapCharacter character;
        ConstructMapCharacter(character, map().links.settings);
        PlaceCharacterAtCell(map(), character, x, y);
        return character;
    }

    void PlaceHeroAt(std::int32_t x, std::int32_t y) { PlaceCharacterAtCell(map(), hero, x, y); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            UpdateMap(map());
        }
    }

    static std::int32_t Var(std::int32_t n) { return GetVariableStore().GetVariable(2000000 + n); }
    static void SetVar(std::int32_t n, std::int32_t value) { GetVariableStore().SetVariable(2000000 + n, value); }

    // The generator's next value after state `s`, as RandomNext steps it.
    static std::uint32_t NextRandomAfter(std::uint32_t s) { return (s * 1103515245u + 94123u) >> 4; }

    MapWords mapWords;
    CollisionMemory collision;
    AnimationIntervals intervals;
    Hero hero;
    GameDatabase systemDatabase;
    CommonEventList commonEvents;
    CommonEventScripts commonEventScripts;
    std::unique_ptr<CurrentMap> map_;
};

}  // namespace testing_support
