// The choice under a pointer at rest, as the frame runs it (the input state's update, the
// scripts, the choice's update with what the windows see): Down and Up move the bar every time,
// whatever the pointer rests on and whatever a script writes into the pointer's place meanwhile
// (a place that reads back otherwise, as off the screen or through an inactive window); a
// pointer that really moves over a line still takes the bar.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "engine/game/scene_windows.h"
#include "tests/engine/game/windows/window_fixture.h"

namespace window_test {
namespace {

constexpr int kPadDown = 1, kPadUp = 8;

class ChoicePointerTest : public WindowTest {
protected:
    // One pass: the input update with pad bits `pad`, then the script's write of the pointer's x
    // (when it writes), then the choice's update; a choice that put the pointer on its line
    // leaves the input state as the frame does.
    void Pass(int pad)
    {
        live.padBits = pad;
        UpdateInputStateFrom(input, keys, live, nullptr, timing);
        if (scriptX.has_value()) {
            WriteMousePositionFromScript(input, false, *scriptX, false);
        }
        WindowInput seen = WindowInputOf(input);
        UpdateChoice(seen);
        if (seen.warped) {
            input.prevMouseX = seen.warpX;
            input.prevMouseY = seen.warpY;
            // The device does not follow here (as an inactive window's does not): its reading is
            // where the pointer still rests.
            NotePointerPlaced(input, live.mouseX, live.mouseY);
        }
    }
    void Press(int pad)
    {
        Pass(pad);
        Pass(0);
    }

    InputState input;
    std::uint8_t keys[256] = {};
    LiveInputReadings live;
    KeyRepeatTiming timing;
    std::optional<std::int32_t> scriptX;
};

TEST_F(ChoicePointerTest, DownAndUpMoveTheBarUnderAPointerAtRest)
{
    struct Rest {
        const char* name;
        bool onLine;  // near the first line's middle, else in the window's corner
        int dx;       // from the line's middle
    };
    const Rest rests[] = {{"over the first line", true, 0}, {"beside the window", true, -120}, {"outside the choice", false, 0}};
    struct Script {
        const char* name;
        std::optional<std::int32_t> x;
    };
    const Script scripts[] = {{"no script", std::nullopt}, {"a script keeps x at 700", 700}, {"a script keeps x at 5", 5}};
    for (const Rest& rest : rests) {
        for (const Script& script : scripts) {
            SCOPED_TRACE(std::string(rest.name) + ", " + script.name);
            choice.Clear();
            input = InputState{};
            scriptX = script.x;
            PendChoices("ab\ncd\nef\n", 3);
            live.mouseX = 630;
            live.mouseY = 470;
            Pass(0);
            ASSERT_EQ(choice.open, 1);
            if (rest.onLine) {
                live.mouseX = recorder.pointerX + rest.dx;
                live.mouseY = recorder.pointerY;
            }
            // The player puts the pointer there while the choice opens and leaves it: the bar
            // stays on the first line, as the choice put it.
            for (int i = 0; i < 60; ++i) {
                Pass(0);
            }
            ASSERT_EQ(choice.cursor, 0);
            int expected = 0;
            for (int press = 0; press < 20; ++press) {
                Press(kPadDown);
                expected = (expected + 1) % 3;
                ASSERT_EQ(choice.cursor, expected) << "Down " << press;
                Press(kPadUp);
                expected = (expected + 2) % 3;
                ASSERT_EQ(choice.cursor, expected) << "Up " << press;
            }
        }
    }
}

TEST_F(ChoicePointerTest, APointerMovedOntoALineTakesTheBar)
{
    PendChoices("ab\ncd\nef\n", 3);
    live.mouseX = 630;
    live.mouseY = 470;
    for (int i = 0; i < 60 && choice.openDelay != 0; ++i) {
        Pass(0);
    }
    for (int i = 0; i < 60; ++i) {
        Pass(0);
    }
    Press(kPadDown);
    Press(kPadDown);
    ASSERT_EQ(choice.cursor, 2);
    const std::int32_t lineOneY = recorder.pointerY + (choice.text.lineTops[1] - choice.text.lineTops[0]);
    live.mouseX = recorder.pointerX;
    live.mouseY = lineOneY;
    Pass(0);
    EXPECT_EQ(choice.cursor, 1);
    // Moved off every line, it takes the bar away.
    live.mouseX = 630;
    Pass(0);
    EXPECT_EQ(choice.cursor, -1);
}

}  // namespace
}  // namespace window_test
