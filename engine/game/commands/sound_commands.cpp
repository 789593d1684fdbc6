// The sound commands: the sound reset.
#include "engine/game/commands/game_commands.h"
#include "engine/game/pending/sound_manager_reset.h"

bool ResetSoundCommand(EventInterpreter&)
{
    ResetSoundManager();
    return true;
}
