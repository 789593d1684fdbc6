// The window tests' fixture: a fresh game session whose game system and main interpreter the
// windows share (so an interpreter that goes away is forgotten as their waiter, as in the game),
// the windows drawing on the recording library with its fixed-width font, the effects they play
// recorded, and an input made per update.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/game/windows/choice_window.h"
#include "engine/game/windows/message_window.h"
#include "tests/engine/game/windows/coded_text_fixture.h"
#include "tests/engine/support/draw_call_recorder.h"
#include "tests/engine/support/game_state_reset.h"

namespace window_test {

// The blend in force when the first character of `lines` is drawn.
inline std::string BlendBeforeText(const std::vector<std::string>& lines)
{
    std::string blend = "none";
    for (const std::string& line : lines) {
        if (line.starts_with("text ")) return blend;
        if (line.starts_with("blend ")) blend = line;
    }
    return "no text";
}

class WindowTest : public ::testing::Test, protected testing_support::FreshGameSession {
protected:
    WindowTest()
    {
        settings.systemDatabase = &database;
        waiter.waitMessage = 1;
    }
    ~WindowTest() override { testing_support::ResetGameState(); }

    WindowLinks Links()
    {
        GameSystem& game = GetGameSystem();
        return WindowLinks{game, game.windowActive, GetMainInterpreter(), recorder.Calls(),
                           [this](std::int32_t id) { sounds.push_back(id); }};
    }

    GameSystem& Words() { return GetGameSystem(); }
    MainInterpreter& Main() { return GetMainInterpreter(); }

    // Choices `text` (one line each) waiting for `waiter` at indent 3.
    void PendChoices(const std::string& text, std::int32_t count, std::int32_t cancelFlags = 0,
                     std::int32_t rightClick = -1)
    {
        GameSystem& game = Words();
        game.choiceText = text;
        game.choiceCount = count;
        game.choiceCancelFlags = cancelFlags;
        game.rightClickChoice = rightClick;
        SetChoiceWaiter(3, &waiter);
        waiter.waitMessage = 1;
    }
    void PendMessage(const std::string& text)
    {
        GameSystem& game = Words();
        game.pendingMessage = text;
        game.messagePending = 1;
        SetMessageWaiter(1, &waiter);
        waiter.waitMessage = 1;
    }

    void UpdateChoice(WindowInput input = {}) { choice.Update(input, fonts, settings); lastInput = input; }
    void UpdateMessage(const WindowInput& input = {}) { message.Update(input, settings); }
    // Updates of the choice until it is open and fully shown (at most 60).
    void OpenChoice()
    {
        for (int i = 0; i < 60 && !(choice.open != 0 && choice.openDelay <= 0 &&
                                   choice.text.shownCount >= static_cast<double>(choice.text.sourceText.size()));
             ++i) {
            UpdateChoice();
        }
        ASSERT_EQ(choice.open, 1);
    }
    static WindowInput Key(bool decide, bool cancel = false, bool sub = false, std::int32_t dir = 0)
    {
        WindowInput input;
        input.decidePressed = decide;
        input.cancelPressed = cancel;
        input.subPressed = sub;
        input.dir4Repeat = dir;
        return input;
    }
    static WindowInput Pointer(std::int32_t x, std::int32_t y, bool moved, bool left = false, bool right = false)
    {
        WindowInput input;
        input.mouseX = x;
        input.mouseY = y;
        input.pointerMoved = moved;
        input.mouseLeftPressed = left;
        input.mouseRightPressed = right;
        input.mouseLeft = left;
        input.mouseRight = right;
        return input;
    }
    std::int32_t Answer() const { return waiter.branchResults[3]; }

    GameDatabase database = coded_text_test::ColourDatabase(14);
    DrawCallRecorder recorder;
    TextFontCache fonts{recorder.Calls()};
    CodedTextSettings settings;
    std::vector<std::int32_t> sounds;
    EventInterpreter waiter;
    MessageWindow message{Links()};
    ChoiceWindow choice{Links()};
    WindowInput lastInput;
};

}  // namespace window_test
