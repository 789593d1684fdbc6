// The running game as the save manager reaches it: the live cycle's parts and the game-wide steps
// around a load that installs a saved game. One per game cycle, beside its save manager.
#pragma once

#include "engine/game/saves/save_live_game.h"

class GameCycle;

class LiveSaveTarget : public SaveLiveGame {
public:
    explicit LiveSaveTarget(GameCycle& cycle) : cycle_(cycle) {}

    GameStateParts LiveParts() override;
    void BeginApply() override;
    void EndApply(std::int32_t slot) override;
    void StartReplayCycle() override;
    SaveRunState& RunState() override;
    std::string StartDirectory() override;
    std::string GameName() override;

private:
    GameCycle& cycle_;
};
