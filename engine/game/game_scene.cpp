// The game scene's state callbacks.
#include "engine/game/game_scene.h"

#include "engine/game/main_loop.h"
#include "media/media.h"

namespace {

class LibraryTime final : public PacingTime {
public:
    std::uint32_t Now() override { return GetSystemMilliseconds(); }
    void Wait(std::int32_t milliseconds) override { WaitMilliseconds(milliseconds); }
};

void DoNothing(GameScene&) {}

}  // namespace

PacingTime& LibraryPacingTime()
{
    static LibraryTime libraryTime;
    return libraryTime;
}

GameScene::GameScene() : clock(&LibraryPacingTime()) {}

void GameScene::RunStateCallback(std::int32_t state)
{
    using Callback = void (*)(GameScene&);
    static constexpr Callback kCallbacks[2] = {DoNothing, RunMainLoop};
    // Only states 0 and 1 have a callback; any other value is the end of the program.
    if (state == 0 || state == 1) {
        kCallbacks[state](*this);
    }
}
