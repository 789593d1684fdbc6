// The current map's cell questions: chips and their wrap-around, the range of cells, the move
// test over tiles and chip-showing events (checked against a plain model of the rules on random
// maps), and the flag and tag queries by layer.
#include <gtest/gtest.h>

#include <random>

#include "engine/characters/passability.h"
#include "tests/engine/characters/map_fixture.h"

namespace {

using testing_support::MapFixture;

constexpr std::int32_t kWallChip = 1;   // plain chip 1: chip index 9
constexpr std::int32_t kUpperChip = 2;  // plain chip 2: drawn above, index 10

// The bit comes from the shift dir / 2 - 1, kept in the range 0 to 3. For example, 7 / 2 - 1 = 2
// gives 0x04. Directions 0, 1 and 10, and any value out of range, give 0.
TEST(DirectionBitTest, EveryDirectionFrom0To10)
{
    const std::uint8_t expected[] = {0, 0, 0x01, 0x01, 0x02, 0x02, 0x04, 0x04, 0x08, 0x08, 0};
    for (std::int32_t d = 0; d <= 10; ++d) {
        EXPECT_EQ(DirectionBit(d), expected[d]) << "d = " << d;
    }
    EXPECT_EQ(DirectionBit(-3), 0);
    EXPECT_EQ(DirectionBit(1000), 0);
}

// Tiles below kEmptyTile map to tile + 8, so 5 gives 13, -8 gives 0 and -9 gives -1, meaning no
// chip. Other tiles map to tile / kEmptyTile - 1. The int32 minimum gives min + 8 with no
// overflow, since the result is 64-bit.
TEST(ChipIndexTest, PlainChipsFollowTheEightAutotileSlots)
{
    EXPECT_EQ(ChipIndexOfTile(kEmptyTile), 0);
    EXPECT_EQ(ChipIndexOfTile(2 * kEmptyTile + 4321), 1);
    EXPECT_EQ(ChipIndexOfTile(5), 13);
    EXPECT_EQ(ChipIndexOfTile(-8), 0);
    EXPECT_EQ(ChipIndexOfTile(-9), -1);
    EXPECT_EQ(ChipIndexOfTile(std::numeric_limits<std::int32_t>::max()), 21473);
    EXPECT_EQ(ChipIndexOfTile(std::numeric_limits<std::int32_t>::min()), std::int64_t{-2147483640});
}

class PassabilityTest : public MapFixture {};

// Positions are wrapped by width and height, including negative ones: -41 becomes 19 and -15
// becomes 0, so that case reads tile 5, which is chip 13. Layer 1 holds -9, which gives -1. Layers
// 3 and -1 do not exist and also give -1.
TEST_F(PassabilityTest, ChipsWrapAroundTheMapEvenFarBelowZero)
{
    MakeMap(20, 15);
    SetTile(0, 19, 0, 5);
    SetTile(0, 0, 14, 7);
    SetTile(1, 3, 4, -9);
    const struct {
        std::int64_t x, y;
        int layer;
        std::int64_t chip;
    } cases[] = {
        {19, 0, 0, 13},  {-1, 0, 0, 13},  {-21, 0, 0, 13}, {-41, -15, 0, 13}, {39, 15, 0, 13},
        {0, -1, 0, 15},  {20, 29, 0, 15}, {5, 5, 0, 0},    {3, 4, 1, -1},     {3, 4, 3, -1},
        {3, 4, -1, -1},  {std::numeric_limits<std::int32_t>::min(), 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetChipAt(map, c.x, c.y, c.layer), c.chip) << c.x << ", " << c.y << " layer " << c.layer;
    }
}

TEST_F(PassabilityTest, NoMapOrAPartlyReadMapHasNoChips)
{
    MakeMap(20, 15);
    SetTile(0, 2, 2, 5);
    // mapNumber -1 stands for no map loaded, so every query answers "none": -1, false or 0.
    host.words.mapNumber = -1;
    EXPECT_EQ(GetChipAt(map, 2, 2, 0), -1);
    EXPECT_FALSE(IsAreaFlagged(map, 2, 2));
    EXPECT_FALSE(HasFlag80ChipNear(map, 2, 2));
    EXPECT_EQ(GetTileTagAt(map, 2, 2), 0);
    host.words.mapNumber = 1;
    // A broken file leaves fewer columns than the header says.
    map.mapData.tiles[0].resize(3);
    map.mapData.tiles[0][2].resize(1);
    EXPECT_EQ(GetChipAt(map, 2, 0, 0), 0);
    EXPECT_EQ(GetChipAt(map, 2, 2, 0), -1);
    EXPECT_EQ(GetChipAt(map, 10, 0, 0), -1);
}

TEST_F(PassabilityTest, CellsInRangeReachTwiceTheWidthLessOneAndTwiceTheHeight)
{
    MakeMap(20, 15);
    // x must lie in [0, 2w - 1) and y in [0, 2h). With 20 by 15, x = 38 is in range and 39 is not,
    // while y = 29 is in range and 30 is not.
    EXPECT_TRUE(IsCellInRange(map, 38, 0));
    EXPECT_FALSE(IsCellInRange(map, 39, 0));
    EXPECT_FALSE(IsCellInRange(map, -1, 0));
    EXPECT_TRUE(IsCellInRange(map, 0, 29));
    EXPECT_FALSE(IsCellInRange(map, 0, 30));
    EXPECT_FALSE(IsCellInRange(map, 0, -1));
    // loopX drops only the x bound, so y = 30 still fails. With both loops set, any cell is in
    // range.
    map.loopX = 1;
    EXPECT_TRUE(IsCellInRange(map, -100000, 0));
    EXPECT_FALSE(IsCellInRange(map, -100000, 30));
    map.loopY = 1;
    EXPECT_TRUE(IsCellInRange(map, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()));
}

// Layer-0 chips decide when no event does: c0 at (x, y), c1 at (x + 1, y).
TEST_F(PassabilityTest, TilesByFlagsParitiesAndDirections)
{
    constexpr std::int32_t kC0 = 3, kC1 = 4;  // plain chips of the two cells
    const struct {
        const char* name;
        std::int32_t c0Tile;  // tile numbers; kC0 and kC1 take the flags below
        std::uint8_t c0Flag, c1Flag;
        std::int32_t x, y, dir;
        bool passable;
    } cases[] = {
        {"empty c0 passes at once over a wall c1", kEmptyTile, 0, 0x0F, 4, 4, 2, true},
        {"no chip at c0", -9, 0, 0, 4, 4, 2, false},
        {"plain chips without flags", kC0, 0, 0, 4, 4, 2, true},
        {"wall c0", kC0, 0x0F, 0, 4, 4, 0, false},
        {"wall c1", kC0, 0, 0x0F, 4, 4, 6, false},
        {"c0 right half at odd x", kC0, 0x04, 0, 3, 4, 0, false},
        {"c0 right half at even x", kC0, 0x04, 0, 4, 4, 0, true},
        {"c1 left half at odd x", kC0, 0, 0x02, 3, 4, 0, false},
        {"c1 left half at even x", kC0, 0, 0x02, 4, 4, 0, true},
        {"down bit, down from odd y", kC0, 0x01, 0, 4, 5, 2, true},
        {"down bit, down from even y", kC0, 0x01, 0, 4, 4, 2, false},
        {"up bit, up from even y", kC0, 0x08, 0, 4, 4, 8, true},
        {"up bit, up from odd y", kC0, 0x08, 0, 4, 5, 8, false},
        {"left bit, left from odd x", kC0, 0x02, 0, 5, 4, 4, true},
        {"left bit, left from even x", kC0, 0x02, 0, 4, 4, 4, false},
        {"right bit on c1, right from odd x", kC0, 0, 0x04, 5, 4, 6, true},
        {"right bit on c1, right from even x", kC0, 0, 0x04, 4, 4, 6, false},
        {"down bit, diagonal 3 shares it", kC0, 0x01, 0, 4, 4, 3, false},
        {"down bit, direction 0 has no bit", kC0, 0x01, 0, 4, 4, 0, true},
        {"down bit, direction 1 has no bit", kC0, 0x01, 0, 4, 4, 1, true},
        {"up bit, direction 10 has no bit", kC0, 0x08, 0, 4, 5, 10, true},
        {"fine cells: c0 left half at even column", kC0, 0x22, 0, 4, 4, 0, false},
        {"fine cells: c0 left half at odd column", kC0, 0x22, 0, 5, 4, 0, true},
        {"fine cells: c1 left half at even column", kC0, 0, 0x22, 5, 4, 0, false},
        {"fine cells: c0 right half at odd column", kC0, 0x24, 0, 5, 4, 0, false},
        {"fine cells: upper half with y + 1 even", kC0, 0x28, 0, 4, 5, 0, false},
        {"fine cells: upper half with y + 1 odd", kC0, 0x28, 0, 4, 4, 0, true},
        {"fine cells: lower half with y + 1 odd", kC0, 0x21, 0, 4, 4, 0, false},
        {"fine cells: lower half with y + 1 even", kC0, 0x21, 0, 4, 5, 0, true},
        {"fine cells ignore the direction", kC0, 0x2F & ~0x0C, 0, 5, 5, 2, true},
    };
    // Every case starts from a new map and flags the chips kC0 and kC1 again, and the cell at x +
    // 1 always holds kC1.
    for (const auto& c : cases) {
        MakeMap(20, 15);
        SetPlainChipFlag(kC0, c.c0Flag);
        SetPlainChipFlag(kC1, c.c1Flag);
        SetTile(0, c.x, c.y, c.c0Tile);
        SetTile(0, c.x + 1, c.y, kC1);
        EXPECT_EQ(IsMovePassable(map, c.x, c.y, c.dir, -1), c.passable) << c.name;
    }
}

TEST_F(PassabilityTest, NoChipOnTheSecondCellAndCellsOutOfRangeBlock)
{
    MakeMap(20, 15);
    SetTile(0, 4, 4, 3);
    // -100 is below -8, so it maps to no chip at all. A missing chip on the second cell blocks the
    // move.
    SetTile(0, 5, 4, -100);
    EXPECT_FALSE(IsMovePassable(map, 4, 4, 2, -1));
    EXPECT_FALSE(IsMovePassable(map, 4, 29, 2, -1));  // y + 1 = 30: out of range
    // From y = 28, the cell below is y + 1 = 29, which is still inside 2 * 15.
    EXPECT_TRUE(IsMovePassable(map, 4, 28, 2, -1));
    EXPECT_FALSE(IsMovePassable(map, std::numeric_limits<std::int32_t>::max(), 0, 2, -1));
    map.loopY = 1;
    map.loopX = 1;
    // Once both axes loop, the largest coordinates count as in range and wrap onto tiles that hold
    // no flags.
    EXPECT_TRUE(IsMovePassable(map, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
                               2, -1));
}

// Events showing chips at (x, y + 1) are asked before the tiles, in list order.
TEST_F(PassabilityTest, ChipShowingEventsDecideBeforeTheTiles)
{
    constexpr std::int32_t kPlain = 3, kDownChip = 4, kFineChip = 5;
    const struct {
        const char* name;
        bool wallTiles;
        std::vector<std::int32_t> eventChips;  // at (4, 5), in list order
        std::int32_t y, dir, self;
        bool passThrough;
        bool passable;
    } cases[] = {
        {"a plain chip passes over a wall tile", true, {kPlain}, 4, 2, -1, false, true},
        {"a wall chip blocks over empty tiles", false, {kWallChip}, 4, 2, -1, false, false},
        {"an upper chip leaves it to the tiles", true, {kUpperChip}, 4, 2, -1, false, false},
        {"an upper chip, then a plain one", true, {kUpperChip, kPlain}, 4, 2, -1, false, true},
        {"a plain chip, then a wall: the first decides", false, {kPlain, kWallChip}, 4, 2, -1, false, true},
        {"an upper chip, then a wall", false, {kUpperChip, kWallChip}, 4, 2, -1, false, false},
        {"the mover's own chip is passed over", false, {kWallChip}, 4, 2, 100, false, true},
        {"a pass-through event is passed over", false, {kWallChip}, 4, 2, -1, true, true},
        {"the direction bit blocks from even y", false, {kDownChip}, 4, 2, -1, false, false},
        {"the direction bit lets down from odd y", true, {kDownChip}, 5, 2, -1, false, true},
        {"direction 0 has no bit", true, {kDownChip}, 4, 0, -1, false, true},
        {"fine cells: lower half, y + 1 odd", false, {kFineChip}, 4, 2, -1, false, false},
        {"fine cells: lower half, y + 1 even", true, {kFineChip}, 5, 2, -1, false, true},
    };
    for (const auto& c : cases) {
        MakeMap(20, 15);
        // kWallChip has all four direction bits (0x0F), kUpperChip only 0x10, kDownChip only the
        // down bit, and kFineChip carries the fine-cell bit 0x20 together with its lower half.
        SetPlainChipFlag(kWallChip, 0x0F);
        SetPlainChipFlag(kUpperChip, 0x10);
        SetPlainChipFlag(kDownChip, 0x01);
        SetPlainChipFlag(kFineChip, 0x21);
        if (c.wallTiles) {
            SetTile(0, 4, c.y, kWallChip);
            SetTile(0, 5, c.y, kWallChip);
        }
        for (std::int32_t chip : c.eventChips) {
            // Each event is given id 100, so a self of 100 skips every one of them.
            AddEvent(100, 4, c.y + 1, chip, c.passThrough);
        }
        // An event elsewhere never counts: one cell up, and one showing no chip.
        AddEvent(7, 4, c.y, kWallChip);
        AddEvent(8, 4, c.y + 1, -1);
        EXPECT_EQ(IsMovePassable(map, 4, c.y, c.dir, c.self), c.passable) << c.name;
    }
}

// The rules written out plainly over the event list, to check the per-cell index against.
bool ModelPassable(const CurrentMap& map, std::int64_t x, std::int64_t y, std::int32_t dir, std::int32_t self)
{
    const auto odd = [](std::int64_t v) { return (v & 1) != 0; };
    const std::int64_t w = map.mapData.header.width, h = map.mapData.header.height;
    // The move is checked at (x, y + 1), and x stops one short of 2w because the second cell, x +
    // 1, must exist as well.
    if (y + 1 < 0 || y + 1 >= 2 * h || x < 0 || x >= 2 * w - 1) {
        return false;
    }
    const std::int32_t shift = dir / 2 - 1;
    const int b = shift >= 0 && shift < 4 ? 1 << shift : 0;
    // Chips outside 0 to 63 read as having no flags.
    const auto flag = [&](std::int64_t c) { return c >= 0 && c < 64 ? map.flags[static_cast<std::size_t>(c)] : 0; };
    for (const MapEvent& e : map.events) {
        // An event counts only if it shows a chip, is not the mover itself, sits at (x, y + 1) and
        // is not pass-through.
        if (e.graphicNumber < 0 || e.id == self || e.cellX != x || e.cellY != y + 1 || e.passThrough != 0) {
            continue;
        }
        const int f = flag(e.graphicNumber + 8);
        // A fine-cell event decides from parity alone: x picks the left half (2) or the right half
        // (4), and y + 1 picks the upper half (8) or the lower half (1).
        if (f & 0x20) {
            if ((!odd(x) && (f & 2)) || (odd(x) && (f & 4)) || (!odd(y + 1) && (f & 8))) {
                return false;
            }
            return odd(y + 1) ? (f & 1) == 0 : true;
        }
        // The direction bit does not block a step down from an odd y or a step up from an even y.
        if ((f & b) && !((dir == 2 && odd(y)) || (dir == 8 && !odd(y)))) {
            return false;
        }
        if ((f & 15) == 15) {
            return false;
        }
        // The first event without the upper bit 0x10 decides the move, and upper events leave the
        // decision to the next event or to the tiles.
        if (!(f & 0x10)) {
            return true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        // The two tiles checked are x and x + 1 on row y, each wrapped into the map. An empty
        // first tile passes at once.
        const std::int64_t cx = ((x + i) % w + w) % w, cy = (y % h + h) % h;
        const std::int32_t tile = map.mapData.tiles[0][static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)];
        const std::int64_t c = tile < kEmptyTile ? tile + 8 : tile / kEmptyTile - 1;
        if (c == 0) {
            return true;
        }
        if (c < 0) {
            return false;
        }
        const int f = flag(c);
        if (f & 0x20) {
            const std::int64_t column = x + i;
            if ((!odd(column) && (f & 2)) || (odd(column) && (f & 4)) || (!odd(y + 1) && (f & 8)) ||
                (odd(y + 1) && (f & 1))) {
                return false;
            }
            continue;
        }
        // At an odd x, the first cell's right half (4) or the second cell's left half (2) blocks
        // the move.
        if ((i == 0 && (f & 4) && odd(x)) || (i == 1 && (f & 2) && odd(x))) {
            return false;
        }
        if (f & b) {
            // On the tiles, a left or right move at an odd x also passes a direction bit, provided
            // the chip has a half bit.
            const bool pass = (dir == 2 && odd(y)) || (dir == 8 && !odd(y)) ||
                              ((dir == 4 || dir == 6) && (f & 6) && odd(x));
            if (!pass) {
                return false;
            }
        }
        if ((f & 15) == 15) {
            return false;
        }
    }
    return true;
}

TEST_F(PassabilityTest, TheIndexAgreesWithThePlainRulesWhileEventsMoveAndChangeChips)
{
    // A fixed seed makes any failing round come out the same on every run.
    std::mt19937 random(35);
    const auto pick = [&](int n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 20; ++round) {
        MakeMap(6 + pick(6), 5 + pick(6));
        const std::int32_t w = map.mapData.header.width, h = map.mapData.header.height;
        for (std::size_t c = 0; c < map.flags.size(); ++c) {
            map.flags[c] = static_cast<std::uint8_t>(random());
        }
        map.flags[0] = 0;
        for (std::int32_t x = 0; x < w; ++x) {
            for (std::int32_t y = 0; y < h; ++y) {
                // The tile kinds are empty (chip 0), plain tiles 0 to 39 (chips 8 to 47), 2 *
                // kEmptyTile (chip 1) and -9 (no chip).
                const std::int32_t kinds[] = {kEmptyTile, pick(40), 2 * kEmptyTile, -9};
                SetTile(0, x, y, kinds[pick(4)]);
            }
        }
        for (int e = 0; e < 12; ++e) {
            // Events land anywhere in the 2w by 2h cells. Their chips run from -2 to 7, where a
            // negative number shows no chip, and about a quarter of them are pass-through.
            AddEvent(e, pick(2 * w), pick(2 * h), pick(10) - 2, pick(4) == 0);
        }
        for (int step = 0; step < 60; ++step) {
            MapEvent& moved = map.events[static_cast<std::size_t>(pick(12))];
            moved.cellX = pick(2 * w);
            moved.cellY = pick(2 * h);
            if (pick(3) == 0) {
                moved.graphicNumber = pick(10) - 2;
            }
            // Told at once, or caught up by the next update.
            if (pick(2) == 0) {
                NoteCharacterMoved(map, moved);
            } else {
                UpdateMap(map);
            }
            for (int q = 0; q < 40; ++q) {
                // The queries reach one cell past each edge, so x runs from -1 to 2w and y + 1
                // from -1 to 2h, hitting the range checks. A self of -1 or 12 matches no event.
                const std::int32_t x = pick(2 * w + 2) - 1, y = pick(2 * h + 2) - 2, dir = pick(11);
                const std::int32_t self = pick(14) - 1;
                ASSERT_EQ(IsMovePassable(map, x, y, dir, self), ModelPassable(map, x, y, dir, self))
                    << "round " << round << " at " << x << ", " << y << " dir " << dir << " self " << self;
            }
        }
    }
}

TEST_F(PassabilityTest, AreaFlagNeedsAllFourChipsOfOneLayer)
{
    MakeMap(20, 15);
    SetPlainChipFlag(3, 0x40);
    const auto fill = [&](int layer, std::int32_t x, std::int32_t y, int count) {
        const std::int32_t cells[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
        for (int i = 0; i < count; ++i) {
            SetTile(layer, cells[i][0], cells[i][1], 3);
        }
    };
    // Three chips on layer 2 fall short of the 2 by 2 square. Only the four on layer 0 complete
    // one square and set the flag.
    fill(2, 2, 2, 3);
    EXPECT_FALSE(IsAreaFlagged(map, 2, 2));
    fill(0, 2, 2, 4);
    EXPECT_TRUE(IsAreaFlagged(map, 2, 2));
    // The square wraps around both edges.
    SetTile(1, 19, 14, 3);
    SetTile(1, 0, 14, 3);
    SetTile(1, 19, 0, 3);
    SetTile(1, 0, 0, 3);
    EXPECT_TRUE(IsAreaFlagged(map, 19, 14));
}

TEST_F(PassabilityTest, Flag80ByLayerAndAMissingChipEndsTheSearch)
{
    MakeMap(20, 15);
    SetPlainChipFlag(3, 0x80);
    SetTile(1, 6, 5, 3);
    EXPECT_TRUE(HasFlag80ChipNear(map, 5, 5));  // (x + 1, y) on layer 1
    EXPECT_TRUE(HasFlag80ChipNear(map, 7, 5));  // (x - 1, y)
    // The search looks only at x - 1 and x + 1, and (8, 5) is two cells away from the chip.
    EXPECT_FALSE(HasFlag80ChipNear(map, 8, 5));
    SetTile(2, 4, 5, -9);  // layer 2 has no chip at (x - 1, y): false before layer 1 is seen
    EXPECT_FALSE(HasFlag80ChipNear(map, 5, 5));
}

TEST_F(PassabilityTest, TheTagIsTheLargestOfTheFirstLayerThatHasOne)
{
    MakeMap(20, 15);
    SetPlainChipTag(3, 3);
    SetPlainChipTag(7, 7);
    SetPlainChipTag(9, 9);
    SetTile(2, 5, 5, 3);
    SetTile(2, 6, 6, 7);
    SetTile(1, 5, 5, 9);  // a lower layer never counts once layer 2 has a tag
    SetTile(0, 6, 5, 9);
    // The tag is taken over (x, y) to (x + 1, y + 1). At (5, 5), layer 2 holds tags 3 and 7, and
    // the largest, 7, wins over the 9s on layers 1 and 0.
    EXPECT_EQ(GetTileTagAt(map, 5, 5), 7);
    EXPECT_EQ(GetTileTagAt(map, 4, 4), 3);
    EXPECT_EQ(GetTileTagAt(map, 7, 7), 0);
    SetTile(1, 8, 8, 9);
    // Layer 2 has no tag in the square at (7, 7), so layer 1's chip at (8, 8) gives 9.
    EXPECT_EQ(GetTileTagAt(map, 7, 7), 9);
    // A chip past the tag list has tag 0.
    SetTile(2, 10, 10, 1000);
    EXPECT_EQ(GetTileTagAt(map, 10, 10), 0);
}

}  // namespace
