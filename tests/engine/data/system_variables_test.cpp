/*
 * Reads and writes system variables through a VariableStore tied to a fresh game session, checking
 * each number against the object it reads from or writes to: interpreter fields, the game system,
 * the hero, the input state or the download state. The cases cover the values a new game starts
 * with, the ones derived from the tile size, narrow slots that keep only their low bits, numbers
 * that ignore writes or read -1, clamping, and key-configuration slots that swap keys and report
 * values out of range in an error box.
 */
#include <gtest/gtest.h>

#include "engine/characters/hero.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/downloads/download_state.h"
#include "engine/game/game_system.h"
#include "engine/game/input/input_state.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"

namespace {

// FreshGameSession gives each case a new session; SetUp also replaces the download state, which
// numbers 43 and 48 read.
class SystemVariablesTest : public testing::Test, protected testing_support::FreshGameSession {
protected:
    void SetUp() override { GetDownloadState() = DownloadState(); }
    // The store acts on the session's objects, so the cases can set an owner's field directly and
    // read it back through a number, or write a number and inspect the field.
    VariableStore store = testing_support::StoreOnTheSession();
    testing_support::MessageRecorder boxes;
};

// Every system variable as a new game reads it (tile size 16, no map, no download): the values
// the owning objects start with, and -1 for the numbers without a value.
TEST_F(SystemVariablesTest, ANewGameReadsTheStartingValues)
{
    // One entry for each of system variables 0 to 93, defaulting to -1; the table below fills in
    // those that have a starting value.
    std::int32_t expected[94];
    for (std::int32_t& value : expected) {
        value = -1;
    }
    const std::pair<int, std::int32_t> values[] = {
        {0, 0},   {5, 160},  {6, 68},   {7, 0},    {8, 12},   {9, 120},  {10, 1},   {11, 1000000},
        {12, 0},  {13, 0},   {15, 16},  {16, 5},   {21, 0},   {24, 0},   {25, 0},   {26, 0},
        {29, 0},  {30, 0},   {31, 0},   {32, 0},   {33, 0},   {36, 0},   {37, 2},   {39, 0},
        {40, 75}, {41, 200}, {43, 0},   {44, 0},   {45, 0},   {46, 0},   {47, 0},   {48, 0},
        {52, 44}, {53, 45},  {54, 42},  {55, 301}, {56, 302}, {57, 303}, {62, 0},   {63, 0},
        {64, 0},  {65, 255}, {67, 0},   {68, 0},   {69, 0},   {71, 0},   {72, 0},   {73, 0},
        {74, 0},  {75, 0},   {76, 0},   {77, 0},   {78, 50},  {79, 0},   {80, 0},   {81, 0},
        {82, 0},  {83, 0},   {84, 0},   {85, 0},   {86, 0},   {87, 0},   {88, 0},   {89, 0},
        {90, 0},  {91, 0},   {92, 0},
    };
    for (const auto& [n, value] : values) {
        expected[n] = value;
    }
    for (int n = 0; n <= 93; ++n) {
        EXPECT_EQ(store.GetSystemVariable(n), expected[n]) << n;
    }

    // The window sizes and the font size follow the tile size, truncated.
    GetMainInterpreter() = MainInterpreter(32);
    EXPECT_EQ(store.GetSystemVariable(5), 320);
    EXPECT_EQ(store.GetSystemVariable(6), 137);
    EXPECT_EQ(store.GetSystemVariable(8), 22);
    EXPECT_EQ(store.GetSystemVariable(40), 150);
    EXPECT_EQ(store.GetSystemVariable(41), 400);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SystemVariablesTest, InterpreterSlotsReadAndWrite)
{
    MainInterpreter& m = GetMainInterpreter();
    struct Case {
        int n;
        std::int32_t* field;
    };
    // Each case pairs a number with the interpreter field that holds it; the write must reach that
    // field and read back at id 9000000 + n, the plain-id form of system variable n.
    const Case cases[] = {
        {0, &m.systemSlot0},  {1, &m.messageX},    {4, &m.choiceY},         {7, &m.initialChoice},
        {11, &m.textSlot11},  {15, &m.keyRepeatDelay}, {19, &m.choiceCancelSound}, {25, &m.systemSlot25},
        {26, &m.frameCounterB}, {29, &m.frameCounterA}, {30, &m.frameCounterC}, {61, &m.mapLayerB[0]},
        {65, &m.mapLayerValue65}, {68, &m.mapLayerA[2]}, {80, &m.ceilingCounter}, {92, &m.gaugeCapacity},
    };
    for (const Case& c : cases) {
        store.SetSystemVariable(c.n, 1234567);
        EXPECT_EQ(*c.field, 1234567) << c.n;
        EXPECT_EQ(store.GetVariable(9000000 + c.n), 1234567) << c.n;
    }
    store.SetSystemVariable(5, 0x12345);  // 16-bit slot: the low 16 bits
    EXPECT_EQ(m.messageCursorX, 0x2345);
    // Slot 36 reads back signed, so 0xFFFF gives -1.
    store.SetSystemVariable(36, 0xFFFF);
    EXPECT_EQ(store.GetSystemVariable(36), -1);
}

TEST_F(SystemVariablesTest, ReadOnlyAndMissingNumbers)
{
    MainInterpreter& m = GetMainInterpreter();
    // Writing 14 keeps the low 8 bits in flagC, yet reading 14 gives -1: this number accepts
    // writes but has no read.
    store.SetSystemVariable(14, 0x1FF);
    EXPECT_EQ(m.flagC, 0xFF);
    EXPECT_EQ(store.GetSystemVariable(14), -1);
    EXPECT_EQ(store.GetSystemVariable(22), -1);
    EXPECT_EQ(store.GetSystemVariable(93), -1);
    EXPECT_EQ(store.GetVariable(9099990), -1);
    // These numbers ignore writes and keep reading 0.
    for (int n : {24, 31, 32, 39}) {
        store.SetSystemVariable(n, 9);
        EXPECT_EQ(store.GetSystemVariable(n), 0) << n;
    }
    store.SetSystemVariable(93, 5);  // ignored
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SystemVariablesTest, ClampsAndOwnersOfGameWords)
{
    // Number 78 is clamped to the range 0 to 100 on write.
    store.SetSystemVariable(78, 150);
    EXPECT_EQ(store.GetSystemVariable(78), 100);
    store.SetSystemVariable(78, -3);
    EXPECT_EQ(store.GetSystemVariable(78), 0);

    // One write to 75 sets two owners at once, the game system's chargedPullX and the hero's
    // pairA.
    store.SetSystemVariable(75, 17);
    EXPECT_EQ(GetGameSystem().chargedPullX, 17);
    EXPECT_EQ(GetHero().pairA, 17);
    store.SetSystemVariable(76, -9);
    EXPECT_EQ(GetHero().pairB, -9);
    EXPECT_EQ(store.GetSystemVariable(76), -9);

    store.SetSystemVariable(73, 300);
    EXPECT_EQ(GetHero().velocityX, 300);
    for (int n : {69, 79, 81, 82, 87, 88}) {
        store.SetSystemVariable(n, n * 3);
        EXPECT_EQ(store.GetSystemVariable(n), n * 3);
    }
    // Nonzero values 5, 2 and 7 all read back as 1 through 77, 89 and 12, so these numbers report
    // whether the field is set, not its value.
    GetGameSystem().collided = 5;
    GetGameSystem().nearEvent = 2;
    GetGameSystem().messageWindowOpen = 7;
    EXPECT_EQ(store.GetSystemVariable(77), 1);
    EXPECT_EQ(store.GetSystemVariable(89), 1);
    EXPECT_EQ(store.GetSystemVariable(12), 1);
    EXPECT_EQ(store.GetSystemVariable(13), 0);
    GetMainInterpreter().commands.resize(2);
    EXPECT_EQ(store.GetSystemVariable(13), 1);  // running an event: its list is not empty
    GetMainInterpreter().commands.clear();
    // Number 21 reads 1 as soon as choiceText is not empty.
    EXPECT_EQ(store.GetSystemVariable(21), 0);
    GetGameSystem().choiceText = "a";
    EXPECT_EQ(store.GetSystemVariable(21), 1);
    EXPECT_EQ(store.GetSystemVariable(20), -1);

    // Number 23 gives targetMap only while a map change is requested.
    GetGameSystem().mapChangeRequested = 1;
    GetGameSystem().targetMap = 12;
    EXPECT_EQ(store.GetSystemVariable(23), 12);
    GetGameSystem().mapChangeRequested = 0;
    EXPECT_EQ(store.GetSystemVariable(23), -1);  // no current map

    // Number 43 passes received through, while 48 reads -1 with state -1.
    GetDownloadState().received = 100;
    GetDownloadState().state = -1;
    EXPECT_EQ(store.GetSystemVariable(43), 100);
    EXPECT_EQ(store.GetSystemVariable(48), -1);

    // No window is active here: the previous place takes the value, the pointer stays.
    GetInputState().mouseX = 5;
    store.SetSystemVariable(71, 320);
    EXPECT_EQ(GetInputState().mouseX, 5);
    EXPECT_EQ(GetInputState().prevMouseX, 320);
}

TEST_F(SystemVariablesTest, KeyConfigurationSlotsSwapAndName)
{
    EXPECT_EQ(store.GetSystemVariable(52), 44);
    EXPECT_EQ(store.GetSystemVariable(55), 301);
    // Changing the keyboard cancel key leaves the other keyboard slots alone when the new key is
    // not already in use.
    store.SetSystemVariable(53, 30);  // keyboard cancel becomes A
    EXPECT_EQ(store.GetSystemVariable(52), 44);
    EXPECT_EQ(store.GetSystemVariable(53), 30);
    EXPECT_EQ(store.GetSystemVariable(54), 42);
    EXPECT_EQ(store.GetSystemVariable(61), -1);
    store.SetSystemVariable(52, 42);  // decide takes sub's key: sub gets Z
    EXPECT_EQ(store.GetSystemVariable(54), 44);
    // Pad cancel set to 308 is kept in the input state as 2048, not as the number written.
    store.SetSystemVariable(56, 308);
    EXPECT_EQ(GetInputState().padCancel, 2048);
    EXPECT_TRUE(boxes.shown.empty());

    // The pad value 300 is below 301 and the keyboard value 256 is above 255: each gives one error
    // box and the slot keeps its old value, as 57 staying 303 shows.
    store.SetSystemVariable(57, 300);
    store.SetSystemVariable(52, 256);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].first, "ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました");
    EXPECT_EQ(boxes.shown[1].first, "ERROR:キー設定(キーボード)で範囲外(1～255外)の値を与えました");
    EXPECT_EQ(store.GetSystemVariable(57), 303);

    // System strings 1 to 6 name the configured keys; 0 and 7 name nothing and read empty, and id
    // 9900004 reads system string 4 by its plain id.
    EXPECT_EQ(store.GetSystemString(1), "\x8d\xb6Shift");  // 左Shift
    EXPECT_EQ(store.GetSystemString(2), "A");
    EXPECT_EQ(store.GetSystemString(3), "Z");
    EXPECT_EQ(store.GetSystemString(5), system_services::SjisText("ボタン8"));
    EXPECT_EQ(store.GetSystemString(0), "");
    EXPECT_EQ(store.GetSystemString(7), "");
    EXPECT_EQ(store.GetStringVariable(9900004), system_services::SjisText("ボタン1"));
    // Scan codes with no name, such as 212, give the empty string.
    EXPECT_EQ(ScanCodeName(2), "1");
    EXPECT_EQ(ScanCodeName(10), "9");
    EXPECT_EQ(ScanCodeName(22), "U");
    EXPECT_EQ(ScanCodeName(212), "");
}

}  // namespace
