// The current map's save segment and the characters' segment in it: read back equal with and
// without entering the map, longer lists than the map has, names of any length that fit, and
// data cut at every offset or holding impossible counts (refused, nothing large allocated).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/characters/character_segment.h"
#include "engine/characters/current_map_segment.h"
#include "engine/game/database_start.h"
#include "tests/engine/characters/map_fixture.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

class MapSegmentTest : public MapFixture {
protected:
    MapSegmentTest() : inFolder_(folder_.Path())
    {
        std::string error;
        // The field with its walker, greeter and lamp.
        toolkit::DemoGameOptions options;
        options.withoutGreeting = true;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), options, &error)) << error;
        LoadAllDatabases();
        EnterMap(map, 1);
        // A played state: scrolled, events moved and changed, extra values.
        map.scrollX = 12345;
        map.scrollY = -77;
        map.extraValues = {4, -5, 6};
        MapEvent& walker = map.events[0];
        walker.cellX = 23;
        walker.savedWord = -9;
        walker.opacity = -3;
        walker.pageByte3 = 65535;
        walker.direction = 8;
        walker.routeIndex = 3;
        walker.routeForced = 1;
        walker.keptRoute.commands = {RouteCommand{47, {30}, "x"}};
        walker.keptRouteIndex = 1;
        walker.savedList = {1, 2, 3};
        walker.chipName = std::string(40000, 'c');  // longer than a signed 16-bit length
        map.events[1].erased = 1;
        map.events[2].graphicNumber = 6;
        map.events[2].haltedByEvent = 1;
        map.chipGraphic = std::string(300, 'g');  // longer than the game's own names
    }

    std::vector<std::uint8_t> Save(const CurrentMap& from)
    {
        SaveBuffer buffer;
        buffer.BeginWrite();
        EXPECT_TRUE(SaveCurrentMap(from, buffer));
        EXPECT_FALSE(buffer.Overflow());
        return buffer.Written();
    }

    // Loads `bytes` into a fresh current map that shares this test's words and objects.
    bool LoadInto(CurrentMap& into, const std::vector<std::uint8_t>& bytes, bool reenter)
    {
        SaveBuffer buffer;
        buffer.BeginRead(bytes);
        const bool loaded = LoadCurrentMap(into, buffer, reenter);
        EXPECT_EQ(loaded, !buffer.Overflow());
        return loaded;
    }

    static void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
    }

    TempFolder folder_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
};

TEST_F(MapSegmentTest, ASavedMapReadsBackEqualWithAndWithoutEnteringIt)
{
    const std::vector<std::uint8_t> saved = Save(map);
    for (bool reenter : {true, false}) {
        CurrentMap loaded(Links());
        ASSERT_TRUE(LoadInto(loaded, saved, reenter)) << reenter;
        EXPECT_EQ(Save(loaded), saved) << reenter;
        EXPECT_EQ(MapNumber(loaded), 1);
        EXPECT_EQ(loaded.scrollX, 12345);
        EXPECT_EQ(loaded.scrollY, -77);
        EXPECT_EQ(loaded.chipGraphic, map.chipGraphic);
        EXPECT_EQ(loaded.flags, map.flags);
        EXPECT_EQ(loaded.extraValues, map.extraValues);
        ASSERT_EQ(loaded.events.size(), 4u);  // the walker, the greeter, the lamp and the door
        const MapEvent& walker = loaded.events[0];
        EXPECT_EQ(walker.chipName, map.events[0].chipName);
        EXPECT_EQ(walker.opacity, -3);
        EXPECT_EQ(walker.pageByte3, 65535);
        EXPECT_EQ(walker.keptRoute, map.events[0].keptRoute);
        EXPECT_EQ(walker.savedList, map.events[0].savedList);
        // Positions are not saved: each event stands on its cell.
        EXPECT_EQ(walker.preciseX, 23 * 1024);
        EXPECT_EQ(walker.preciseY, 35 * 1024);
        EXPECT_EQ(loaded.events[1].erased, 1);
        EXPECT_EQ(loaded.events[2].haltedByEvent, 1);
        // The chip index follows the loaded events: the lamp shows chip 6 at its cell.
        EXPECT_EQ(loaded.events[2].graphicNumber, 6);
    }
}

TEST_F(MapSegmentTest, MoreStoredEventsThanTheMapHasEnlargeTheList)
{
    std::vector<MapEvent> events = map.events;
    events.push_back(events[0]);
    events.back().id = 40;
    events.back().cellX = 3;
    ReplaceMapEvents(map, events);
    const std::vector<std::uint8_t> saved = Save(map);
    CurrentMap loaded(Links());
    ASSERT_TRUE(LoadInto(loaded, saved, true));
    ASSERT_EQ(loaded.events.size(), 5u);
    EXPECT_EQ(loaded.events[4].id, 40);
    EXPECT_EQ(loaded.events[4].cellX, 3);
    EXPECT_EQ(FindEventIdAtCell(loaded, 3, 35), 40);
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(MapSegmentTest, DataCutAtEveryOffsetIsRefused)
{
    map.events[0].chipName = "CharaChip\\Walker.bmp";
    const std::vector<std::uint8_t> saved = Save(map);
    for (bool reenter : {false, true}) {
        for (std::size_t length = 0; length < saved.size(); length += reenter ? 7 : 1) {
            CurrentMap loaded(Links());
            const std::vector<std::uint8_t> cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(LoadInto(loaded, cut, reenter)) << "cut at " << length;
        }
    }
}

TEST_F(MapSegmentTest, ImpossibleCountsAreRefusedBeforeAnythingIsSizedAndUnknownMapsAreNotEntered)
{
    const std::vector<std::uint8_t> saved = Save(map);
    // Offsets of the counts: after the number, the scroll and the eight names come the flag
    // count; the event count follows the flags; the extra-value count ends the segment.
    std::size_t at = 12;
    for (int name = 0; name < 8; ++name) {
        std::uint32_t length = 0;
        std::memcpy(&length, saved.data() + at, 4);
        at += 4 + length;
    }
    const std::size_t flagCount = at;
    const std::size_t eventCount = flagCount + 4 + map.flags.size();
    const std::size_t extraCount = saved.size() - 4 - 4 * map.extraValues.size();
    for (std::size_t count : {flagCount, eventCount, extraCount}) {
        for (std::int32_t value : {-1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)}) {
            std::vector<std::uint8_t> bad = saved;
            PutI32(bad, count, value);
            CurrentMap loaded(Links());
            EXPECT_FALSE(LoadInto(loaded, bad, false)) << count << " holding " << value;
            EXPECT_LT(loaded.flags.size(), 1000u);
            EXPECT_LT(loaded.events.size(), 10u);
            EXPECT_LT(loaded.extraValues.size(), 10u);
        }
    }
    // A map number below -1, or one the system database has no row for, is not entered; kept
    // without entering (a save slot's values) it is only a number and reads back as it was.
    for (std::int32_t number : {-2, -5, 3, 0x7FFFFFFF}) {
        std::vector<std::uint8_t> unknown = saved;
        PutI32(unknown, 0, number);
        CurrentMap loaded(Links());
        EnterMap(loaded, 0);
        EXPECT_FALSE(LoadInto(loaded, unknown, true)) << number;
        EXPECT_EQ(MapNumber(loaded), 0);
        EXPECT_EQ(loaded.scrollX, 0);
        CurrentMap kept(Links());
        ASSERT_TRUE(LoadInto(kept, unknown, false)) << number;
        EXPECT_EQ(MapNumber(kept), number);
        EXPECT_EQ(Save(kept), unknown) << number;
    }
}

// A new game a save slot's rewrite wrote has no map yet (-1): it reads back as no map, nothing
// is entered, and the next frame enters the start map.
TEST_F(MapSegmentTest, AGameWithNoMapYetLoadsAsNoMap)
{
    std::vector<std::uint8_t> saved;
    {
        ScriptWords words;
        MapWords mapWords;
        MapLinks links = Links();
        CurrentMap none(MapLinks{words, mapWords, links.mainInterpreter, links.variables, links.systemDatabase,
                                 links.commonEvents, links.commonEventScripts, links.collision, links.settings, {}});
        none.scrollX = 64;
        saved = Save(none);
    }
    for (bool reenter : {true, false}) {
        CurrentMap loaded(Links());
        EnterMap(loaded, 0);
        ASSERT_TRUE(LoadInto(loaded, saved, reenter)) << reenter;
        EXPECT_EQ(MapNumber(loaded), -1) << reenter;
        EXPECT_EQ(loaded.scrollX, 64) << reenter;
        EXPECT_EQ(Save(loaded), saved) << reenter;
    }
}

TEST_F(MapSegmentTest, ACharacterWithANameTooLongForItsLengthIsNotSaved)
{
    MapCharacter character;
    character.chipName = std::string(65535, 'n');
    SaveBuffer buffer;
    buffer.BeginWrite();
    EXPECT_FALSE(SaveCharacter(character, buffer));
    EXPECT_TRUE(buffer.Overflow());
    character.chipName.pop_back();
    buffer.BeginWrite();
    EXPECT_TRUE(SaveCharacter(character, buffer));
    MapCharacter loaded;
    SaveBuffer reader;
    reader.BeginRead(buffer.Written());
    ASSERT_TRUE(LoadCharacter(loaded, reader));
    EXPECT_EQ(loaded.chipName, character.chipName);
}

}  // namespace
