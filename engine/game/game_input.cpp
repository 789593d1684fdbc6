// The game's input pass and the hero control's frame.
#include "engine/game/game_input.h"

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/input_update.h"
#include "engine/map/hero_control.h"

void UpdateGameInput()
{
    const MainInterpreter& interpreter = GetMainInterpreter();
    KeyRepeatTiming timing;
    timing.delay = interpreter.keyRepeatDelay;
    timing.interval = interpreter.keyRepeatInterval;
    timing.frameFactor = GetGameSystem().frameFactor;
    // No replay is ever recorded yet, so none plays: the live devices are read.
    UpdateInputState(GetInputState(), nullptr, timing);
}

void RunHeroControl()
{
    GameSystem& game = GetGameSystem();
    game.transitionHolds = game.transitionActive != 0 && game.transitionStarted != 0 ? 1 : 0;
    const InputState& input = GetInputState();
    HeroControlInput control;
    control.decideHeld = input.decideHeld != 0;
    control.mouseLeft = input.mouseLeft != 0;
    control.mouseDX = input.mouseDX;
    control.mouseDY = input.mouseDY;
    control.dir8 = input.dir8;
    // The right button's press (X included) confirms the event the hero is locked on to.
    control.confirmPressed = input.mouseRightPressed != 0;
    UpdateHeroControl(GetCurrentMap(), GetHero(), control, Session().heroControl);
}
