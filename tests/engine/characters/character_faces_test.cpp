// Faces and turns of a map character, with and without diagonal graphics and a fixed direction.
#include <gtest/gtest.h>

#include "engine/characters/character_faces.h"
#include "engine/characters/map_character.h"
#include "engine/data/random_next.h"
#include "tests/engine/characters/character_fixture.h"

namespace {

using testing_support::CharacterTest;

class CharacterFaces : public CharacterTest {};

// Builds a bare character facing `direction`, with the graphics flag stored as 1 or 0 and the idle
// counter at 30, so a test can tell whether a face reset the counter to 0 or left it alone.
MapCharacter Facing(std::int16_t direction, bool eightDirGraphics)
{
    MapCharacter character;
    character.direction = direction;
    character.eightDirGraphics = eightDirGraphics ? 1 : 0;
    character.idleCounter = 30;
    return character;
}

TEST_F(CharacterFaces, DiagonalFacesWithoutDiagonalGraphics)
{
    // Directions follow a keypad layout: 2 down, 4 left, 6 right, 8 up, with 1, 3, 7 and 9 as the
    // diagonals.
    struct Case {
        void (*face)(MapCharacter&);
        std::int16_t from;
        std::int16_t eight;  // with diagonal graphics
        std::int16_t four;   // without
    };
    // Without diagonal graphics, a diagonal face takes one of its two parts, chosen by the present
    // facing. For down-left, right (6) gives left (4), left (4) gives down (2), and down (2) stays
    // down.
    const Case cases[] = {
        {FaceDownLeft, 6, 1, 4},  {FaceDownLeft, 4, 1, 2},  {FaceDownLeft, 2, 1, 2},
        {FaceUpLeft, 6, 7, 4},    {FaceUpLeft, 8, 7, 8},    {FaceDownRight, 4, 3, 6},
        {FaceDownRight, 6, 3, 2}, {FaceUpRight, 4, 9, 6},   {FaceUpRight, 2, 9, 8},
        {FaceDown, 8, 2, 2},      {FaceLeft, 2, 4, 4},      {FaceRight, 2, 6, 6},
        {FaceUp, 2, 8, 8},
    };
    // Each case runs on two fresh characters, but only the diagonal-graphics one is checked for
    // its idle counter going back to 0.
    for (const Case& c : cases) {
        MapCharacter eight = Facing(c.from, true);
        c.face(eight);
        EXPECT_EQ(eight.direction, c.eight) << "from " << c.from;
        EXPECT_EQ(eight.idleCounter, 0);
        MapCharacter four = Facing(c.from, false);
        c.face(four);
        EXPECT_EQ(four.direction, c.four) << "from " << c.from;
    }
}

TEST_F(CharacterFaces, TurnsGoRoundFourOrEightDirections)
{
    // These are the facings met while turning right from down, and each table ends back on down:
    // eight turns with diagonal graphics, four without.
    const std::int16_t eightRight[] = {2, 1, 4, 7, 8, 9, 6, 3, 2};
    const std::int16_t fourRight[] = {2, 4, 8, 6, 2};
    MapCharacter eight = Facing(2, true);
    for (std::size_t i = 1; i < std::size(eightRight); ++i) {
        TurnRight(eight);
        EXPECT_EQ(eight.direction, eightRight[i]);
    }
    // `i-- > 0` tests before it decrements, so the left turns walk the table backwards from the
    // entry before the last down to entry 0.
    for (std::size_t i = std::size(eightRight) - 1; i-- > 0;) {
        TurnLeft(eight);
        EXPECT_EQ(eight.direction, eightRight[i]);
    }
    MapCharacter four = Facing(2, false);
    for (std::size_t i = 1; i < std::size(fourRight); ++i) {
        TurnRight(four);
        EXPECT_EQ(four.direction, fourRight[i]);
    }
    for (std::size_t i = std::size(fourRight) - 1; i-- > 0;) {
        TurnLeft(four);
        EXPECT_EQ(four.direction, fourRight[i]);
    }
    // A diagonal is off the four-direction circle: it stays.
    MapCharacter odd = Facing(3, false);
    TurnRight(odd);
    TurnLeft(odd);
    EXPECT_EQ(odd.direction, 3);
}

TEST_F(CharacterFaces, AFixedDirectionKeepsThroughEveryFaceAndTurn)
{
    // Every face and turn here takes only the character; those that need the map are called after
    // the loop.
    void (*const changes[])(MapCharacter&) = {FaceDown,      FaceLeft,    FaceRight,   FaceUp,   FaceDownLeft,
                                              FaceDownRight, FaceUpLeft,  FaceUpRight, TurnRight, TurnLeft,
                                              TurnRandomSide};
    for (bool eight : {true, false}) {
        MapCharacter fixed = Facing(6, eight);
        fixed.directionFixed = 1;
        for (auto change : changes) {
            change(fixed);
        }
        // The hero on (0, 0) and the character on (5, 5) are on different cells, so facing toward
        // or away has a direction to take, and only the fixed flag keeps the character on 6.
        FaceRandom(map(), fixed);
        PlaceHeroAt(0, 0);
        fixed.cellX = 5;
        fixed.cellY = 5;
        FaceHero(map(), fixed);
        FaceAwayFromHero(map(), fixed);
        EXPECT_EQ(fixed.direction, 6);
        EXPECT_EQ(fixed.idleCounter, 30) << "a fixed character's idle count goes on";
    }
}

TEST_F(CharacterFaces, FacingTheHeroAndAway)
{
    struct Case {
        std::int32_t heroX, heroY;
        std::int16_t toward, away;
    };
    // The character stands on (10, 10) facing down-left (1) with diagonal graphics.
    const Case cases[] = {
        {10, 10, 1, 8},  // the same cell: no face toward; away counts it as a vertical tie
        {10, 14, 2, 8}, {10, 6, 8, 2},  {14, 10, 6, 4}, {6, 10, 4, 6},
        {12, 12, 3, 8}, {8, 12, 1, 8},  {12, 8, 9, 2},  {8, 8, 7, 2},
        {11, 13, 3, 8},  // 3 x 1 >= 3: still diagonal
        {11, 14, 2, 8},  // 3 x 1 < 4: straight
        {14, 11, 6, 4},  // 4 > 3 x 1: straight
    };
    // The character is put back on 1 before facing away, so the away result never depends on the
    // toward one. In every case here, away gives a straight facing, and a diagonal offset such as
    // (12, 12) goes vertical (8).
    for (const Case& c : cases) {
        PlaceHeroAt(c.heroX, c.heroY);
        MapCharacter character = Facing(1, true);
        character.cellX = 10;
        character.cellY = 10;
        FaceHero(map(), character);
        EXPECT_EQ(character.direction, c.toward) << c.heroX << "," << c.heroY;
        character.direction = 1;
        FaceAwayFromHero(map(), character);
        EXPECT_EQ(character.direction, c.away) << c.heroX << "," << c.heroY;
    }
}

TEST_F(CharacterFaces, RandomFacesFollowTheMoveSetting)
{
    // setting 8: RandomNext & 7 picks up, right, left, down, then the diagonals.
    const std::int16_t eightPick[] = {8, 6, 4, 2, 1, 3, 7, 9};
    // Each seed is set just before the face, so NextRandomAfter gives the draw that picks it. The
    // start facing 5 is none of the picks, so any pick shows.
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        RandomNext(kRandomSet, seed);
        MapCharacter character = Facing(5, true);
        FaceRandom(map(), character);
        EXPECT_EQ(character.direction, eightPick[NextRandomAfter(seed) & 7u]) << seed;
    }
    MapSettings fourWays;
    fourWays.moveDirections = 4;
    // With four move directions only the low two bits count, so the pick is one of the first four,
    // the straight facings.
    MakeMap(20, 15, fourWays);
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        RandomNext(kRandomSet, seed);
        MapCharacter character = Facing(5, true);
        FaceRandom(map(), character);
        EXPECT_EQ(character.direction, eightPick[NextRandomAfter(seed) & 3u]) << seed;
    }
    // From down, a random side turn ends on right (6) for an odd draw and on left (4) for an even
    // one.
    for (std::uint32_t seed = 0; seed < 8; ++seed) {
        RandomNext(kRandomSet, seed);
        MapCharacter character = Facing(2, false);
        TurnRandomSide(character);
        EXPECT_EQ(character.direction, (NextRandomAfter(seed) & 1u) != 0 ? 6 : 4) << seed;
    }
}

}  // namespace
