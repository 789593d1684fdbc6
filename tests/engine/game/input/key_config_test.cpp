// The key configuration: slots swap, out-of-range codes are refused with their box, and keys and
// pad buttons have their display names.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/system_services.h"
#include "engine/game/input/input_state.h"
#include "tests/engine/support/message_recorder.h"

namespace {

// The refusal boxes must match these texts exactly. The first is shown for pad codes, the second
// for keyboard codes.
const std::string kPadBox = "ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました";
const std::string kKeyboardBox = "ERROR:キー設定(キーボード)で範囲外(1～255外)の値を与えました";

// The slots are 0 decide, 1 cancel and 2 sub. The keyboard defaults are Z 44, X 45 and Left Shift
// 42; the pad defaults are 301, 302 and 303. Setting a slot to a value another slot holds swaps
// the two.
TEST(KeyConfig, SettingASlotSwapsWithTheSlotHoldingTheValue)
{
    InputState input;
    SetKeyConfig(input, 45, 0, true);  // decide takes cancel's X: cancel gets Z
    EXPECT_EQ(GetKeyConfig(input, 0, true), 45);
    EXPECT_EQ(GetKeyConfig(input, 1, true), 44);
    EXPECT_EQ(GetKeyConfig(input, 2, true), 42);
    SetKeyConfig(input, 303, 1, false);  // pad cancel takes sub's button 3: sub gets button 2
    EXPECT_EQ(GetKeyConfig(input, 0, false), 301);
    EXPECT_EQ(GetKeyConfig(input, 1, false), 303);
    EXPECT_EQ(GetKeyConfig(input, 2, false), 302);
    // Slots other than 0 to 2, such as 3 or -1, are ignored by SetKeyConfig and read back as 0.
    SetKeyConfig(input, 200, 3, true);  // no such slot: nothing changes
    EXPECT_EQ(GetKeyConfig(input, 3, true), 0);
    EXPECT_EQ(GetKeyConfig(input, -1, false), 0);
    input.padDecide = 3;  // not one button: no code
    EXPECT_EQ(GetKeyConfig(input, 0, false), 0);
    EXPECT_EQ(GetKeyConfigName(input, 0, false), "");
}

// Pad codes must be 301 to 308 and keyboard codes 1 to 255; both bounds are inclusive. A refusal
// shows exactly one box and leaves slot 2 at its default, 42 or 303. A keyboard code such as 44 is
// refused on the pad.
TEST(KeyConfig, OutOfRangeCodesShowTheirBoxAndChangeNothing)
{
    struct Case {
        int code;
        bool keyboard;
        bool refused;
    };
    const Case cases[] = {
        {300, false, true}, {309, false, true}, {301, false, false}, {308, false, false},
        {0, true, true},    {256, true, true},  {1, true, false},    {255, true, false},
        {-1, true, true},   {44, false, true},
    };
    for (const Case& c : cases) {
        testing_support::MessageRecorder boxes;
        InputState input;
        SetKeyConfig(input, c.code, 2, c.keyboard);
        if (c.refused) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.code;
            EXPECT_EQ(boxes.shown[0].first, c.keyboard ? kKeyboardBox : kPadBox) << c.code;
            EXPECT_EQ(GetKeyConfig(input, 2, c.keyboard), c.keyboard ? 42 : 303) << c.code;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.code;
            EXPECT_EQ(GetKeyConfig(input, 2, c.keyboard), c.code) << c.code;
        }
    }
}

// Codes with no name give an empty name, for example 0, 55, 212 up to 255, and anything outside 0
// to 255. Expected names go through SjisText, the same conversion ScanCodeName's result is
// compared in.
TEST(KeyConfig, NamesOfKeysAndButtons)
{
    using system_services::SjisText;
    struct Case {
        int code;
        std::string name;
    };
    const Case cases[] = {
        {0, ""},      {1, "ESC"},   {2, "1"},          {10, "9"},        {11, "0"},
        {21, "Y"},    {22, "U"},    {29, "左Ctrl"},    {157, "右Ctrl"},  {200, "↑"},
        {211, "DEL"}, {212, ""},    {255, ""},         {256, ""},        {-3, ""},
        {59, "F1"},   {68, "F10"},  {87, "F11"},       {88, "F12"},      {55, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanCodeName(c.code), SjisText(c.name)) << c.code;
    }
    InputState input;
    SetKeyConfig(input, 211, 1, true);
    EXPECT_EQ(GetKeyConfigName(input, 1, true), "DEL");
    // Pad button names count from 1: code 301 is named with 1, and 308 with 8.
    for (int code = 301; code <= 308; ++code) {
        SetKeyConfig(input, code, 0, false);
        EXPECT_EQ(GetKeyConfigName(input, 0, false), SjisText("ボタン" + std::to_string(code - 300)));
    }
    EXPECT_EQ(GetKeyConfigName(input, 3, true), "");
}

}  // namespace
