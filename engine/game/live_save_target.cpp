// The live game's side of saving and loading.
#include "engine/game/live_save_target.h"

#include <algorithm>

#include "engine/base/system_services.h"
#include "engine/characters/current_map.h"
#include "engine/game/drawing/graphic_cache.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_session.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/game/settings_file.h"
#include "media/media.h"

GameStateParts LiveSaveTarget::LiveParts()
{
    GameCycle& c = cycle_;
    return GameStateParts{c.currentMap,
                          c.mainInterpreter,
                          c.variables,
                          c.hero,
                          c.pictures,
                          c.loaded.changeableDatabase,
                          RunState().replay.record};
}

void LiveSaveTarget::BeginApply()
{
    GameSystem& game = cycle_.gameSystem;
    FreeGraphicCache(cycle_.graphicCache);
    DeleteAllGraphics(0);
    // Every graphic went: the screen graphics' handles are forgotten, not deleted twice.
    game.snapshotGraphic = -1;
    game.frozenGraphic = -1;
    game.afterLoad = 1;
    ResetCurrentMap(cycle_.currentMap);
    ResetTextFontCache();
    ClearPictureList(cycle_.pictures, true);
    const MainInterpreter& interpreter = cycle_.mainInterpreter;
    cycle_.sound.ReleaseSound(0, interpreter.currentBgmId);
    cycle_.sound.ReleaseSound(1, interpreter.currentBgsId);
}

void LiveSaveTarget::EndApply(std::int32_t slot)
{
    MainInterpreter& interpreter = cycle_.mainInterpreter;
    interpreter.systemSlot25 = slot;
    interpreter.systemSlot24 = 1;
    cycle_.gameSystem.pageRefresh = 1;
    // The loaded effect level is the one in force: the settings' copy, which the orderly exit
    // writes and a new game cycle starts with, takes it as a script's write would.
    EngineSettings().effectLevel = std::clamp(interpreter.effectLevel, 0, 5);
    if (!cycle_.hero.pageOptions.empty()) {
        cycle_.hero.pageOptions[0] = static_cast<std::uint8_t>(interpreter.shadowValue & 0xFF);
    }
    RemakeScreenGraphics(cycle_.gameSystem);
}

void LiveSaveTarget::StartReplayCycle()
{
    cycle_.gameSystem.state = 0;
}

SaveRunState& LiveSaveTarget::RunState()
{
    return Session().saveRun;
}

std::string LiveSaveTarget::StartDirectory()
{
    const std::string& start = Session().folders.startDirectory;
    return !start.empty() ? start : system_services::GetCurrentDirectory().value_or(std::string());
}

std::string LiveSaveTarget::GameName()
{
    const std::vector<std::string>& texts = Session().project.texts;
    return texts.empty() ? std::string() : texts[0];
}
