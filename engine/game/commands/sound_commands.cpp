// The sound commands: play, preload or release a sound by its database id, and the sound reset.
#include "engine/data/interpreter/command_args.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/game_sound.h"
#include "engine/game/sound/sound_command_fields.h"

bool SoundCommand(EventInterpreter& interpreter)
{
    const SoundCommandFields fields = DecodeSoundCommand(Arg(interpreter, 1));
    std::int32_t id = -1;
    if (fields.idSource == SoundIdSource::kWritten) {
        id = fields.writtenId;
    } else if (fields.idSource == SoundIdSource::kVariable) {
        id = GetInterpreterVariable(interpreter, Arg(interpreter, 3));
    }
    SoundManager& sound = CurrentGameCycle().sound;
    switch (fields.action) {
    case SoundCommandAction::kPlay: {
        const std::int32_t fade = GetInterpreterVariable(interpreter, Arg(interpreter, 2));
        // Older commands stop at four integers: they start from the top.
        const std::int32_t position =
            StoredArgCount(interpreter) >= 5 ? GetInterpreterVariable(interpreter, Arg(interpreter, 4)) : 0;
        sound.PlayDatabaseSound(fields.kind, id, fade, position);
        break;
    }
    case SoundCommandAction::kPreload:
        sound.SoundControl(fields.kind, id);
        break;
    case SoundCommandAction::kRelease:
        sound.ReleaseSound(fields.kind, id);
        break;
    case SoundCommandAction::kNothing:
        break;
    }
    return true;
}

bool ResetSoundCommand(EventInterpreter&)
{
    ResetSoundManager();
    return true;
}
