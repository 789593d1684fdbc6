// The installed link to the game layer's state.
#include "engine/data/game_state_link.h"

#include <string>

#include "engine/base/system_services.h"

namespace {

// Null until SetGameStateLink installs a link, and null again after it is given null;
// GetGameStateLink hands it out unchecked.
GameStateLink* g_link = nullptr;

}  // namespace

void SetGameStateLink(GameStateLink* link)
{
    g_link = link;
}

GameStateLink* GetGameStateLink()
{
    return g_link;
}

void EndForMissingGameLink(const char* link)
{
    system_services::ShowMessageBox(std::string(link) + " is used before a game session was started",
                                    "Kelvarin");
    // The message box comes first and exit code 1 follows, so the call never returns, as its
    // [[noreturn]] declaration needs.
    system_services::ExitProcess(1);
}
