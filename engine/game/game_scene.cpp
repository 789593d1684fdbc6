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

// Stateless: the clock is the library's.
LibraryTime g_libraryTime;

using Callback = void (*)(GameScene&);
constexpr Callback kStateCallbacks[2] = {DoNothing, RunMainLoop};

}  // namespace

PacingTime& LibraryPacingTime()
{
    return g_libraryTime;
}

GameScene::GameScene() : clock(&LibraryPacingTime()) {}

void GameScene::RunStateCallback(std::int32_t state)
{
    // Only states 0 and 1 have a callback; any other value is the end of the program.
    if (state == 0 || state == 1) {
        kStateCallbacks[state](*this);
    }
}
