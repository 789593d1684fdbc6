// The live game session and the engine's accessors that forward to it.
#include "engine/game/game_session.h"

#include <utility>

#include "engine/data/game_state_link.h"
#include "engine/data/interpreter/interpreter_waiters.h"
#include "engine/game/game_script_host.h"
#include "engine/game/live_game_state_link.h"

namespace {

// The live cycle once it is made, null while it is made or after it is gone: interpreters that
// go away while it exists stop being its windows' waiters.
GameCycle* g_liveCycle = nullptr;

void ReleaseLiveWaiter(const EventInterpreter* interpreter)
{
    if (g_liveCycle != nullptr) {
        ForgetWaiter(g_liveCycle->gameSystem, interpreter);
    }
}

// After a move, what pointed at the main interpreter of `from` points at the one of `to`. (The
// interpreters it runs live in its vectors, whose elements keep their places through a move.)
void RelinkMainInterpreter(GameCycle& to, const MainInterpreter* from)
{
    to.variables.LinkInterpreter(&to.mainInterpreter);
    for (EventInterpreter** waiter : {&to.gameSystem.messageWaiter, &to.gameSystem.choiceWaiter}) {
        if (*waiter == from) {
            *waiter = &to.mainInterpreter;
        }
    }
}

}  // namespace

GameCycle::GameCycle(GameCycle&& other) noexcept : GameCycleParts(std::move(other))
{
    RelinkMainInterpreter(*this, &other.mainInterpreter);
}

GameCycle::~GameCycle()
{
    if (g_liveCycle == this) {
        g_liveCycle = nullptr;
    }
}

GameCycle& GameCycle::operator=(GameCycle&& other) noexcept
{
    GameCycleParts::operator=(std::move(other));
    RelinkMainInterpreter(*this, &other.mainInterpreter);
    return *this;
}

GameCycle& CurrentGameCycle()
{
    static GameCycle& cycle = []() -> GameCycle& {
        SetGameStateLink(&LiveGameStateLink());
        SetScriptHost(&GameScriptHost());
        static GameCycle live;
        g_liveCycle = &live;
        SetWaiterRelease(ReleaseLiveWaiter);
        return live;
    }();
    return cycle;
}

LoadedGameData& LoadedData()
{
    static LoadedGameData live;
    return live;
}

void StartNewGameCycle()
{
    CurrentGameCycle() = GameCycle();
}

void ResetGameSession()
{
    StartNewGameCycle();
    LoadedData() = LoadedGameData();
}

MainInterpreter& GetMainInterpreter() { return CurrentGameCycle().mainInterpreter; }
GameSystem& GetGameSystem() { return CurrentGameCycle().gameSystem; }
VariableStore& GetVariableStore() { return CurrentGameCycle().variables; }
Hero& GetHero() { return CurrentGameCycle().hero; }
InputState& GetInputState() { return CurrentGameCycle().input; }
SaveBuffer& GetSaveBuffer() { return CurrentGameCycle().saveBuffer; }
DownloadState& GetDownloadState() { return CurrentGameCycle().downloads; }
GameDatabase& GetSystemDatabase() { return LoadedData().systemDatabase; }
GameDatabase& GetUserDatabase() { return LoadedData().userDatabase; }
GameDatabase& GetChangeableDatabase() { return LoadedData().changeableDatabase; }
CommonEventList& GlobalCommonEvents() { return LoadedData().commonEvents; }
