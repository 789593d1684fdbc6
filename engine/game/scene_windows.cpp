// The live windows' frame steps.
#include "engine/game/scene_windows.h"

#include "engine/game/drawing/graphic_cache.h"
#include "engine/game/game_session.h"
#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "media/media.h"

// Integer press and pointer fields become bools as "nonzero"; dir4Repeat and the mouse coordinates
// pass through as they are.
WindowInput WindowInputOf(const InputState& input)
{
    WindowInput window;
    window.decidePressed = input.decidePressed != 0;
    window.cancelPressed = input.cancelPressed != 0;
    window.subPressed = input.subPressed != 0;
    window.dir4Repeat = input.dir4Repeat;
    window.mouseX = input.mouseX;
    window.mouseY = input.mouseY;
    window.pointerMoved = input.pointerMoved != 0;
    window.mouseLeft = input.mouseLeft != 0;
    window.mouseRight = input.mouseRight != 0;
    window.mouseLeftPressed = input.mouseLeftPressed != 0;
    window.mouseRightPressed = input.mouseRightPressed != 0;
    return window;
}

void LoadMessageWindowGraphics()
{
    LoadWindowGraphics(CurrentGameCycle().messageWindow, GetSystemDatabase(), LoadGraphicSP);
}

void LoadChoiceWindowGraphics()
{
    LoadWindowGraphics(CurrentGameCycle().choiceWindow, GetSystemDatabase(), LoadGraphicSP);
}

void UpdateChoiceWindow()
{
    InputState& state = GetInputState();
    WindowInput input = WindowInputOf(state);
    CurrentGameCycle().choiceWindow.Update(input, GetTextFontCache(), LiveCodedTextSettings());
    // When the choice window moved the pointer, the previous position is set to the warp point.
    // The device is then read again and noted as a placed position, so the next frame's input sees
    // no pointer movement.
    if (input.warped) {
        state.prevMouseX = input.warpX;
        state.prevMouseY = input.warpY;
        int x = 0;
        int y = 0;
        ReadMousePosition(&x, &y);
        NotePointerPlaced(state, x, y);
    }
}

void UpdateMessageWindow()
{
    // The message window's update takes no font cache; only its draw uses one.
    CurrentGameCycle().messageWindow.Update(WindowInputOf(GetInputState()), LiveCodedTextSettings());
}

void DrawMessageWindow()
{
    CurrentGameCycle().messageWindow.Draw(GetTextFontCache(), LiveCodedTextSettings());
}

void DrawChoiceWindow()
{
    CurrentGameCycle().choiceWindow.Draw(GetTextFontCache(), LiveCodedTextSettings());
}

void ClearSceneWindows()
{
    GameCycle& cycle = CurrentGameCycle();
    cycle.messageWindow.Clear();
    cycle.choiceWindow.Clear();
}

void DrawKeyInputLine()
{
    const MainInterpreter& main = GetMainInterpreter();
    // A handle of 0 means no key-input line is open, so nothing is drawn.
    if (main.textInputHandle != 0) {
        DrawKeyInputHandleText(main.windowSize40, main.windowSize41, main.textInputHandle);
    }
}
