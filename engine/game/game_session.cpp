// The live game session and the engine's accessors that forward to it.
#include "engine/game/game_session.h"

#include <utility>

#include "engine/data/game_state_link.h"
#include "engine/game/live_game_state_link.h"

GameCycle::GameCycle(GameCycle&& other) noexcept : GameCycleParts(std::move(other))
{
    variables.LinkInterpreter(&mainInterpreter);
}

GameCycle& GameCycle::operator=(GameCycle&& other) noexcept
{
    GameCycleParts::operator=(std::move(other));
    variables.LinkInterpreter(&mainInterpreter);
    return *this;
}

GameCycle& CurrentGameCycle()
{
    static GameCycle& cycle = []() -> GameCycle& {
        SetGameStateLink(&LiveGameStateLink());
        static GameCycle live;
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
