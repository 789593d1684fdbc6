// The installed script host.
#include "engine/data/interpreter/script_host.h"

#include "engine/data/game_state_link.h"

namespace {

// Null until SetScriptHost installs a host.
ScriptHost* g_host = nullptr;

}  // namespace

ScriptHost* SetScriptHost(ScriptHost* host)
{
    ScriptHost* previous = g_host;
    g_host = host;
    return previous;
}

ScriptHost& GetScriptHost()
{
    // With no host installed, the program ends rather than returning.
    if (g_host == nullptr) {
        EndForMissingGameLink("the script host");
    }
    return *g_host;
}
