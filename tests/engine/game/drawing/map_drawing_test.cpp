// The whole map's drawing, recorded: the order of the background, the tile passes, the other
// features' layers, the sprites and the fog; the view made anew after the cache is emptied; and
// a steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/drawing/map_drawing.h"
#include "tests/engine/game/drawing/map_drawing_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace {

using namespace testing_support;

class MapDrawingTest : public MapDrawingFixture {
protected:
    MapDrawingTest()
    {
        MakeMap(40, 30);
        map.chipGraphic = "chips";
        FakeGroup("chips", 64, 128, 128, 8, 8);
        FakeGroup("CharaChip\\walker.png", 24, 144, 128, 6, 4, "walker");
        FakeGroup("Picture\\sky.png", 0, 64, 32, 1, 1, "sky");
        FakeGroup("Picture\\fog.png", 0, 64, 32, 1, 1, "fog");
        SetBackdrop(0, "Picture\\sky.png", 1, 0);
        SetBackdrop(1, "Picture\\fog.png", 2, 0);
        GetHero().followers.clear();
        GetHero().chipName = "CharaChip\\walker.png";
        GetHero().preciseX = 64 * 16 * 6;
        GetHero().preciseY = 64 * 16 * 6;
    }
    MapEvent& Walker(std::int32_t cellX, std::int32_t cellY, bool onTop = false)
    {
        MapEvent& event = AddEvent(static_cast<std::int32_t>(map.events.size()), cellX, cellY, -1);
        event.chipName = "CharaChip\\walker.png";
        event.preciseX = cellX * 64 * 16;
        event.preciseY = cellY * 64 * 16;
        event.onTop = onTop ? 1 : 0;
        return event;
    }
    // The recorded lines with each graphic's name only ("graphic chips:1"), runs of the same
    // line kept once.
    std::vector<std::string> Outline(const std::vector<std::string>& lines) const
    {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            std::string shown = line;
            if (line.rfind("graphic ", 0) == 0 || line.rfind("part ", 0) == 0) {
                const std::size_t name = line.rfind(' ', line.rfind(':'));
                shown = line.substr(0, line.find(' ')) + " " + line.substr(name + 1, line.find(':') - name - 1);
            }
            if (out.empty() || out.back() != shown) out.push_back(shown);
        }
        return out;
    }
};

TEST_F(MapDrawingTest, TheMapIsDrawnInItsLayersOrder)
{
    SetPlainChipFlag(3, 0x10);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) SetTile(0, x, y, 1);
    SetTile(1, 2, 2, 3);
    Walker(8, 8);        // below the hero: drawn after it
    Walker(2, 2, true);  // on top: after every other character
    GetMainInterpreter().mapLayerA[0] = 0;
    GetMainInterpreter().mapLayerB[0] = 1;
    std::unique_ptr<MapDrawing> view;
    RebuildSprites(view, DrawLinks());
    ASSERT_NE(view, nullptr);
    DrawMap(*view);
    const std::vector<std::string> expected = {
        "blend 0 255", "part sky",  "blend 0 255", "graphic chips", "pictures 0 1", "bright 255 255 255",
        "blend 0 255", "graphic walker",                                       // the hero
        "blend 0 255", "graphic walker", "blend 0 255", "graphic walker",    // event 0, event 1
        "blend 0 255", "graphic chips",                                       // the upper chip
        "blend 1 255", "part fog",
    };
    EXPECT_EQ(Outline(recorder.lines), expected);
    // The view's place is the scroll in pixels, the shake taken off twice by the passes.
    map.scrollX = 64 * 37;
    map.scrollY = -64 * 5;
    map.shakeOffsetX = 2;
    DrawMap(*view);
    EXPECT_EQ(view->tileLayers.viewX, 37 - 4);
    EXPECT_EQ(view->tileLayers.viewY, -5);
}

TEST_F(MapDrawingTest, TheViewMadeAnewAfterTheCacheIsEmptiedFindsTheGraphicsAgain)
{
    SetTile(0, 0, 0, 1);
    Walker(3, 3);
    GetMainInterpreter().mapLayerA[0] = 0;
    std::unique_ptr<MapDrawing> view;
    RebuildSprites(view, DrawLinks());
    DrawMap(*view);
    ASSERT_EQ(view->sprites.events.size(), 1u);

    // Every graphic gone and the groups numbered anew, in another order.
    ForgetGraphicCache(cache);
    recorder.graphicNames.clear();
    FakeGroup("Picture\\sky.png", 0, 64, 32, 1, 1, "sky2");
    FakeGroup("CharaChip\\walker.png", 24, 144, 128, 6, 4, "walker2");
    FakeGroup("chips", 64, 128, 128, 8, 8, "chips2");
    RebuildSprites(view, DrawLinks());
    const std::size_t first = recorder.lines.size();
    DrawMap(*view);
    const std::vector<std::string> outline = Outline(LinesFrom(first));
    for (const char* name : {"part sky2", "graphic chips2", "graphic walker2"}) {
        EXPECT_NE(std::find(outline.begin(), outline.end(), name), outline.end()) << name;
    }
    // The sprites follow the characters now on the map.
    Walker(4, 4);
    Walker(5, 5);
    RebuildSprites(view, DrawLinks());
    EXPECT_EQ(view->sprites.events.size(), 3u);
}

// A sprite made anew (a map entered, a load) loads its shadow again: the hero's and the
// followers' too, though their shadow numbers stayed what the old sprites had loaded.
TEST_F(MapDrawingTest, TheViewMadeAnewLoadsTheHerosAndFollowersShadowsAgain)
{
    SetShadowFile(1, "CharaChip\\shadow.png");
    FakeGroup("CharaChip\\shadow.png", 24, 144, 128, 6, 4, "shadow");
    Hero& hero = GetHero();
    hero.pageOptions = {1};
    MapCharacter follower;
    follower.chipName = hero.chipName;
    follower.pageOptions = {1};
    follower.preciseX = hero.preciseX;
    follower.preciseY = hero.preciseY;
    hero.followers = {follower};
    const auto shadowsDrawn = [&](std::unique_ptr<MapDrawing>& view) {
        RebuildSprites(view, DrawLinks());
        const std::size_t first = recorder.lines.size();
        DrawMap(*view);
        const std::vector<std::string> lines = LinesFrom(first);
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("stretched ", 0) == 0; });
    };
    std::unique_ptr<MapDrawing> view;
    EXPECT_EQ(shadowsDrawn(view), 2);
    EXPECT_EQ(hero.shownShadow, 1);

    ForgetGraphicCache(cache);
    recorder.graphicNames.clear();
    FakeGroup("CharaChip\\shadow.png", 24, 144, 128, 6, 4, "shadow2");
    FakeGroup("CharaChip\\walker.png", 24, 144, 128, 6, 4, "walker2");
    FakeGroup("chips", 64, 128, 128, 8, 8, "chips2");
    EXPECT_EQ(shadowsDrawn(view), 2);
    EXPECT_EQ(hero.followers[0].shownShadow, 1);
}

// The view made anew after the cache was emptied loads the sky and the fog again where they
// were: their phases go on and the speeds a script gave them stay. Only a new id starts over,
// at phase 0 with the database's speeds.
TEST_F(MapDrawingTest, TheViewMadeAnewKeepsTheSkysAndFogsPhasesAndSpeeds)
{
    MainInterpreter& main = GetMainInterpreter();
    main.mapLayerA[0] = 0;
    main.mapLayerB[0] = 1;
    std::unique_ptr<MapDrawing> view;
    RebuildSprites(view, DrawLinks());
    DrawMap(*view);
    EXPECT_EQ(main.mapLayerA[1], 1) << "the database's speeds come with the id";
    EXPECT_EQ(main.mapLayerB[1], 2);
    main.mapLayerA[1] = 40;  // a script's speeds
    main.mapLayerB[1] = 24;
    for (int frame = 0; frame < 3; ++frame) DrawMap(*view);
    const std::int32_t skyPhase = view->background.phaseX;
    const std::int32_t fogPhase = view->fog.phaseX;
    EXPECT_EQ(skyPhase, 1 + 3 * 40);
    EXPECT_EQ(fogPhase, 2 + 3 * 24);

    ForgetGraphicCache(cache);
    recorder.graphicNames.clear();
    FakeGroup("CharaChip\\walker.png", 24, 144, 128, 6, 4, "walker2");
    FakeGroup("Picture\\fog.png", 0, 64, 32, 1, 1, "fog2");
    FakeGroup("chips", 64, 128, 128, 8, 8, "chips2");
    FakeGroup("Picture\\sky.png", 0, 64, 32, 1, 1, "sky2");
    RebuildSprites(view, DrawLinks());
    const std::size_t first = recorder.lines.size();
    DrawMap(*view);
    const std::vector<std::string> outline = Outline(LinesFrom(first));
    for (const char* name : {"part sky2", "part fog2"}) {
        EXPECT_NE(std::find(outline.begin(), outline.end(), name), outline.end()) << name;
    }
    EXPECT_EQ(main.mapLayerA[1], 40);
    EXPECT_EQ(main.mapLayerB[1], 24);
    EXPECT_EQ(view->background.phaseX, skyPhase + 40);
    EXPECT_EQ(view->fog.phaseX, fogPhase + 24);

    // Another sky starts over.
    SetBackdrop(2, "Picture\\sky.png", 5, 0);
    main.mapLayerA[0] = 2;
    DrawMap(*view);
    EXPECT_EQ(main.mapLayerA[1], 5);
    EXPECT_EQ(view->background.phaseX, 5);
}

TEST_F(MapDrawingTest, ASteadyFrameAllocatesNothing)
{
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) SetTile(0, x, y, (x + y) % 20);
    map.autotileGraphics[0] = "pond";
    FakeGroup("pond", 6 * 20, 48, 160, 6, 20);
    for (int x = 0; x < 40; x += 2) SetTile(1, x, 3, 201234);
    for (int e = 0; e < 100; ++e) {
        MapEvent& event = Walker(e % 40, e / 40 * 3, e % 9 == 0);
        event.direction = static_cast<std::int16_t>(2 + 2 * (e % 4));
        event.moving = 1;
    }
    GetHero().isPlayer = 1;
    GetMainInterpreter().mapLayerA[0] = 0;
    GetMainInterpreter().mapLayerB[0] = 1;
    std::unique_ptr<MapDrawing> view;
    RebuildSprites(view, DrawLinks());
    for (int frame = 0; frame < 3; ++frame) DrawMap(*view);
    recorder.quiet = true;
    const int before = recorder.drawCount;
    CountAllocations count;
    for (int frame = 0; frame < 60; ++frame) {
        map.frameCounter = frame;
        map.scrollX = frame * 64;
        for (MapEvent& event : map.events) event.pattern = static_cast<std::int16_t>(frame % 3);
        DrawMap(*view);
    }
    EXPECT_EQ(count.Count(), 0);
    EXPECT_GT(recorder.drawCount - before, 60 * 1000);
}

}  // namespace
