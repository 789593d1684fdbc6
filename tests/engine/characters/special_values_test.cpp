// The special values of characters and map cells: every character item on the hero and on a
// map event, with and without a map; the tag and the event at a cell in map cells and in half
// cells, no event giving -1.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/characters/character_screen.h"
#include "engine/characters/passability.h"
#include "engine/characters/special_values.h"
#include "tests/engine/characters/character_fixture.h"

namespace {

using testing_support::CharacterTest;
using testing_support::EventRecord;

class SpecialValues : public CharacterTest {};

// Items 0 to 9 follow one table for the hero and a map event alike, while items 10 and -1 fall
// outside it and give 0. With no map, items 6 and 9, which need the map, give 0, but item 2 still
// reads cellX from the character.
TEST_F(SpecialValues, CharacterItems)
{
    MakeMap(40, 30);
    map().tags.assign(64, 0);
    // With the rest of the tags 0 and no wall placed, the hero stands on the empty chip, so item 9
    // reads 6.
    map().tags[0] = 6;  // the empty chip's tag
    SetEvents({EventRecord(4, 7, 9, "e.png")});
    PlaceHeroAt(11, 6);
    hero.height = 33;
    hero.direction = 7;
    // The byte 0xFE, read as a signed byte, gives -2 through item 8.
    hero.pageOptions = {0xFE};
    MapEvent& event = Event(0);
    event.direction = 4;
    // Both characters go through the same loop, so any item that treated the hero and an event
    // differently would fail here.
    for (const MapCharacter* who : {static_cast<const MapCharacter*>(&hero), static_cast<const MapCharacter*>(&event)}) {
        const MapCharacter& c = *who;
        // The array is indexed by item: halved cell, cell, height, direction, screen position, the
        // first page option as a signed byte (0 when there is none) and the tile tag.
        const std::int32_t expected[] = {
            c.cellX / 2, c.cellY / 2, c.cellX, c.cellY, c.height, c.direction,
            GetCharacterScreenX(map(), c), GetCharacterScreenY(map(), c),
            c.pageOptions.empty() ? 0 : static_cast<std::int8_t>(c.pageOptions[0]), GetCharacterTileTag(map(), c),
        };
        for (std::int32_t item = 0; item < 10; ++item) {
            EXPECT_EQ(CharacterSpecialValue(&map(), c, item), expected[item]) << item;
        }
        EXPECT_EQ(CharacterSpecialValue(&map(), c, 10), 0);
        EXPECT_EQ(CharacterSpecialValue(&map(), c, -1), 0);
        EXPECT_EQ(CharacterSpecialValue(nullptr, c, 6), 0);
        EXPECT_EQ(CharacterSpecialValue(nullptr, c, 9), 0);
        EXPECT_EQ(CharacterSpecialValue(nullptr, c, 2), c.cellX);
    }
    EXPECT_EQ(CharacterSpecialValue(&map(), hero, 0), 5);
    EXPECT_EQ(CharacterSpecialValue(&map(), hero, 8), -2);
    EXPECT_EQ(CharacterSpecialValue(&map(), hero, 9), 6);
    // Halving truncates, so -3 / 2 gives -1 where a floor would give -2.
    hero.cellX = -3;  // toward zero
    EXPECT_EQ(CharacterSpecialValue(&map(), hero, 0), -1);
}

TEST_F(SpecialValues, MapCellItems)
{
    MakeMap(40, 30);
    map().tags.assign(64, 0);
    map().tags[9] = 3;
    Wall(8, 10);  // chip 9 at half cell (8, 10): map cell (4, 5)
    SetEvents({EventRecord(0, 1, 1), EventRecord(5, 12, 7), EventRecord(6, 13, 6)});
    struct Case {
        std::int32_t item, x, y;
        bool half;
        std::int32_t value;
    };
    // Item 1 gives the event's place in the list (0, 1, 2) and -1 where none stands. Map cells
    // (half false) are doubled, so map cell (6, 3) gives 1, the event at half cell (12, 7), while
    // half cell (12, 6) alone holds none. The INT_MAX, INT_MIN case expects the tag at (-2, 0),
    // which doubling gives when wrapped to 32 bits.
    const Case cases[] = {
        {1, 12, 7, true, 1},   {1, 13, 6, true, 2},  {1, 6, 3, false, 1},  {1, 6, 4, false, -1},
        {1, 12, 6, true, -1},  {1, 0, 0, false, 0},  {1, 1, 1, true, 0},   {0, 8, 10, true, GetTileTagAt(map(), 8, 10)},
        {0, 4, 5, false, GetTileTagAt(map(), 8, 10)}, {2, 4, 5, false, 0}, {-1, 0, 0, true, 0},
        {0, INT_MAX, INT_MIN, false, GetTileTagAt(map(), -2, 0)},
    };
    // The wall's chip 9 carries tag 3, so the item 0 cases must read 3 whether they name half cell
    // (8, 10) or map cell (4, 5).
    EXPECT_EQ(GetTileTagAt(map(), 8, 10), 3);
    for (const Case& c : cases) {
        EXPECT_EQ(MapCellSpecialValue(map(), c.item, c.x, c.y, c.half), c.value)
            << c.item << " " << c.x << "," << c.y << (c.half ? " half" : "");
    }
    SetEvents({});
    // With the list emptied, map cell (0, 0), which gave event 0 above, now gives -1.
    EXPECT_EQ(MapCellSpecialValue(map(), 1, 0, 0, false), -1);
}

}  // namespace
