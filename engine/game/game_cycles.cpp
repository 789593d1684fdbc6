// The game cycles.
#include "engine/game/game_cycles.h"

#include <memory>

#include "engine/data/database_loader.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/game/data_file_failure.h"
#include "engine/game/database_start.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_session.h"
#include "engine/game/game_sound.h"
#include "engine/game/program_end.h"
#include "engine/game/scene_windows.h"
#include "engine/game/settings_file.h"
#include "media/media.h"

namespace {

// A new cycle's replay record holds the generator's state as its seed; while a replay plays, the
// cycle keeps the played record and the generator starts from its seed instead.
void StartCycleReplay(SaveRunState& run)
{
    ReplayPlayback& replay = run.replay;
    if (replay.playing == 0) {
        replay.record = MakeReplayRecord(RandomNext(kRandomPeek));
        return;
    }
    // A replay section with no items has no seed: the generator goes on as it is.
    if (!replay.record.wordsA.empty()) {
        RandomNext(kRandomSet, replay.record.wordsA[0]);
    }
}

void DeleteIfMade(GraphicHandle& graphic)
{
    if (graphic != -1) {
        DeleteGraphic(graphic, 0);
        graphic = -1;
    }
}

// A new cycle: a fresh GameCycle replaces the old one. The input state and the download state
// live for the whole run, so they are copied across: a key held across the return to the title
// is not pressed again.
void MakeCycleAnew()
{
    GameSession& session = Session();
    auto fresh = std::make_unique<GameCycle>(session.loaded, session.project, session.mapMemory);
    fresh->input = session.cycle->input;
    fresh->downloads = session.cycle->downloads;
    fresh->sound.UseSettings(SoundSettingsInForce());
    session.cycle = std::move(fresh);
}

}  // namespace

void SetFirstCycle(bool first)
{
    Session().cycleStart.firstCycle = first;
}

void SetCycleFrameFactor(std::int32_t frameFactor)
{
    Session().cycleStart.frameFactor = frameFactor;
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
    CycleStart& cycleStart = Session().cycleStart;
    DeleteAllGraphics(0);
    // The old cycle's sound manager goes with it: its sounds are deleted here, never by a
    // destructor.
    DeleteAllSoundHandles(0);
    GetGameSystem().paused = 0;
    StartCycleReplay(Session().saveRun);
    if (!cycleStart.firstCycle) {
        LoadAllDatabases();
    }
    cycleStart.firstCycle = false;
    ResetTextFontCache();
    // Every graphic was deleted above: the old handles are forgotten, not deleted twice.
    GetGameSystem().snapshotGraphic = -1;
    GetGameSystem().frozenGraphic = -1;
    MakeCycleAnew();
    // The windows are the new cycle's: their graphics are loaded into them, not into the old
    // cycle's that goes.
    LoadMessageWindowGraphics();
    LoadChoiceWindowGraphics();
    GameSystem& game = GetGameSystem();
    RemakeScreenGraphics(game);
    game.frameFactor = cycleStart.frameFactor;
    StartMainInterpreterOfSession(GetMainInterpreter());
    ConstructHero(GetHero(), GetCurrentMap().links.settings, GetMainInterpreter().shadowValue);
    SetDrawTarget(-2);
    SetEffectLevel(EngineSettings().effectLevel);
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
