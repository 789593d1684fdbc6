// The character sprites, recorded: the sheet's columns by name and setting, the cell by direction,
// pattern and motion, the figure's place, the shadow as the figure rises, blends with opacity and
// half-hiding, and the player's afterimages and effect graphics; bad cells from a save draw
// nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/characters/passability.h"
#include "engine/game/drawing/character_sprite.h"
#include "tests/engine/game/drawing/map_drawing_fixture.h"
#include "tests/engine/support/message_recorder.h"

namespace {

using namespace testing_support;

constexpr double kPi = std::numbers::pi;

// The angle of a "rotated at" line.
double AngleOf(const std::string& line)
{
    // Skips seven whitespace-separated words, which in a line such as "rotated at 300 192 85 85
    // 0.33 ..." are the two command words, the point, the next two numbers and the scale, and then
    // reads the angle. If the line is shorter, the read fails and 0.0 is returned, so a check
    // against 0.0 passes only when an angle was actually read.
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i < 7; ++i) in >> word;
    double angle = 0.0;
    in >> angle;
    return angle;
}

// The point 15 across and 23 up along `angle` from the player's point (300, 200), 8 above it.
std::string AlongAngle(double angle)
{
    // Angle 0 points up and grows clockwise: x adds 15 times sin and y subtracts 23 times cos,
    // each product cut toward zero by the cast. For π/2 this gives 300 + 15 = 315 and 192 - 0 =
    // 192. For π/4 it gives 300 + 10 = 310 and 192 - 16 = 176.
    return std::to_string(300 + static_cast<int>(15.0 * std::sin(angle))) + " " +
           std::to_string(192 - static_cast<int>(23.0 * std::cos(angle)));
}

std::string Angle(double angle)
{
    // Expected lines are compared as text, so an exact angle is written with four decimals to
    // match the recorded lines.
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", angle);
    return text;
}

class CharacterSpriteTest : public MapDrawingFixture {
protected:
    CharacterSpriteTest()
    {
        // Every test starts on a 40 x 30 map whose chip graphic is "chips", an 8 x 8 group of
        // 16-pixel cells. The walker and shadow sheets are cached up front so lookups by those
        // names succeed, and the hero is left with no followers.
        MakeMap(40, 30);
        map.chipGraphic = "chips";
        FakeGroup("chips", 64, 128, 128, 8, 8);
        // 6 x 4 cells of 24 x 32: the plain sheet of an eight-direction, three-pattern game.
        FakeGroup("CharaChip\\walker.png", 24, 144, 128, 6, 4, "walker");
        // The shadow sheet has the walker's 6 x 4 layout of 24 x 32 cells and is recorded as
        // "shadow".
        FakeGroup("CharaChip\\shadow.png", 24, 144, 128, 6, 4, "shadow");
        GetHero().followers.clear();
    }

    // An event with sheet `name` at pixel (100, 200) of the map, facing down, pattern 1.
    MapEvent& Walker(const std::string& name = "CharaChip\\walker.png")
    {
        // The index is the current event count, so once ReplaceMapEvents has emptied the list the
        // new event is index 0, the one EventSprite looks up by default. Positions are in 64ths of
        // a pixel, so 64 * 100 is pixel 100. Direction 2 is the sheet's down row.
        MapEvent& event = AddEvent(static_cast<std::int32_t>(map.events.size()), 4, 4, -1);
        event.chipName = name;
        event.eightDirGraphics = 1;
        event.preciseX = 64 * 100;
        event.preciseY = 64 * 200;
        event.direction = 2;
        event.pattern = 1;
        return event;
    }
    // A sprite holds only an owner kind and index. Drawing uses the owner's current fields, as the
    // tests that change an event after making its sprite show.
    CharacterSprite SpriteOf(SpriteOwner owner) { return MakeCharacterSprite(owner, DrawLinks()); }
    CharacterSprite EventSprite(std::int32_t index = 0) { return SpriteOf({SpriteOwner::Kind::kMapEvent, index}); }
    std::vector<std::string> Draw(CharacterSprite& sprite)
    {
        // The recorder keeps every earlier line, so the count taken before drawing marks where
        // this draw's lines begin.
        const std::size_t first = recorder.lines.size();
        DrawCharacterSprite(sprite, DrawLinks());
        return LinesFrom(first);
    }
    std::vector<std::string> DrawOnly(CharacterSprite& sprite, const std::string& prefix)
    {
        const std::size_t first = recorder.lines.size();
        DrawCharacterSprite(sprite, DrawLinks());
        // Same as Draw, but only this draw's lines that begin with `prefix` are returned.
        return recorder.LinesStartingWith(prefix, first);
    }
    // The hero as the player at pixel (300, 200), with the plain sheet.
    Hero& Player()
    {
        Hero& hero = GetHero();
        hero.isPlayer = 1;
        hero.chipName = "CharaChip\\walker.png";
        hero.eightDirGraphics = 1;
        hero.preciseX = 64 * 300;
        hero.preciseY = 64 * 200;
        // Every trail entry is set to the current point, so the player counts as standing still
        // and draws no afterimages unless a test moves the trail.
        for (int i = 0; i < 20; ++i) {
            hero.trailX[i] = hero.preciseX;
            hero.trailY[i] = hero.preciseY;
        }
        return hero;
    }
    // An effect graphic cached under its file name, recorded as `label`.
    void Effect(const char* utf8Name, const std::string& label)
    {
        // The UTF-8 name is converted with SjisText before caching, and that is the name under
        // which the sprite code finds it. It is a single 64 x 64 cell, recorded as cell 0 of
        // `label`.
        FakeGroup(system_services::SjisText(utf8Name), 0, 64, 64, 1, 1, label);
    }
};

TEST_F(CharacterSpriteTest, TheCellFollowsDirectionPatternMotionAndTheSheetsNaming)
{
    struct Case {
        const char* name;
        int eightDir, direction, pattern, moving;
        int columns, cell;
    };
    // The expected cells work out as row × columns + column + 1. For example, d3 p1 on the plain
    // sheet is 1 × 6 + 3 + 1 + 1 = 11, and the moving T.png case d9 p2 is 3 × 8 + 4 + (2 + 1) + 1
    // = 32. The upper-case .PNG names still pick the T and TX layouts.
    const Case cases[] = {
        // Plain sheet, 2P = 6 columns: rows down, left, right, up; diagonals in the right half.
        {"CharaChip\\walker.png", 1, 2, 1, 0, 6, 2},
        {"CharaChip\\walker.png", 1, 4, 0, 1, 6, 7},
        {"CharaChip\\walker.png", 1, 6, 2, 0, 6, 15},
        {"CharaChip\\walker.png", 1, 8, 1, 0, 6, 20},
        {"CharaChip\\walker.png", 1, 1, 0, 0, 6, 4},
        {"CharaChip\\walker.png", 1, 3, 1, 0, 6, 11},
        {"CharaChip\\walker.png", 1, 7, 2, 0, 6, 18},
        {"CharaChip\\walker.png", 1, 9, 0, 0, 6, 22},
        // A four-direction sheet: the columns are halved and no half is added.
        {"CharaChip\\walker.png", 0, 2, 0, 0, 3, 1},
        {"CharaChip\\walker.png", 0, 4, 2, 0, 3, 6},
        {"CharaChip\\walker.png", 0, 3, 1, 0, 3, 5},
        // "T.png": column 0 standing, p + 1 moving; 2P + 2 columns.
        {"CharaChip\\heroT.png", 1, 2, 1, 0, 8, 1},
        {"CharaChip\\heroT.png", 1, 2, 1, 1, 8, 3},
        {"CharaChip\\heroT.PNG", 1, 6, 0, 1, 8, 18},
        {"CharaChip\\heroT.png", 1, 9, 2, 1, 8, 24 + 1 + 4 + 3},
        {"CharaChip\\heroT.png", 0, 8, 0, 0, 4, 13},
        // "TX.png": 4P columns; even directions add 3 moving, diagonals K / 2 and K / 4.
        {"CharaChip\\heroTX.png", 1, 2, 0, 0, 12, 1},
        {"CharaChip\\heroTX.png", 1, 2, 2, 0, 12, 3},
        {"CharaChip\\heroTX.png", 1, 2, 0, 1, 12, 4},
        {"CharaChip\\heroTX.png", 1, 2, 2, 1, 12, 6},
        {"CharaChip\\heroTX.PNG", 1, 1, 0, 0, 12, 7},
        {"CharaChip\\heroTX.png", 1, 1, 1, 1, 12, 11},
        {"CharaChip\\heroTX.png", 0, 4, 1, 1, 6, 6 + 1 + 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " d" + std::to_string(c.direction) + " p" + std::to_string(c.pattern) +
                     (c.moving != 0 ? " moving" : "") + (c.eightDir != 0 ? " 8" : " 4"));
        // Names other than the walker get a 12 x 4 sheet of 24 x 32 cells, which is wide enough
        // for the 12-column TX layout. A name already found in the cache is not added again.
        if (FindGraphicGroup(cache, c.name) < 0) FakeGroup(c.name, 48, 288, 128, 12, 4, "sheet");
        // The list is emptied for each case so that Walker's event is index 0 again.
        ReplaceMapEvents(map, {});
        MapEvent& event = Walker(c.name);
        event.eightDirGraphics = static_cast<std::uint8_t>(c.eightDir);
        event.direction = static_cast<std::int16_t>(c.direction);
        event.pattern = static_cast<std::int16_t>(c.pattern);
        event.moving = static_cast<std::uint8_t>(c.moving);
        CharacterSprite sprite = EventSprite();
        // The columns and cell are checked after a draw, once the event's direction, pattern and
        // motion set above have been applied.
        Draw(sprite);
        EXPECT_EQ(sprite.columns, c.columns);
        EXPECT_EQ(sprite.cell, c.cell);
    }
}

TEST_F(CharacterSpriteTest, TheFigureStandsOnItsFootLineAndIsSkippedFarOffTheScreen)
{
    Walker();
    CharacterSprite sprite = EventSprite();
    // The cell size is the 144 x 128 sheet split 6 x 4. The offsets put the figure's centre on the
    // event's x + 8 and its feet on the foot line: 12 + 8 = 20 and 32 + 4 = 36.
    EXPECT_EQ(sprite.cellWidth, 24);
    EXPECT_EQ(sprite.cellHeight, 32);
    EXPECT_EQ(sprite.offsetX, 24 / 2 + 8);
    EXPECT_EQ(sprite.offsetY, 32 + 4);
    // Centre x: 100 + 8; foot: (12800 + 8) / 64 + 16, and 4 lower for a map event.
    EXPECT_EQ(Draw(sprite), (std::vector<std::string>{"blend 0 255", "graphic 88 184 walker:2 1"}));
    // The graphic is placed at the screen point minus the offsets: 108 - 20 = 88 and 220 - 36 =
    // 184.
    EXPECT_EQ(sprite.screenX, 108);
    EXPECT_EQ(sprite.screenY, 220);

    // The shake moves it; the scroll too.
    map.shakeOffsetX = 3;
    map.shakeOffsetY = -2;
    map.scrollX = 64 * 10;
    // x is 108 - 640 / 64 + 3 - 20 = 81, and y is 184 - 2 = 182.
    EXPECT_EQ(DrawOnly(sprite, "graphic"), (std::vector<std::string>{"graphic 81 182 walker:2 1"}));
    map.shakeOffsetX = 0;
    map.shakeOffsetY = 0;

    struct Case {
        std::int32_t scrollX, scrollY;
        bool drawn;
    };
    // Screen x from 108 - scrollX / 64 must lie in -128 ... 704, y from (12808 - scrollY) / 64 + 20,
    // truncated toward zero, in -64 ... 544.
    const Case cases[] = {{64 * 236, 0, true},   {64 * 237, 0, false}, {64 * -596, 0, true},
                          {64 * -597, 0, false}, {0, 64 * 285, true},  {0, 64 * 286, false},
                          {0, 64 * -324, true},  {0, 64 * -325, false}};
    // Each pair straddles a limit. scrollX 64 × 236 gives x = 108 - 236 = -128 and is still drawn,
    // while one pixel more gives -129. scrollY 64 × 285 gives (12808 - 18240) / 64 = -84.875,
    // truncated to -84, plus 20 is -64; 64 × 286 gives -85 + 20 = -65 and is skipped.
    for (const Case& c : cases) {
        map.scrollX = c.scrollX;
        map.scrollY = c.scrollY;
        EXPECT_EQ(DrawOnly(sprite, "graphic").size(), c.drawn ? 1u : 0u) << c.scrollX << "," << c.scrollY;
    }
}

TEST_F(CharacterSpriteTest, ATileFigureIsACellOfTheChipGraphicOnItsCell)
{
    MapEvent& event = Walker();
    event.chipName.clear();
    event.graphicNumber = 5;
    CharacterSprite sprite = EventSprite();
    // A tile figure's cell is graphicNumber + 1 = 6. It is a 16 x 16 chip, offset by half its
    // width and its full height, so it is drawn at 108 - 8 = 100 and 220 - 16 = 204.
    EXPECT_EQ(sprite.cell, 6);
    EXPECT_EQ(sprite.offsetX, 8);
    EXPECT_EQ(sprite.offsetY, 16);
    EXPECT_EQ(DrawOnly(sprite, "graphic"), (std::vector<std::string>{"graphic 100 204 chips:6 1"}));

    // Half-hidden on area chips, it is cut in cells of T along the chip graphic's 8 columns.
    map.flags[8 + 7] = kChipArea;
    // Chip 7, whose flag entry was just set to kChipArea, is laid on layer 2 over cells (4, 4) to
    // (5, 5).
    for (int x = 4; x <= 5; ++x)
        for (int y = 4; y <= 5; ++y) SetTile(2, x, y, 7);
    // Graphic 5 lies in column 5 of the chip graphic's 8, so both parts are cut at source x 5 × 16
    // = 80. The lower 8 rows (source y 8, screen y 212) are drawn before the upper 8 (source y 0,
    // screen y 204).
    EXPECT_EQ(DrawOnly(sprite, "part"), (std::vector<std::string>{"part 100 212 80 8 16 8 chips:0 1 0",
                                                                  "part 100 204 80 0 16 8 chips:0 1 0"}));
}

TEST_F(CharacterSpriteTest, TheShadowShrinksAsTheFigureRisesAboveItsGroundLine)
{
    SetShadowFile(1, "CharaChip\\shadow.png");
    // A wall row at map row 10 under the event's cell: its ground line is at y 162.
    map.flags[8 + 9] = kChipDirectionBits;
    SetTile(0, 4, 10, 9);
    struct Case {
        int rise;
        int a, b;
    };
    const Case cases[] = {{0, 0, 0}, {16, 2, 4}, {80, 6, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        ReplaceMapEvents(map, {});
        MapEvent& event = Walker();
        // The first page option selects shadow file 1, the number registered with SetShadowFile
        // above.
        event.pageOptions = {1};
        // The foot line, 4 lower for an event, lies `rise` above the ground.
        event.preciseY = 64 * (162 - c.rise - 4 - 16);
        CharacterSprite sprite = EventSprite();
        // The shadow is anchored at half the cell width and the full cell height: 12 and 32.
        EXPECT_EQ(sprite.shadowOffsetX, 12);
        EXPECT_EQ(sprite.shadowOffsetY, 32);
        const std::vector<std::string> lines = Draw(sprite);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(sprite.groundY, 162);
        // The shadow fills the figure's 24 x 32 box resting on the ground line (x 88 to 112, y 130
        // to 162), pulled in by b on each side and by a at top and bottom. At rise 16 it spans 92
        // to 108 and 132 to 160; on the ground it is the whole box. It is the line between the
        // blend and the figure, so the shadow is drawn first.
        EXPECT_EQ(lines[1], "stretched " + std::to_string(88 + c.b) + " " + std::to_string(130 + c.a) + " " +
                                std::to_string(112 - c.b) + " " + std::to_string(162 - c.a) + " shadow:2 1");
    }

    // No shadow without the setting, with noShadow, or with no file for the number; an empty
    // option list reads shadow 0.
    ReplaceMapEvents(map, {});
    MapEvent& event = Walker();
    event.pageOptions = {1};
    event.noShadow = 1;
    CharacterSprite quiet = EventSprite();
    EXPECT_TRUE(DrawOnly(quiet, "stretched").empty());
    map.events[0].noShadow = 0;
    map.events[0].pageOptions.clear();
    SetShadowFile(0, "CharaChip\\shadow.png");
    CharacterSprite fromZero = EventSprite();
    // With an empty option list, the sprite finds shadow file 0 when it is made.
    EXPECT_GE(fromZero.shadowSheet, 0);
    map.events[0].pageOptions = {3};  // no such record
    Draw(fromZero);
    // The shadow is looked up again when drawing: option 3 has no shadow record, so the draw sets
    // shadowSheet back to -1 instead of keeping the sheet found at creation.
    EXPECT_EQ(fromZero.shadowSheet, -1);
}

TEST_F(CharacterSpriteTest, BlendKindsOpacityAndHalfHidingChooseTheBlendAndTheCut)
{
    map.flags[8 + 7] = kChipArea;
    struct Case {
        int kind, opacity;
        bool hidden;
        std::vector<std::string> expected;
    };
    const std::string whole = "graphic 88 184 walker:2 1";
    // Both parts are cut at source x 24. The lower part is the last 8 of the 32 rows, placed 24
    // below the top at y 208; the upper part is the first 24 rows.
    const std::string lower = "part 88 208 24 24 24 8 walker:0 1 0";
    const std::string upper = "part 88 184 24 0 24 24 walker:0 1 0";
    // Kind 0 uses blend 0 at full opacity and blend 1 below it. Kinds 1, 2 and 3 use blends 2, 3
    // and 4 at any opacity, and an unknown kind such as 7 falls back to blend 0. When half-hidden,
    // the lower part is drawn at a third of the opacity, cut toward zero (255 → 85, 99 → 33, 30 →
    // 10), so even a full kind 0 figure uses blend 1 for its lower part.
    const Case cases[] = {
        {0, 255, false, {"blend 0 255", whole}},
        {0, 200, false, {"blend 1 200", whole}},
        {0, 0, false, {"blend 1 0", whole}},
        {1, 255, false, {"blend 2 255", whole}},
        {2, 120, false, {"blend 3 120", whole}},
        {3, 90, false, {"blend 4 90", whole}},
        {7, 255, false, {"blend 0 255", whole}},
        {0, 255, true, {"blend 1 85", lower, "blend 0 255", upper}},
        {0, 150, true, {"blend 1 50", lower, "blend 1 150", upper}},
        {1, 255, true, {"blend 2 85", lower, "blend 2 255", upper}},
        {2, 99, true, {"blend 3 33", lower, "blend 3 99", upper}},
        {3, 30, true, {"blend 4 10", lower, "blend 4 30", upper}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.opacity) + (c.hidden ? " hidden" : ""));
        // Layer 1 under the event gets chip 7, the area chip flagged above, only in the hidden
        // cases; 0 clears it for the others.
        for (int x = 4; x <= 5; ++x)
            for (int y = 4; y <= 5; ++y) SetTile(1, x, y, c.hidden ? 7 : 0);
        ReplaceMapEvents(map, {});
        MapEvent& event = Walker();
        event.pageByte3 = static_cast<std::uint16_t>(c.kind);
        event.opacity = static_cast<std::int16_t>(c.opacity);
        CharacterSprite sprite = EventSprite();
        EXPECT_EQ(Draw(sprite), c.expected);
    }
    // A jumping figure is never half-hidden.
    map.events[0].jumpHalf = 4;
    map.events[0].jumpCounter = 4;
    map.events[0].pageByte3 = 0;
    map.events[0].opacity = 255;
    CharacterSprite jumping = EventSprite();
    EXPECT_TRUE(DrawOnly(jumping, "part").empty());
}

TEST_F(CharacterSpriteTest, CellsOutsideTheSheetFromASaveOrAPageDrawNothing)
{
    struct Case {
        int direction, pattern;
    };
    // Direction 0, negative and overlarge directions, patterns past the sheet's three and both
    // ends of the 16-bit range each leave out the figure's graphic line.
    const Case cases[] = {{0, 0}, {-3, 1}, {100, 1}, {2, 50}, {2, -2}, {-32768, -32768}, {32767, 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.pattern));
        ReplaceMapEvents(map, {});
        MapEvent& event = Walker();
        event.direction = static_cast<std::int16_t>(c.direction);
        event.pattern = static_cast<std::int16_t>(c.pattern);
        CharacterSprite sprite = EventSprite();
        EXPECT_TRUE(DrawOnly(sprite, "graphic").empty());
    }
    // A tile figure past the chip graphic, and a sprite whose event has gone.
    ReplaceMapEvents(map, {});
    // INT_MAX as a graphic number lies far past the chip graphic's 64 cells.
    Walker().graphicNumber = INT_MAX;
    CharacterSprite tile = EventSprite();
    EXPECT_TRUE(DrawOnly(tile, "graphic").empty());
    // No event has index 5, so the draw records nothing, not even a blend line.
    CharacterSprite gone = EventSprite(5);
    EXPECT_TRUE(Draw(gone).empty());
    // An empty sheet name draws nothing at all.
    ReplaceMapEvents(map, {});
    MapEvent& nameless = Walker("");
    nameless.pageOptions = {0};
    CharacterSprite none = EventSprite();
    EXPECT_EQ(none.sheet, -1);
    EXPECT_TRUE(DrawOnly(none, "graphic").empty());
}

TEST_F(CharacterSpriteTest, TheSheetIsTakenAgainWhenTheGraphicChanges)
{
    MessageRecorder boxes;
    MapEvent& event = Walker();
    CharacterSprite sprite = EventSprite();
    // The sheet index found at creation is kept across 100 draws while the name is unchanged.
    const std::int32_t walker = sprite.sheet;
    for (int frame = 0; frame < 100; ++frame) Draw(sprite);
    EXPECT_EQ(sprite.sheet, walker);
    event.chipName = "CharaChip\\missing.png";
    // Once the name changes to one that is not cached, no frame draws the figure, and sheet ends
    // at -1.
    for (int frame = 0; frame < 100; ++frame) EXPECT_TRUE(DrawOnly(sprite, "graphic").empty());
    EXPECT_EQ(boxes.shown.size(), 1u) << "one box for the name, not one a frame";
    EXPECT_EQ(sprite.sheet, -1);
    event.chipName = "CharaChip\\walker.png";
    // Setting the name back is noticed on the next draw, which finds the walker sheet again.
    EXPECT_EQ(DrawOnly(sprite, "graphic").size(), 1u);
}

TEST_F(CharacterSpriteTest, AfterimagesFollowTheTrailUpToTheCountAndNotWhileStandingStill)
{
    Hero& hero = Player();
    for (int i = 0; i < 20; ++i) {
        // Entry i lies i × 4 pixels left of the player. Trail cell 103 stands for sheet cell 103 -
        // 100 = 3, recorded as walker:3.
        hero.trailX[i] = hero.preciseX - i * 64 * 4;
        hero.trailCell[i] = 100 + 3;
    }
    CharacterSprite sprite = SpriteOf({SpriteOwner::Kind::kHero, 0});
    // A tone brighter in every colour sets no bright colour of its own: each one drawn is an
    // afterimage's.
    MainInterpreter& interpreter = GetMainInterpreter();
    interpreter.toneR = interpreter.toneG = interpreter.toneB = 1;
    // spriteValue is the number of trail entries, counted back from entry 1, that may show an
    // afterimage.
    GetMainInterpreter().spriteValue = 5;
    std::vector<std::string> lines = Draw(sprite);
    std::vector<std::string> afterimages;
    // Afterimages are drawn from the farthest used entry, i = 5, down to 1, and each is darker and
    // fainter the farther back it is. For i = 5 this gives bright 40 65 205, blend 2 230 and x 300
    // - 20 + 8 - 20 = 268.
    for (int i = 5; i >= 1; --i) {
        afterimages.push_back("bright " + std::to_string(165 - 25 * i) + " " + std::to_string(165 - 20 * i) + " " +
                              std::to_string(255 - 10 * i));
        afterimages.push_back("blend 2 " + std::to_string(255 - 5 * i));
        // x: 300 - 4i + 8 - 20; y: (12800 + 8) / 64 + 16 - 36.
        afterimages.push_back("graphic " + std::to_string(300 - 4 * i + 8 - 20) + " 180 walker:3 1");
    }
    ASSERT_GE(lines.size(), afterimages.size());
    // The first 15 lines are the five afterimages, three lines each, all before the figure itself.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 15), afterimages);

    for (const int count : {1, 0, -3}) {
        GetMainInterpreter().spriteValue = count;
        // A count of zero or below draws no afterimage.
        EXPECT_EQ(DrawOnly(sprite, "bright").size(), count > 0 ? static_cast<std::size_t>(count) : 0u);
    }
    GetMainInterpreter().spriteValue = 19;
    // Trail cells of 99 and below are not afterimages; cell 0 and cells past the sheet draw nothing.
    hero.trailCell[1] = 99;
    hero.trailCell[2] = 100;
    hero.trailCell[3] = 199;
    hero.trailCell[4] = INT_MIN;
    // Of entries 1 to 19, the four cells set above drop entries 1 to 4, which leaves 15.
    EXPECT_EQ(DrawOnly(sprite, "bright").size(), 15u);
    // Standing still over the whole trail leaves none.
    for (int i = 0; i < 20; ++i) {
        hero.trailX[i] = hero.preciseX;
        // Only the farthest entry is off, by exactly 64, that is one pixel, and that still counts
        // as standing still; 65 below does not.
        hero.trailY[i] = hero.preciseY + (i == 19 ? 64 : 0);
    }
    EXPECT_TRUE(DrawOnly(sprite, "bright").empty());
    hero.trailY[19] = hero.preciseY + 65;
    EXPECT_FALSE(DrawOnly(sprite, "bright").empty());
}

TEST_F(CharacterSpriteTest, ThePlayersPointerPullLineAndFlameAreDrawnAtItsPoint)
{
    Hero& hero = Player();
    Effect("picture\\右クリック.png", "pointer");
    Effect("CharaChip\\エフェクト・火炎方向.png", "flame");
    CharacterSprite sprite = SpriteOf({SpriteOwner::Kind::kHero, 0});
    std::vector<std::string> lines = Draw(sprite);
    // With no switches set, the player is drawn plainly: a white bright, blend 0, and the figure
    // at 308 - 20 = 288 and 216 - 36 = 180.
    EXPECT_EQ(lines, (std::vector<std::string>{"bright 255 255 255", "blend 0 255", "graphic 288 180 walker:2 1"}));

    mapWords.nearEvent = 1;
    words.pullLineSwitch = 1;
    // The pull pair (60, -120) ends the line at (310, 180), 10 right of and 20 above the player's
    // point (300, 200).
    hero.pairA = 60;
    hero.pairB = -120;
    words.flameDirectionSwitch = 1;
    hero.velocityX = 10;
    hero.velocityY = 0;
    lines = Draw(sprite);
    const std::vector<std::string> expected = {
        "bright 255 255 255",
        "blend 0 160",
        "graphic 275 135 pointer:0 1",
        "blend 2 250",
        "line 300 200 310 180 #3C1414 3",
        "circle 310 180 6 #3C1414 1",
        "line 300 200 310 180 #FF7878 1",
        "circle 310 180 5 #FF7878 0",
        "blend 1 170",
        "rotated at 315 192 30 200 1 " + Angle(kPi / 2) + " flame:0 1 0",
        "blend 0 255",
        "graphic 288 180 walker:2 1",
    };
    EXPECT_EQ(lines, expected);

    // Pointing straight left or right, and the angle of a velocity up and to the left.
    words.flameHorizontalSwitch = 1;
    // With the horizontal switch, a leftward velocity gives 3π/2 at 300 - 15 = 285.
    hero.velocityX = -3;
    EXPECT_EQ(DrawOnly(sprite, "rotated at"),
              (std::vector<std::string>{"rotated at 285 192 30 200 1 " + Angle(3 * kPi / 2) + " flame:0 1 0"}));
    words.flameHorizontalSwitch = 0;
    hero.velocityX = -10;
    hero.velocityY = -10;
    // A velocity of (-10, -10) points up and to the left, which is 7π/4 on the clockwise-from-up
    // scale.
    const double angle = 7 * kPi / 4;
    EXPECT_EQ(DrawOnly(sprite, "rotated at"),
              (std::vector<std::string>{"rotated at " + AlongAngle(angle) + " 30 200 1 " + Angle(angle) + " flame:0 1 0"}));

    // With no pull vector no line.
    hero.pairA = 0;
    hero.pairB = 0;
    EXPECT_TRUE(DrawOnly(sprite, "line").empty());
}

TEST_F(CharacterSpriteTest, TheGaugeTurnsItsHandsAndGrowsWithItsRamp)
{
    Player();
    Effect("Picture\\[ケル]ゼフィルコア円.png", "circle");
    Effect("Picture\\[ケル]ゼフィルコア長針.png", "long");
    Effect("Picture\\[ケル]ゼフィルコア短針.png", "short");
    CharacterSprite sprite = SpriteOf({SpriteOwner::Kind::kHero, 0});
    MainInterpreter& words85 = GetMainInterpreter();
    words85.gaugeLit = 1;
    words85.gaugeUsed = 25;
    words85.gaugeCapacity = 100;
    struct Case {
        int ramp, mode, capacity;
        std::string blend, scale;
        double longDivisor;
        bool shortHand;
    };
    // Ramp 10 is a third of 30 and gives scale 0.33; ramp 0 gives scale 0. The circle turns by
    // -used × π/50, the long hand by used × π / divisor + π/2, and the short hand by used × 2π /
    // capacity. The short hand is left out when capacity is 0. Mode 1 uses divisor 10 instead of
    // 5.5 and a fainter blend.
    const Case cases[] = {
        {10, 0, 100, "blend 2 205", "0.33", 5.5, true},
        {10, 1, 100, "blend 2 143", "0.33", 10.0, true},
        {30, 0, 100, "blend 2 105", "1", 5.5, true},
        {30, 1, 100, "blend 2 52", "1", 10.0, true},
        {30, 0, 0, "blend 2 105", "1", 5.5, false},
        {0, 0, 100, "blend 2 255", "0", 5.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ramp) + " " + std::to_string(c.mode) + " " + std::to_string(c.capacity));
        words85.gaugeRamp = c.ramp;
        words85.gaugeMode = c.mode;
        words85.gaugeCapacity = c.capacity;
        const std::size_t first = recorder.lines.size();
        Draw(sprite);
        std::vector<std::string> expected = {
            c.blend,
            "rotated at 300 192 85 85 " + c.scale + " " + Angle(-25 * kPi / 50) + " circle:0 1 0",
            "rotated at 300 192 85 85 " + c.scale + " " + Angle(25 * kPi / c.longDivisor + kPi / 2) + " long:0 1 0",
        };
        if (c.shortHand) {
            expected.push_back("rotated at 300 192 85 85 " + c.scale + " " + Angle(25 * 2 * kPi / c.capacity) +
                               " short:0 1 0");
        }
        const std::vector<std::string> lines = LinesFrom(first);
        ASSERT_GE(lines.size(), expected.size() + 1);
        // The gauge lines are checked from the second recorded line onward.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + static_cast<long>(expected.size())),
                  expected);
    }
    // Below a full ramp a negative use counts as none; at a full ramp the circle turns back.
    words85.gaugeUsed = -10;
    words85.gaugeCapacity = 100;
    words85.gaugeRamp = 20;
    const std::vector<std::string> growing = DrawOnly(sprite, "rotated at");
    ASSERT_EQ(growing.size(), 3u);
    // With used -10 below a full ramp, the circle and the short hand stay at 0 and the long hand
    // at its π/2 start.
    EXPECT_DOUBLE_EQ(AngleOf(growing[0]), 0.0) << growing[0];
    EXPECT_NEAR(AngleOf(growing[1]), kPi / 2, 1e-4) << growing[1];
    EXPECT_DOUBLE_EQ(AngleOf(growing[2]), 0.0) << growing[2];
    words85.gaugeRamp = 30;
    const std::vector<std::string> full = DrawOnly(sprite, "rotated at");
    ASSERT_EQ(full.size(), 3u);
    // At ramp 30 the circle uses the raw -10, giving -(-10)π/50 = 10π/50, while both hands still
    // read no use.
    EXPECT_NEAR(AngleOf(full[0]), 10 * kPi / 50, 1e-4) << full[0];
    EXPECT_NEAR(AngleOf(full[1]), kPi / 2, 1e-4) << full[1];
    EXPECT_DOUBLE_EQ(AngleOf(full[2]), 0.0) << full[2];
    words85.gaugeLit = 0;
    EXPECT_TRUE(DrawOnly(sprite, "rotated").empty());
}

TEST_F(CharacterSpriteTest, TheAimArrowAndTheEffectsListAfterTheFigure)
{
    Hero& hero = Player();
    Effect("CharaChip\\エフェクト・進行方向.png", "aim");
    Effect("CharaChip\\エフェクト・進行方向2.png", "drift");
    Effect("CharaChip\\エフェクト・衝撃波.png", "wave");
    CharacterSprite sprite = SpriteOf({SpriteOwner::Kind::kHero, 0});
    MainInterpreter& interpreter = GetMainInterpreter();
    interpreter.aimArrowSwitch = 1;
    interpreter.aimPreviewX = 480;
    interpreter.aimPreviewY = 0;
    interpreter.aimingFlag = 1;
    std::vector<std::string> lines = Draw(sprite);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "graphic 288 180 walker:2 1") << "the arrow comes after the figure";
    EXPECT_EQ(lines[3], "blend 1 170");
    // While aiming, the preview (480, 0) points right: the aim graphic is drawn at angle π/2 at
    // AlongAngle(π/2), scale 0.5.
    EXPECT_EQ(lines[4], "rotated at 315 192 80 140 0.5 " + Angle(kPi / 2) + " aim:0 1 0");
    interpreter.aimingFlag = 0;
    interpreter.aimPreviewY = -1920;
    // When not aiming, the drift graphic is used. The preview (480, -1920) points mostly up, at
    // angle atan2(480, 1920), and is drawn at scale 2.
    const double steep = std::atan2(480.0, 1920.0);
    EXPECT_EQ(DrawOnly(sprite, "rotated at"),
              (std::vector<std::string>{"rotated at " + AlongAngle(steep) + " 80 140 2 " + Angle(steep) + " drift:0 1 0"}));
    // A short preview is cleared and drawn at no size.
    interpreter.aimPreviewX = 29;
    interpreter.aimPreviewY = -29;
    // (29, -29) gives π/4 at 300 + 10 and 192 - 16. This draw also sets the preview to zero, so
    // the next draw shows no arrow.
    EXPECT_EQ(DrawOnly(sprite, "rotated at"),
              (std::vector<std::string>{"rotated at 310 176 80 140 0 " + Angle(kPi / 4) + " drift:0 1 0"}));
    EXPECT_EQ(interpreter.aimPreviewX, 0);
    EXPECT_EQ(interpreter.aimPreviewY, 0);
    EXPECT_TRUE(DrawOnly(sprite, "rotated at").empty());

    // Homing sparks as circles, launches as shockwaves, other codes nothing; a trailing pair is
    // not a triple.
    hero.effectList = {12345, 64 * 50, 64 * 60, 2123456, 64 * 10, 64 * -5, 5, 0, 0, 19999, 0, 0, 12000, 7};
    lines = Draw(sprite);
    const std::vector<std::string> expected = {"blend 2 255", "circle 50 60 23 #5050FF 1",
                                               "rotated 10 -5 0.966 2.34 wave:0 1 0", "blend 2 255",
                                               "circle 0 0 99 #5050FF 1"};
    ASSERT_GE(lines.size(), expected.size());
    // The effects are the last lines of the draw, after the figure and the arrow.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
}

TEST_F(CharacterSpriteTest, ALockedOnEventShowsItsMarkerWhileItsTimerRuns)
{
    Effect("boss\\ケルヴァリンロックオン.png", "lock");
    MapEvent& event = Walker();
    CharacterSprite sprite = EventSprite();
    EXPECT_TRUE(DrawOnly(sprite, "rotated").empty());
    event.markHold = 1;
    event.markTimer = 5;
    // With a hold and a running timer, the marker is drawn first, centred on x 100 and y 192,
    // before the figure's own blend and graphic.
    EXPECT_EQ(Draw(sprite), (std::vector<std::string>{"blend 2 75", "rotated 100 192 1.67 0 lock:0 1 0",
                                                      "blend 0 255", "graphic 88 184 walker:2 1"}));
    event.markHold = 0;
    event.markTimer = 0;
    EXPECT_TRUE(DrawOnly(sprite, "rotated").empty());

    // A missing marker file is asked for once, not every frame.
    MessageRecorder boxes;
    ReplaceMapEvents(map, {});
    // Clearing the cache also drops the marker graphic; only the walker sheet is put back, so the
    // marker cannot be found.
    ForgetGraphicCache(cache);
    FakeGroup("CharaChip\\walker.png", 24, 144, 128, 6, 4, "walker");
    MapEvent& marked = Walker();
    marked.markHold = 1;
    marked.markTimer = 3;
    CharacterSprite again = EventSprite();
    for (int frame = 0; frame < 30; ++frame) EXPECT_TRUE(DrawOnly(again, "rotated").empty());
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The failure is kept in the sprite as kEffectFailed, which is why later frames do not look
    // the file up again.
    EXPECT_EQ(again.lockOnGraphic, kEffectFailed);
}

}  // namespace
