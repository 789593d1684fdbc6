// The key-input command at once and waiting, on each device, with the pause and a waiting
// command that is gone; the special-value command's kinds and items on the hero, a follower, an
// event and a missing character, the system items, the assignments with their zero-divisor
// boxes, the clamp, the indirect target and the refresh flag.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/characters/character_screen.h"
#include "engine/characters/current_map.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/commands/command_table.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

// Polls a waiting key input with the game's own step, as the game's host does.
class KeyWaitHost : public FakeScriptHost {
public:
    void StepKeyInputWait(EventInterpreter& interpreter) override
    {
        ++keyWaitSteps;
        ::StepKeyInputWait(interpreter);
    }
};

class InputCommandsTest : public ScriptTest {
protected:
    // One update of the live input state with `codes` down and `padBits` on pad 1.
    static void Keys(std::initializer_list<int> codes, std::int32_t padBits = 0, std::int32_t buttons = 0)
    {
        std::uint8_t keys[256] = {};
        for (int code : codes) {
            keys[code] = 1;
        }
        LiveInputReadings live;
        live.padBits = padBits;
        live.mouseButtons = buttons;
        UpdateInputStateFrom(GetInputState(), keys, live, nullptr, KeyRepeatTiming{});
    }

    KeyWaitHost waitHost;
};

constexpr int kZ = 44, kX = 45, kEsc = 1, kA = 30;
constexpr std::int32_t kUp = 8, kLeft = 2;

TEST_F(InputCommandsTest, TheRowsAreInstalled)
{
    ASSERT_EQ(CommandTable().data(), GameCommandTable().data());
    ASSERT_NE(FindCommand(123), nullptr);
    EXPECT_EQ(FindCommand(123)->handler, &KeyInputCommand);
    EXPECT_EQ(FindCommand(124)->handler, &SpecialValueCommand);
}

TEST_F(InputCommandsTest, KeyInputAtOnceStoresWhatIsHeldEvenNothing)
{
    struct Case {
        std::int32_t flags;
        std::initializer_list<int> keys;
        std::int32_t padBits;
        std::int32_t stored;
    };
    const Case cases[] = {
        {0x11, {}, 0, 0},           {0x11, {kZ}, kUp, 10},   {0x11, {}, kUp | kLeft, 8},
        {0x12, {}, kUp | kLeft, 7}, {0x20, {kEsc}, 0, 11},   {0x40, {42}, 0, 12},
        {0x100, {kA}, 0, kA},       {0x200, {}, 0x20, 302},  {0x100, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Keys({});
        Keys(c.keys, c.padBits);
        Keys(c.keys, c.padBits);  // held, no longer newly pressed
        SetVar(1, 77);
        Load({Cmd({123, NormalVar(1), c.flags}), Add(2)});
        Frames(1);
        EXPECT_EQ(Var(1), c.stored) << c.flags;
        EXPECT_EQ(Var(2), 1) << "the script goes on in the same frame";
        EXPECT_EQ(it.waitKey, 0);
        SetVar(2, 0);
    }
}

TEST_F(InputCommandsTest, AWaitingKeyInputStoresTheFirstNewPress)
{
    // Decide newly pressed while a direction is held: 10.
    Keys({}, kUp);
    Keys({}, kUp);
    Load({Cmd({123, NormalVar(1), 0x91}), Add(2)});
    Frames(1);
    EXPECT_EQ(it.waitKey, 1);
    EXPECT_EQ(Var(1), 0);
    Frames(1);
    EXPECT_EQ(it.waitKey, 1);  // nothing new
    Keys({kZ}, kUp);
    Frames(1);
    EXPECT_EQ(it.waitKey, 0);
    EXPECT_EQ(Var(1), 10);
    EXPECT_EQ(Var(2), 0);  // the frame of the store ends there
    Frames(1);
    EXPECT_EQ(Var(2), 1);

    // The pause holds the poll.
    Keys({});
    Load({Cmd({123, NormalVar(3), 0x90})});
    Frames(1);
    GetGameSystem().paused = 1;
    Keys({kZ});
    Frames(1);
    EXPECT_EQ(it.waitKey, 1);
    GetGameSystem().paused = 0;
    Keys({kZ});
    Frames(1);
    EXPECT_EQ(Var(3), 0) << "the press was in the paused frame; held now";
    Keys({});
    Keys({kZ});
    Frames(1);
    EXPECT_EQ(Var(3), 10);
}

TEST_F(InputCommandsTest, AWaitingKeyboardInputIgnoresAKeyHeldAtTheStartUntilPressedAgain)
{
    Keys({kX});
    Load({Cmd({123, NormalVar(1), 0x180})});
    Frames(3);
    EXPECT_EQ(it.waitKey, 1);
    Keys({});
    Frames(1);
    EXPECT_EQ(it.waitKey, 1);
    Keys({kX});
    Frames(1);
    EXPECT_EQ(it.waitKey, 0);
    EXPECT_EQ(Var(1), kX);

    // Pads likewise: keyboard Z is pad button 301.
    Keys({kZ}, 0x10);
    Load({Cmd({123, NormalVar(2), 0x280})});
    Frames(2);
    EXPECT_EQ(it.waitKey, 1);
    Keys({}, 0);
    Frames(1);
    Keys({}, 0x40);
    Frames(1);
    EXPECT_EQ(Var(2), 303);
}

TEST_F(InputCommandsTest, AWaitWhoseCommandIsGoneEndsWithoutStoring)
{
    Keys({kZ});
    Keys({kZ});
    SetVar(1, 5);
    Load({Cmd({123, NormalVar(1), 0x90})});
    Frames(1);
    ASSERT_EQ(it.waitKey, 1);
    Keys({});
    Keys({kZ});
    it.line = 0;  // the command before the line is gone
    StepKeyInputWait(it);
    EXPECT_EQ(it.waitKey, 0);
    EXPECT_EQ(Var(1), 5);
    it.waitKey = 1;
    it.line = 7;  // past the list
    StepKeyInputWait(it);
    EXPECT_EQ(it.waitKey, 0);
    EXPECT_EQ(Var(1), 5);
}

// The special value command: target, flags (kind, item, operator), argument 3, argument 4.
EventCommand Special(std::int32_t target, std::int32_t flags, std::int32_t a3 = 0, std::int32_t a4 = 0)
{
    return Cmd({124, target, flags, a3, a4});
}

TEST_F(InputCommandsTest, CharacterItemsOfEveryKindOfCharacter)
{
    host.hero.cellX = 13;
    host.hero.cellY = -5;
    host.hero.height = 4;
    host.hero.direction = 9;
    host.hero.pageOptions = {0x81};
    waitHost.hero = host.hero;
    waitHost.followers.resize(2);
    waitHost.followers[1].cellX = 22;
    waitHost.events[6].cellY = 31;
    waitHost.events[6].direction = 4;
    struct Case {
        std::int32_t reference, item, value;
    };
    const Case cases[] = {
        {-2, 0, 6},  {-2, 1, -2}, {-2, 2, 13}, {-2, 3, -5}, {-2, 4, 4}, {-2, 5, 9}, {-2, 8, -127},
        {-2, 6, GetCharacterScreenX(GetCurrentMap(), waitHost.hero)},
        {-2, 7, GetCharacterScreenY(GetCurrentMap(), waitHost.hero)},
        {-2, 9, GetCharacterTileTag(GetCurrentMap(), waitHost.hero)}, {-4, 2, 22}, {-4, 0, 11}, {6, 3, 31}, {6, 1, 15}, {6, 5, 4},
        {-9, 2, 0},  {99, 2, 0},  {-2, 10, 0},
    };
    for (const Case& c : cases) {
        SetVar(1, 1000);
        Load({Special(NormalVar(1), 0x1000, c.reference, c.item)});
        Frames(1);
        EXPECT_EQ(Var(1), c.value) << c.reference << " item " << c.item;
    }
}

TEST_F(InputCommandsTest, SystemItems)
{
    GetMainInterpreter().currentBgmId = 4;
    GetMainInterpreter().currentBgsId = -1;
    GetGameSystem().mapNumber = 3;
    Keys({});
    Keys({kX}, 0, 1 | 4);  // left and middle down now, X is the right button
    GetInputState().wheel = -2;
    GetInputState().mouseDX = 17;
    GetInputState().mouseDY = -9;
    // Items 3 to 6 ask the sound manager of music and background sound that are not playing:
    // the library answers -1 for no sound.
    const std::int32_t expected[] = {3, 4, -1, -1, -1, -1, -1, 2, 2, 2, -2, 17, -9, 0};
    for (std::int32_t item = 0; item <= 13; ++item) {
        SetVar(1, 55);
        Load({Special(NormalVar(1), 0x3000, item)});
        Frames(1);
        EXPECT_EQ(Var(1), expected[item]) << item;
    }
    // Held a frame later: 1; a button up: 0.
    Keys({kX}, 0, 1);
    for (auto [item, value] : {std::pair{7, 1}, std::pair{8, 1}, std::pair{9, 0}}) {
        Load({Special(NormalVar(1), 0x3000, item)});
        Frames(1);
        EXPECT_EQ(Var(1), value) << item;
    }
    // A map change in progress reads the target map.
    GetGameSystem().mapChangeRequested = 1;
    GetGameSystem().targetMap = 8;
    Load({Special(NormalVar(1), 0x3000, 0)});
    Frames(1);
    EXPECT_EQ(Var(1), 8);
}

TEST_F(InputCommandsTest, MapCellItemsOfTheSessionsMap)
{
    CurrentMap& map = GetCurrentMap();
    map.mapData.header.width = 20;
    map.mapData.header.height = 20;
    ResizeMapTiles(map.mapData, true, 0, 0);
    std::vector<MapEvent> events(2);
    events[1].cellX = 6;
    events[1].cellY = 9;
    ReplaceMapEvents(map, std::move(events));
    SetVar(5, 3);
    SetVar(6, 4);
    struct Case {
        std::int32_t flags;
        std::int32_t value;
    };
    // Map cells (3, 4) hold event 1 (half cells 6, 9); in half cells (3, 4) holds none.
    const Case cases[] = {{0x12000, 1}, {0x12020, -1}, {0x02000, 0}, {0x22000, 0}};
    for (const Case& c : cases) {
        SetVar(1, 9);
        Load({Special(NormalVar(1), c.flags, NormalVar(5), NormalVar(6))});
        Frames(1);
        EXPECT_EQ(Var(1), c.value) << c.flags;
    }
}

TEST_F(InputCommandsTest, AssignmentsClampIndirectTargetAndRefresh)
{
    waitHost.hero.cellX = 14;  // item 2: 14
    struct Case {
        std::int32_t op;
        std::int32_t before, after;
    };
    const Case cases[] = {
        {0, 5, 14},  {1, 5, 19}, {2, 5, -9}, {3, 5, 70}, {4, 70, 5}, {5, 33, 5}, {6, 5, 14}, {7, 5, 5},
        {8, 5, 14},  {9, 5, 5},
    };
    for (const Case& c : cases) {
        SetVar(1, c.before);
        GetGameSystem().pageRefresh = 0;
        Load({Special(NormalVar(1), 0x1000 | (c.op << 8), -2, 2)});
        Frames(1);
        EXPECT_EQ(Var(1), c.after) << "operator " << c.op;
        EXPECT_EQ(GetGameSystem().pageRefresh, 1);
    }
    // Dividing by a zero value shows the box and divides by 1.
    waitHost.hero.cellX = 0;
    for (auto [op, box] : {std::pair{4, "0で割り算"}, std::pair{5, "0の余り"}}) {
        boxes.shown.clear();
        SetVar(1, 40);
        Load({Special(NormalVar(1), 0x1000 | (op << 8), -2, 2)});
        Frames(1);
        ASSERT_EQ(boxes.shown.size(), 1u) << op;
        EXPECT_NE(boxes.shown[0].first.find(box), std::string::npos) << boxes.shown[0].first;
        EXPECT_EQ(Var(1), op == 4 ? 40 : 0);
    }
    // The clamp holds at 999999; the indirect target names normal variable n.
    waitHost.hero.cellX = 2000000;
    SetVar(1, 0);
    Load({Special(NormalVar(1), 0x1001, -2, 2)});
    Frames(1);
    EXPECT_EQ(Var(1), 999999);
    SetVar(1, 7);  // variable 1 holds 7: the target is variable 7
    SetVar(7, 1);
    Load({Special(NormalVar(1), 0x1110, -2, 2)});
    Frames(1);
    EXPECT_EQ(Var(7), 2000001);
    EXPECT_EQ(Var(1), 7);
}

}  // namespace
