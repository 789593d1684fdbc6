// The game cycles and the map change.
#include "engine/game/game_cycles.h"

#include <utility>

#include "engine/data/database_loader.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/data_file_failure.h"
#include "engine/game/database_start.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_session.h"
#include "engine/game/main_loop.h"
#include "engine/game/pending/current_map.h"
#include "engine/game/pending/frame_parts.h"
#include "engine/game/pending/hero_control.h"
#include "engine/game/game_input.h"
#include "engine/game/pending/saves_and_replay.h"
#include "engine/game/pending/sound_manager_reset.h"
#include "engine/game/settings_file.h"
#include "media/media.h"

namespace {

bool g_firstCycle = true;
std::int32_t g_frameFactor = 1;

constexpr std::int32_t kSpareVariable9OfSet1 = 2100009;
constexpr std::int32_t kMapKeepingSpareVariable = 56;
constexpr std::int32_t kMapClearingSelfVariables = 91;

void DeleteIfMade(GraphicHandle& graphic)
{
    if (graphic != -1) {
        DeleteGraphic(graphic, 0);
        graphic = -1;
    }
}

// A new cycle's state. The input state and the download state live for the whole run, so a
// key held across the return to the title is not pressed again.
void MakeCycleAnew()
{
    GameCycle& live = CurrentGameCycle();
    InputState input = live.input;
    DownloadState downloads = live.downloads;
    StartNewGameCycle();
    CurrentGameCycle().input = input;
    CurrentGameCycle().downloads = downloads;
    ResetCurrentMap();
    ResetPictureList();
}

}  // namespace

void SetFirstCycle(bool first)
{
    g_firstCycle = first;
}

void SetCycleFrameFactor(std::int32_t frameFactor)
{
    g_frameFactor = frameFactor;
}

void RemakeScreenGraphics(GameSystem& game)
{
    DeleteIfMade(game.snapshotGraphic);
    DeleteIfMade(game.frozenGraphic);
    game.snapshotGraphic = CreateBlankGraphic(640, 480, 0);
    game.frozenGraphic = CreateBlankGraphic(640, 480, 0);
}

void BeginGameCycle(GameScene&)
{
    DeleteAllGraphics(0);
    DeleteAllSoundHandles(0);
    ResetSoundManager();
    LoadMessageWindowGraphics();
    LoadChoiceWindowGraphics();
    GetGameSystem().paused = 0;
    ResetReplayRecord();
    if (!g_firstCycle) {
        LoadAllDatabases();
    }
    g_firstCycle = false;
    ResetTextFontCache();
    // Every graphic was deleted above: the old handles are forgotten, not deleted twice.
    GetGameSystem().snapshotGraphic = -1;
    GetGameSystem().frozenGraphic = -1;
    MakeCycleAnew();
    GameSystem& game = GetGameSystem();
    RemakeScreenGraphics(game);
    game.frameFactor = g_frameFactor;
    StartInterpreter(GetMainInterpreter(), 0, true);
    GetVariableStore().LinkInterpreter(&GetMainInterpreter());
    ApplyMapCharacterSettings(GetHero());
    SetDrawTarget(-2);
    SetEffectLevel(EngineSettings().effectLevel);
    ResetSaveManager();
    game.state = 1;
    game.mapNumber = -1;
    const GameDatabase& systemDb = GetSystemDatabase();
    game.targetMap = GetDatabaseInt(systemDb, 7, 0, 0);
    game.targetX = GetDatabaseInt(systemDb, 7, 0, 1);
    game.targetY = GetDatabaseInt(systemDb, 7, 0, 2);
    GetChangeableDatabase() = GameDatabase();
    ReportDataFileResult(LoadDatabaseFile(GetChangeableDatabase(), "BasicData\\CDataBase"));
}

void RunGameCycles(GameScene& scene)
{
    for (;;) {
        BeginGameCycle(scene);
        for (;;) {
            if (ProcessMessage() != 0 || ProgramEndRequested()) {
                return;
            }
            scene.RunStateCallback(GetGameSystem().state);
            const std::int32_t state = GetGameSystem().state;
            if (state == 0) {
                break;
            }
            // Only 1 goes on; -1 and any value without a callback end the program.
            if (state != 1) {
                return;
            }
        }
    }
}

void ChangeMap(GameScene&)
{
    GameSystem& game = GetGameSystem();
    game.mapChangeRequested = 0;
    const bool changed = game.mapNumber != game.targetMap;
    if (changed) {
        const std::int32_t target = game.targetMap;
        EnterMap(target);
        PlayMapSound();
        VariableStore& variables = GetVariableStore();
        if (target != kMapKeepingSpareVariable) {
            variables.SetVariable(kSpareVariable9OfSet1, 0);
        }
        if (target == kMapClearingSelfVariables) {
            for (std::int32_t e = 4; e <= 35; ++e) {
                variables.SetVariable(1000000 + 10 * e, 0);
            }
        }
    }
    Hero& hero = GetHero();
    PlaceHero(game.targetX, game.targetY);
    GetCurrentMapStandIn().refreshPending = 1;
    ResetCharacterMotion(hero);
    UpdateMap();
    if (changed) {
        EmptyGraphicCache();
        RebuildSprites();
    }
    UpdateGameInput();
    hero.velocityX = 0;
    hero.velocityY = 0;
}
