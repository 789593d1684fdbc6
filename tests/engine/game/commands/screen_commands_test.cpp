// The character, picture and screen commands on the live session: the hero's transfer with its
// retries and stored places, the picture command's 13-, 14- and 15-integer forms and its image
// name from a string variable, the tone and flash levels, and the transition's set, prepare and
// start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/characters/hero.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/headless_library.h"

namespace {

using namespace testing_support;

class ScreenCommands : public ScriptTest {
protected:
    // The transition's image load and screen capture reach the library.
    HeadlessLibrary library_;

    // An image the cycle's cache already holds, so no file is read.
    static void CacheImage(const std::string& name, int columns, int rows)
    {
        PictureImageEntry entry;
        entry.fileName = name;
        entry.divisionsX = columns;
        entry.divisionsY = rows;
        entry.graphic = 900;
        for (int i = 0; i < columns * rows; ++i) entry.cells.push_back(901 + i);
        entry.cellWidth = 10;
        entry.cellHeight = 10;
        CurrentGameCycle().pictureImages.entries.push_back(entry);
    }
    static Picture* Find(int number) { return CurrentGameCycle().pictures.Find(number); }
    // The packed first integer of the picture command.
    static std::int32_t Fields(int operation, int source, int blend, int anchor, int relative, int scaleMode)
    {
        return operation | source << 4 | blend << 8 | anchor << 12 | relative << 16 | scaleMode << 20;
    }
};

TEST_F(ScreenCommands, TheHeroTransferWaitsItsTurnAndReadsStoredPlacesAsVariables)
{
    GameSystem& game = GetGameSystem();
    game.mapNumber = 3;
    GetHero().direction = 8;
    SetVar(1, 9);
    Load({Cmd({130, -1, NormalVar(1), 6, 4}), Add(0)});
    Frames(1);
    EXPECT_EQ(game.mapChangeRequested, 1);
    EXPECT_EQ((std::vector<int>{game.targetMap, game.targetX, game.targetY}), (std::vector<int>{4, 9, 6}));
    EXPECT_EQ(game.targetDirection, 8);
    // Another map: the interpreter waits before it goes on.
    EXPECT_GT(it.waitFrames, 0);
    EXPECT_EQ(Var(0), 0);

    // While a transfer is asked for (or a transition runs) the command is retried.
    Load({Cmd({130, -1, 1, 1, 3}), Add(0)});
    it.waitFrames = 0;
    SetVar(0, 0);
    Frames(3);
    EXPECT_EQ(Var(0), 0);
    game.mapChangeRequested = 0;
    game.transitionActive = 1;
    Frames(1);
    EXPECT_EQ(Var(0), 0);
    game.transitionActive = 0;
    Frames(1);
    // To the current map: no wait, the script goes on.
    EXPECT_EQ(game.targetMap, 3);
    EXPECT_EQ(it.waitFrames, 0);
    EXPECT_EQ(Var(0), 1);

    // A stored place of system database type 7: each number is itself a variable reference.
    GameDatabase& system = GetSystemDatabase();
    system.types.resize(8);
    system.layouts.resize(8);
    system.types[7].descriptors = {1000, 1001, 1002};
    DatabaseRecord place;
    place.numbers = {NormalVar(2), 12, NormalVar(3)};
    system.types[7].records = {DatabaseRecord{}, place};
    SetVar(2, 5);
    SetVar(3, 13);
    game.mapChangeRequested = 0;
    Load({Cmd({130, -10001, 1, 0, 0})});
    Frames(1);
    EXPECT_EQ((std::vector<int>{game.targetMap, game.targetX, game.targetY}), (std::vector<int>{5, 12, 13}));
}

TEST_F(ScreenCommands, ThePictureCommandsThreeFormsAndItsNamedImage)
{
    CacheImage("Picture\\p.bmp", 2, 2);
    const std::int32_t show = Fields(0, 0, 2, 1, 0, 1);
    // 13 integers: colour 0x646464 and no delay.
    Load({Cmd({150, show, 5, 0, 2, 2, 3, 128, 40, 50, 300, 0, 0}, 0, {"Picture\\p.bmp"}),
          // 14: the colour as written.
          Cmd({150, show, 6, 0, 2, 2, 1, 255, 0, 0, 100, 0, 0, 200 * 65536 + 100 * 256 + 100}, 0, {"Picture\\p.bmp"}),
          // 15: the delay through a variable.
          Cmd({150, show, 7, 0, 2, 2, 1, 255, 0, 0, 100, 0, 0, 0x646464, NormalVar(4)}, 0, {"Picture\\p.bmp"})});
    SetVar(4, 3);
    Frames(1);
    const Picture* five = Find(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ((std::vector<int>{five->cell, five->alpha, five->x, five->y, five->blend, five->anchor}),
              (std::vector<int>{3, 128, 40, 50, 2, 1}));
    EXPECT_EQ(five->scaleX, 100);  // scale mode 1: the height only
    EXPECT_EQ(five->scaleY, 300);
    EXPECT_EQ((std::vector<int>{five->colour[0], five->colour[1], five->colour[2]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(five->cells.size(), 4u);
    const Picture* six = Find(6);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ((std::vector<int>{six->colour[0], six->colour[1], six->colour[2]}), (std::vector<int>{255, 0, 0}));
    const Picture* seven = Find(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->hidden, 1);
    ASSERT_EQ(seven->queuedCommands.size(), 1u);
    EXPECT_EQ(seven->queuedCommands[0][0], 3);

    // The image named by a string variable, its codes written back; a relative move; an erase.
    GetVariableStore().SetStringVariable(3000001, "Picture\\p.bmp");
    Load({Cmd({150, Fields(0, 1, 0, 0, 0, 0), 8, 0, 2, 2, 2, 255, 1, 1, 100, 0, 3000001}, 0, {"unused"}),
          Cmd({150, Fields(1, 0, 0, 0, 1, 0), 8, 10, 0, 0, 4, 64, 100, 200, 50, 0, 0}),
          Cmd({150, Fields(2, 0, 0, 0, 0, 0), 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
          Cmd({150, Fields(9, 0, 0, 0, 0, 0), 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    Frames(1);
    const Picture* eight = Find(8);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->fileName, "Picture\\p.bmp");
    EXPECT_EQ((std::vector<int>{eight->x, eight->y, eight->cell, eight->alpha, eight->framesLeft}),
              (std::vector<int>{101, 201, 4, 64, 10}));
    EXPECT_EQ(eight->scaleX, 50);
    ASSERT_NE(Find(5), nullptr);
    EXPECT_EQ(Find(5)->erasing, 1);
    EXPECT_EQ(Find(6)->erasing, 0);  // operation 9 does nothing
}

TEST_F(ScreenCommands, ToneLevelsPassUnclampedAndBit24Flashes)
{
    MainInterpreter& main = GetMainInterpreter();
    Load({Cmd({151, 0 | 50 << 8 | 255 << 16, 30}), Cmd({151, 1 << 24 | 200 | 100 << 8 | 150 << 16, 8})});
    Frames(1);
    EXPECT_EQ((std::vector<int>{main.targetR, main.targetG, main.targetB}), (std::vector<int>{-255, -127, 395}));
    EXPECT_EQ((std::vector<int>{main.flashR, main.flashG, main.flashB}), (std::vector<int>{255, 0, 127}));
}

TEST_F(ScreenCommands, TheTransitionIsSetPreparedAndStarted)
{
    GameSystem& game = GetGameSystem();
    // A plain cross-fade of 40 frames that holds the interpreters.
    Load({Cmd({160, -1, 40 | 1 << 16})});
    Frames(1);
    EXPECT_EQ(game.fadePlain, 1);
    EXPECT_EQ(game.transitionTotal, 40);
    EXPECT_EQ(game.transitionStarted, 1);
    EXPECT_TRUE(Boxes().empty());

    // An image that does not load: the box once, and still a rule transition.
    GameDatabase& system = GetSystemDatabase();
    system.types.resize(12);
    system.layouts.resize(12);
    system.types[11].descriptors = {2000};
    DatabaseRecord image;
    image.strings = {"Transition\\none.bmp"};
    system.types[11].records = {image};
    Load({Cmd({160, 0, 25})});
    Frames(1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"トランジション画像が読み込めません\nKelvarin\\Transition\\none.bmp"}));
    EXPECT_EQ(game.fadePlain, 0);
    EXPECT_EQ(game.transitionTotal, 25);
    EXPECT_EQ(game.transitionStarted, 0);

    // The start without a prepare captures first; a running transition makes both wait.
    Load({Cmd({162}), Add(0)});
    Frames(1);
    EXPECT_EQ(game.transitionActive, 1);
    EXPECT_EQ(game.drawSuppress, 0);
    EXPECT_EQ(game.transitionCounter, 25);
    EXPECT_EQ(Var(0), 1);
    Load({Cmd({161}), Add(0)});
    Frames(2);
    EXPECT_EQ(Var(0), 1);
    EXPECT_EQ(game.drawSuppress, 0);
    game.transitionActive = 0;
    Frames(1);
    EXPECT_EQ(game.drawSuppress, 1);
    EXPECT_EQ(Var(0), 2);
}

}  // namespace
