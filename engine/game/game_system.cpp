// Recording who waits on the choice and message windows.
#include "engine/game/game_system.h"

#include "engine/game/game_session.h"

// The value and the interpreter are written together; a later call replaces both without touching
// the other window's waiter.
void SetChoiceWaiter(std::int32_t value, EventInterpreter* interpreter)
{
    GameSystem& game = GetGameSystem();
    game.choiceWaitIndex = value;
    game.choiceWaiter = interpreter;
}

void SetMessageWaiter(std::int32_t value, EventInterpreter* interpreter)
{
    GameSystem& game = GetGameSystem();
    game.messageWaitMode = value;
    game.messageWaiter = interpreter;
}

// The two checks are independent: an interpreter waiting on both windows loses both entries,
// another interpreter's entry stays, and the recorded wait index and mode are left as they were.
void ForgetWaiter(GameSystem& game, const EventInterpreter* interpreter)
{
    if (game.messageWaiter == interpreter) {
        game.messageWaiter = nullptr;
    }
    if (game.choiceWaiter == interpreter) {
        game.choiceWaiter = nullptr;
    }
}
