// The demo's field as the player sees it: the whole game run in-process for 60 frames on the
// software road of the headless display, the fog left out, and the last frame presented read
// back pixel by pixel against the demo's pictures and the map's state at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/characters/character_screen.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/passability.h"
#include "engine/data/variable_store.h"
#include "engine/game/cycle_map_drawing.h"
#include "engine/game/game_session.h"
#include "engine/game/game_start.h"
#include "media/display/drivers/headless_output.h"
#include "tests/engine/support/demo_game_run_test.h"
#include "tools/lib/demo_game_images.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

constexpr int kTile = toolkit::kDemoTile;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// A screen rectangle, right and bottom excluded.
struct Box {
    int left, top, right, bottom;
    bool Meets(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

class DemoMapPixelsTest : public DemoGameRunTest {
protected:
    DemoMapPixelsTest()
    {
        toolkit::DemoGameOptions options;
        options.withoutOverlays = true;
        options.withoutGreeting = true;  // its windows would cover the field and hold the walker
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), options, &error)) << error;
        WriteSettings("Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0");
    }

    // The presented pixel at (x, y) as 0xRRGGBB.
    static std::uint32_t Pixel(const HeadlessFrame& frame, int x, int y)
    {
        const std::uint8_t* p = frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }

    // The pixels of `box` on the screen that differ from `expected(x, y)` (x, y inside the box).
    template <typename Colour>
    static int Mismatches(const HeadlessFrame& frame, const Box& box, Colour expected)
    {
        int wrong = 0;
        for (int y = std::max(box.top, 0); y < std::min(box.bottom, kScreenHeight); ++y) {
            for (int x = std::max(box.left, 0); x < std::min(box.right, kScreenWidth); ++x) {
                wrong += Pixel(frame, x, y) != expected(x - box.left, y - box.top) ? 1 : 0;
            }
        }
        return wrong;
    }

    // Where a character's figure and its shadow may be: its sprite cell and the column below it
    // down to the screen's foot (the shadow lies on the ground line under it).
    static Box CharacterArea(const CurrentMap& map, const MapCharacter& character)
    {
        const int x = GetCharacterScreenX(map, character) + map.shakeOffsetX;
        const int y = GetCharacterScreenY(map, character) + map.shakeOffsetY;
        return {x - 2 * kTile, y - 3 * kTile, x + 2 * kTile, kScreenHeight};
    }
};

TEST_F(DemoMapPixelsTest, SixtyFramesShowEveryChipTheLampAndTheWalkerInPlace)
{
    ASSERT_EQ(RunGame({.endAfterPasses = 60}), 0);
    ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().first;
    const HeadlessFrame& frame = HeadlessDisplayLastFrame();
    ASSERT_EQ(frame.width, kScreenWidth);
    ASSERT_EQ(frame.height, kScreenHeight);
    ASSERT_EQ(frame.bytesPerPixel, 4);

    const CurrentMap& map = GetCurrentMap();
    ASSERT_EQ(GetGameSystem().mapNumber, toolkit::kDemoStartMap);
    ASSERT_EQ(map.events.size(), 4u);  // the walker, the greeter, the lamp and the door
    const MapEvent& walker = map.events[toolkit::kDemoWalkerEvent];
    const MapEvent& lamp = map.events[toolkit::kDemoLampEvent];
    std::vector<Box> characters = {CharacterArea(map, GetHero())};
    for (const MapEvent& event : map.events) characters.push_back(CharacterArea(map, event));

    // The tiles: the view is the scroll in pixels less the shake, twice for the upper chips, which
    // are drawn after the characters.
    struct Cell {
        Box box;
        std::int32_t tile;
        int pass;
    };
    const std::int32_t width = map.mapData.header.width;
    const std::int32_t height = map.mapData.header.height;
    std::vector<Cell> cells;
    for (int pass = 0; pass < 2; ++pass) {
        const int viewX = map.scrollX / 64 - (pass + 1) * map.shakeOffsetX;
        const int viewY = map.scrollY / 64 - (pass + 1) * map.shakeOffsetY;
        for (int i = -1; i <= 40; ++i) {
            for (int j = -1; j <= 30; ++j) {
                const int mx = ((viewX / kTile + i) % width + width) % width;
                const int my = ((viewY / kTile + j) % height + height) % height;
                const int left = i * kTile - viewX % kTile;
                const int top = j * kTile - viewY % kTile;
                const Box box{left, top, left + kTile, top + kTile};
                if (box.right <= 0 || box.bottom <= 0 || box.left >= kScreenWidth || box.top >= kScreenHeight) {
                    continue;
                }
                for (int layer = 0; layer < 3; ++layer) {
                    const std::int32_t n = map.mapData.tiles[static_cast<std::size_t>(layer)][mx][my];
                    const std::int32_t flagIndex = n < kEmptyTile ? n + 8 : n / kEmptyTile - 1;
                    const bool upper = (map.flags[static_cast<std::size_t>(flagIndex)] & kChipUpper) != 0;
                    if ((n < kEmptyTile || n >= 2 * kEmptyTile) && upper == (pass == 1)) {
                        cells.push_back({box, n, pass});
                    }
                }
            }
        }
    }
    // A cell is checked when nothing else is drawn over any of its pixels: no other cell of the
    // two passes, no character.
    const int frameOfPond = map.frameCounter / 15 % 3;
    int chipsChecked = 0;
    int pondCellsChecked = 0;
    for (const Cell& cell : cells) {
        const Box& box = cell.box;
        const auto overlaps = [&box](const Box& other) { return other.Meets(box); };
        if (std::any_of(characters.begin(), characters.end(), overlaps) ||
            std::count_if(cells.begin(), cells.end(), [&](const Cell& other) { return overlaps(other.box); }) != 1) {
            continue;
        }
        const std::int32_t n = cell.tile;
        if (n < kEmptyTile) {
            EXPECT_EQ(Mismatches(frame, box, [n](int x, int y) { return toolkit::DemoChipColour(n, x, y); }), 0)
                << "chip " << n << " at " << box.left << ", " << box.top;
            ++chipsChecked;
        } else if (n == 2 * kEmptyTile) {
            // The pond's plain pattern: frame f is the sheet's pixel columns 16f to 16f + 15.
            EXPECT_EQ(Mismatches(frame, box,
                                 [frameOfPond](int x, int y) { return toolkit::DemoPondColour(16 * frameOfPond + x, y); }),
                      0)
                << "pond at " << box.left << ", " << box.top << " in frame " << frameOfPond;
            ++pondCellsChecked;
        }
    }
    EXPECT_GT(chipsChecked, 100);
    EXPECT_GT(pondCellsChecked, 0);

    // The lamp: chip 5, or 6 while variable 2 is 1, on its cell; a map event sits 4 pixels lower.
    const int lampChip = GetVariableStore().GetVariable(2000002) == 1 ? toolkit::kFieldLampOnChip
                                                                      : toolkit::kFieldLampOffChip;
    const Box lampBox{lamp.cellX * kTile - map.scrollX / 64 + map.shakeOffsetX,
                      lamp.cellY * kTile - map.scrollY / 64 + map.shakeOffsetY + 4, 0, 0};
    EXPECT_EQ(Mismatches(frame, Box{lampBox.left, lampBox.top, lampBox.left + kTile, lampBox.top + kTile},
                         [lampChip](int x, int y) { return toolkit::DemoChipColour(lampChip, x, y); }),
              0)
        << "the lamp at " << lampBox.left << ", " << lampBox.top;

    // The walker: on its route (four cells right of its start and back), its figure (the sheet's
    // cell inside a keyed margin of 4 pixels at the sides and 2 at the top) where its place is.
    EXPECT_EQ(walker.cellY, 35);
    EXPECT_GE(walker.cellX, 20);
    EXPECT_LE(walker.cellX, 24);
    const CharacterSprite& sprite = CycleMapDrawing(CurrentGameCycle()).sprites.events[toolkit::kDemoWalkerEvent];
    ASSERT_GE(sprite.cell, 1);
    const std::uint32_t figure = toolkit::DemoWalkerColour(sprite.cell - 1);
    const int left = GetCharacterScreenX(map, walker) + map.shakeOffsetX - (toolkit::kDemoSheetCellWidth / 2 + 8);
    const int top = GetCharacterScreenY(map, walker) + map.shakeOffsetY + 4 - (toolkit::kDemoSheetCellHeight + 4);
    const Box figureBox{left + 4, top + 2, left + toolkit::kDemoSheetCellWidth - 4, top + toolkit::kDemoSheetCellHeight};
    EXPECT_EQ(Mismatches(frame, figureBox, [figure](int, int) { return figure; }), 0)
        << "the walker at cell " << walker.cellX << " drawn from " << left << ", " << top;
}

}  // namespace
