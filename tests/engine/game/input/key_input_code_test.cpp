// The key-input command's codes: the game's keys held or newly pressed, in their order, the
// directions with and without repeat, any keyboard key and any pad button.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "engine/game/input/key_input_code.h"

namespace {

constexpr std::int32_t kDir4 = 1, kDir8 = 2, kDecide = 0x10, kCancel = 0x20, kSub = 0x40;
constexpr std::int32_t kKeyboard = 0x100, kPad = 0x200;

class KeyInputCode : public testing::Test {
protected:
    // Two updates: first with nothing, then with `keys` down and `padBits`, so what is down is
    // newly pressed; a third update with the same makes it held only.
    void Press(std::initializer_list<int> codes, std::int32_t padBits = 0, bool again = false)
    {
        std::uint8_t keys[256] = {};
        LiveInputReadings live;
        UpdateInputStateFrom(input, keys, live, nullptr, KeyRepeatTiming{});
        for (int code : codes) {
            keys[code] = 1;
        }
        live.padBits = padBits;
        UpdateInputStateFrom(input, keys, live, nullptr, KeyRepeatTiming{});
        if (again) {
            UpdateInputStateFrom(input, keys, live, nullptr, KeyRepeatTiming{});
        }
    }
    InputState input;
};

TEST_F(KeyInputCode, GameKeysInTheirOrderHeldAndNewlyPressed)
{
    struct Case {
        std::int32_t flags;
        std::initializer_list<int> keys;
        std::int32_t padBits;
        std::int32_t pressed, held;  // the code on the press, and a frame later
    };
    const Case cases[] = {
        {kDecide | kDir4, {44}, 8, 10, 10},          // decide wins over a direction
        {kDecide | kDir4, {}, 8, 8, 8},
        {kDecide | kCancel, {1, 28}, 0, 10, 10},
        {kCancel | kSub, {1, 42}, 0, 11, 11},
        {kSub, {54}, 0, 12, 12},
        {kCancel, {44}, 0, 0, 0},
        {kDir8, {}, 8 | 2, 7, 7},
        {kDir4, {}, 8 | 2, 4, 8},        // of two new presses left is the later
        {0, {44}, 8, 0, 0},
        {kDir4 | kDir8, {}, 1, 0, 0},                // kind 3 is no direction kind
    };
    for (const Case& c : cases) {
        input = InputState{};
        Press(c.keys, c.padBits);
        EXPECT_EQ(ReadKeyInputCode(input, c.flags, true), c.pressed) << c.flags;
        EXPECT_EQ(ReadKeyInputCode(input, c.flags, false), c.held) << c.flags;
        input = InputState{};
        Press(c.keys, c.padBits, true);
        // Waiting, a held key no longer counts (a direction only at its repeat times).
        EXPECT_EQ(ReadKeyInputCode(input, c.flags, true), 0) << c.flags;
        EXPECT_EQ(ReadKeyInputCode(input, c.flags, false), c.held) << c.flags;
    }
}

TEST_F(KeyInputCode, AnyKeyboardKeyAndAnyPadButton)
{
    Press({30});
    EXPECT_EQ(ReadKeyInputCode(input, kKeyboard, false), 30);
    EXPECT_EQ(ReadKeyInputCode(input, kKeyboard | kDecide, true), 30);
    EXPECT_EQ(ReadKeyInputCode(input, kPad, false), 0);
    Press({}, 0x40);
    EXPECT_EQ(ReadKeyInputCode(input, kPad, false), 303);
    EXPECT_EQ(ReadKeyInputCode(input, kKeyboard, false), 0);
    EXPECT_EQ(ReadKeyInputCode(input, 0x300, false), 0);  // no such device
    // A key held when the wait began counts after a release and a new press.
    Press({45}, 0, true);
    CaptureKeyboardKey(input, true);
    EXPECT_EQ(ReadKeyInputCode(input, kKeyboard, true), 0);
    Press({});
    EXPECT_EQ(ReadKeyInputCode(input, kKeyboard, true), 0);
    Press({45});
    EXPECT_EQ(ReadKeyInputCode(input, kKeyboard, true), 45);
}

}  // namespace
