// The tile passes, recorded: which chips and autotile quarters each pass draws where, the view
// wrapping round the map at any scroll, the shake, loads once per name, and the end at a negative
// tile.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/drawing/tile_layer_drawer.h"
#include "tests/engine/game/drawing/map_drawing_fixture.h"
#include "tests/engine/support/message_recorder.h"

namespace {

using namespace testing_support;

// The graphic drawn at each screen point, from "graphic X Y NAME 1" lines.
std::map<std::pair<int, int>, std::vector<std::string>> GraphicsAt(const std::vector<std::string>& lines)
{
    std::map<std::pair<int, int>, std::vector<std::string>> out;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        int x = 0;
        int y = 0;
        std::string name;
        int transparent = 0;
        in >> word;
        if (word != "graphic") continue;
        in >> x >> y >> name >> transparent;
        EXPECT_EQ(transparent, 1) << line;
        out[{x, y}].push_back(name);
    }
    return out;
}

std::vector<std::string> GraphicLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("graphic ", 0) == 0) out.push_back(line);
    }
    return out;
}

class TileLayerDrawerTest : public MapDrawingFixture {
protected:
    // A map of w x h with the chip graphic "chips" (8 x 8 cells of 16) and plain chip x + 10 y in
    // every cell of layer 0 when `numbered`.
    void MakeChipMap(std::int32_t width, std::int32_t height, bool numbered)
    {
        MakeMap(width, height);
        map.chipGraphic = "chips";
        FakeGroup("chips", 64, 128, 128, 8, 8);
        if (!numbered) return;
        for (std::int32_t x = 0; x < width; ++x) {
            for (std::int32_t y = 0; y < height; ++y) SetTile(0, x, y, (x + 10 * y) % 64);
        }
    }
    std::vector<std::string> Pass(TileLayerDrawer& drawer, int pass, std::int32_t viewX = 0, std::int32_t viewY = 0)
    {
        const std::size_t first = recorder.lines.size();
        drawer.viewX = viewX;
        drawer.viewY = viewY;
        DrawTileLayer(drawer, DrawLinks(), pass);
        return LinesFrom(first);
    }
    static std::string Chip(int chip) { return "chips:" + std::to_string(chip + 1); }
};

TEST_F(TileLayerDrawerTest, TheViewVisits42By32CellsFromColumnAndRowMinusOneAndTheMapRepeats)
{
    MakeChipMap(20, 15, true);
    TileLayerDrawer drawer(map);
    const std::vector<std::string> lines = Pass(drawer, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "blend 0 255");
    const std::vector<std::string> graphics = GraphicLines(lines);
    EXPECT_EQ(graphics.size(), 42u * 32u);
    // The first visited column is -1: column 19 of row 14, at (-16, -16).
    EXPECT_EQ(graphics[0], "graphic -16 -16 " + Chip(19 + 140 % 64) + " 1");
    const auto at = GraphicsAt(lines);
    EXPECT_EQ(at.at({0, 0}), (std::vector<std::string>{Chip(0)}));
    EXPECT_EQ(at.at({16, 32}), (std::vector<std::string>{Chip(21)}));
    // Column 20 on screen is column 0 again, row 15 row 0.
    EXPECT_EQ(at.at({320, 240}), (std::vector<std::string>{Chip(0)}));
    EXPECT_EQ(at.at({624, 464}), (std::vector<std::string>{Chip((19 + 140) % 64)}));
}

TEST_F(TileLayerDrawerTest, AnyScrollWrapsRoundTheMapEvenFarBelowMinusTheWidth)
{
    MakeChipMap(20, 15, true);
    TileLayerDrawer drawer(map);
    struct Case {
        std::int32_t viewX, viewY;
        int firstColumn, firstRow;  // map cell drawn at the top-left visited place
        int screenX, screenY;       // where that place is
    };
    const Case cases[] = {
        {-20 * 16, 0, 19, 14, -16, -16},       // the negative scroll limit of a 20-wide map
        {-21 * 16, -16 * 16, 18, 13, -16, -16},
        {-5, -3, 19, 14, -11, -13},             // a part cell: truncation keeps the offset's sign
        {-20 * 16 - 5, 0, 19, 14, -11, -16},
        {-1000 * 16, -700 * 16, 19, 4, -16, -16},
        {INT_MIN / 64, INT_MIN / 64, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewX) + "," + std::to_string(c.viewY));
        const std::vector<std::string> graphics = GraphicLines(Pass(drawer, 0, c.viewX, c.viewY));
        ASSERT_EQ(graphics.size(), 42u * 32u);
        if (c.viewX == INT_MIN / 64) continue;  // only that it draws the whole view
        EXPECT_EQ(graphics[0], "graphic " + std::to_string(c.screenX) + " " + std::to_string(c.screenY) + " " +
                                   Chip((c.firstColumn + 10 * c.firstRow) % 64) + " 1");
    }
}

TEST_F(TileLayerDrawerTest, UpperChipsWaitForPassOneAndChipsPastTheFlagsOrTheGraphicAreHandledSafely)
{
    MakeChipMap(50, 40, false);
    SetPlainChipFlag(3, 0x10);
    SetTile(0, 1, 1, 3);   // upper: pass 1
    SetTile(1, 2, 1, 4);   // lower: pass 0
    SetTile(2, 3, 1, 60);  // past the flag list (64 entries, chip index 68): not upper
    SetTile(0, 4, 1, 70);  // past the graphic's 64 cells: nothing
    map.flags.resize(60);
    TileLayerDrawer drawer(map);
    const auto lower = GraphicsAt(Pass(drawer, 0));
    const auto upper = GraphicsAt(Pass(drawer, 1));
    EXPECT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower.at({32, 16}), (std::vector<std::string>{Chip(4)}));
    EXPECT_EQ(lower.at({48, 16}), (std::vector<std::string>{Chip(60)}));
    EXPECT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper.at({16, 16}), (std::vector<std::string>{Chip(3)}));
}

TEST_F(TileLayerDrawerTest, AutotilesDrawFourAnimatedQuartersFromTheDigitsOfTheirNumber)
{
    MakeChipMap(50, 40, false);
    // Autotile graphic 2 (k = 3): 3 frames of 16 wide, 10 rows of 8-pixel quarters (5 bands).
    map.autotileGraphics[1] = "pond";
    FakeGroup("pond", 6 * 10, 48, 80, 6, 10);
    map.autotileGraphics[0] = "wall";
    FakeGroup("wall", 6 * 20, 48, 160, 6, 20);
    map.autotileGraphics[2] = "narrow";
    FakeGroup("narrow", 4, 8, 8, 2, 2);  // narrower than a tile: no whole frame
    SetTile(0, 2, 3, 301234);
    SetTile(0, 3, 3, 100000);  // the empty tile
    SetTile(0, 4, 3, 150000);
    SetTile(0, 5, 3, 900000);
    SetTile(0, 6, 3, 200000);  // graphic 1 ("wall"): upper, see below
    SetTile(0, 7, 3, 400000);  // graphic 3: no whole frame
    SetTile(0, 8, 3, 599999);  // graphic 4: no name
    SetTile(0, 9, 3, 399999);  // bands past the graphic's rows draw nothing
    map.flags[1] = 0x10;       // autotile graphic 1's chip index is k - 1 = 1
    map.frameCounter = 20;     // frame step 1 of 3
    TileLayerDrawer drawer(map);
    const auto lower = GraphicsAt(Pass(drawer, 0));
    EXPECT_EQ(lower.at({32, 48}), (std::vector<std::string>{"pond:15"}));
    EXPECT_EQ(lower.at({40, 48}), (std::vector<std::string>{"pond:28"}));
    EXPECT_EQ(lower.at({32, 56}), (std::vector<std::string>{"pond:45"}));
    EXPECT_EQ(lower.at({40, 56}), (std::vector<std::string>{"pond:58"}));
    EXPECT_EQ(lower.size(), 4u) << "the others draw nothing in pass 0";
    const auto upper = GraphicsAt(Pass(drawer, 1));
    EXPECT_EQ(upper.size(), 4u);
    EXPECT_EQ(upper.at({96, 48}), (std::vector<std::string>{"wall:3"}));  // frame 1, band 0
    EXPECT_EQ(drawer.animStep, 1);
    EXPECT_EQ(drawer.autotileFrames[1], 3);
    EXPECT_EQ(drawer.autotileFrames[2], 0);

    // Frame step 7 of 3 frames is frame 1 again; step 2 is frame 2.
    map.frameCounter = 105;
    EXPECT_EQ(GraphicsAt(Pass(drawer, 0)).at({32, 48}), (std::vector<std::string>{"pond:15"}));
    map.frameCounter = 30;
    EXPECT_EQ(GraphicsAt(Pass(drawer, 0)).at({32, 48}), (std::vector<std::string>{"pond:17"}));
}

TEST_F(TileLayerDrawerTest, PassZeroTakesTheShakeOffTheViewOncePassOneTwice)
{
    MakeChipMap(50, 40, false);
    SetPlainChipFlag(3, 0x10);
    SetTile(0, 1, 1, 2);
    SetTile(0, 1, 2, 3);
    map.shakeOffsetX = 3;
    map.shakeOffsetY = -2;
    TileLayerDrawer drawer(map);
    drawer.viewX = 0;
    drawer.viewY = 0;
    DrawTileLayer(drawer, DrawLinks(), 0);
    const auto lower = GraphicsAt(recorder.lines);
    DrawTileLayer(drawer, DrawLinks(), 1);
    const auto upper = GraphicsAt(LinesFrom(0));
    EXPECT_EQ(lower.at({16 + 3, 16 - 2}), (std::vector<std::string>{Chip(2)}));
    EXPECT_EQ(upper.at({16 + 6, 32 - 4}), (std::vector<std::string>{Chip(3)}));
    EXPECT_EQ(drawer.viewX, -6);
}

TEST_F(TileLayerDrawerTest, GraphicsLoadOncePerNameOver100Frames)
{
    MessageRecorder boxes;
    MakeMap(20, 15);
    map.chipGraphic = "MapChip\\missing.png";
    map.autotileGraphics[4] = "MapChip\\missing too.png";
    SetTile(0, 0, 0, 600000);
    SetTile(0, 1, 0, 5);
    TileLayerDrawer drawer(map);
    for (int frame = 0; frame < 100; ++frame) {
        Pass(drawer, 0);
        Pass(drawer, 1);
    }
    ASSERT_EQ(boxes.shown.size(), 2u) << "one box per name, not one per frame";
    EXPECT_EQ(boxes.shown[0].first, "■LoadGraphic error:ファイル Kelvarin\\MapChip\\missing.png が見つかりません\n");
    EXPECT_EQ(boxes.shown[1].first, "■LoadGraphic error:ファイル Kelvarin\\MapChip\\missing too.png が見つかりません\n");
    EXPECT_TRUE(GraphicLines(recorder.lines).empty());
    EXPECT_EQ(drawer.chipGroup, -1);
    EXPECT_EQ(drawer.autotileLoaded[4], 1);

    // A new name is loaded once more.
    map.chipGraphic = "chips";
    FakeGroup("chips", 64, 128, 128, 8, 8);
    Pass(drawer, 0);
    EXPECT_EQ(boxes.shown.size(), 3u) << "the autotile's name is taken again with the others";
    EXPECT_EQ(GraphicsAt(Pass(drawer, 0)).at({16, 0}), (std::vector<std::string>{Chip(5)}));
}

TEST_F(TileLayerDrawerTest, ANegativeTileInViewShowsItsBoxAndEndsWithStatusOne)
{
    MessageRecorder boxes;
    ExitTrap trap;
    MakeChipMap(20, 15, false);
    SetTile(1, 3, 4, -5);
    SetTile(0, 30 % 20, 4, -7);  // drawn as column 10 and column 30
    TileLayerDrawer drawer(map);
    int status = -1;
    try {
        Pass(drawer, 0);
    } catch (const ProcessExit& exit) {
        status = exit.code;
    }
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Layer 0 is visited first: column 10 of layer 0 comes before layer 1.
    EXPECT_EQ(boxes.shown[0].first, "タイル番号が異常です=>-7 位置(Layer0 X:10 Y:4)");
    EXPECT_EQ(boxes.shown[0].second, "Error!");

    SetTile(0, 10, 4, 0);
    TileLayerDrawer again(map);
    boxes.shown.clear();
    status = -1;
    try {
        Pass(again, 1);
    } catch (const ProcessExit& exit) {
        status = exit.code;
    }
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "タイル番号が異常です=>-5 位置(Layer1 X:3 Y:4)");
}

}  // namespace
