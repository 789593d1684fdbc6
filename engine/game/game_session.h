// The one running game: what each game cycle makes anew (GameCycle), what is loaded once at
// start-up (LoadedGameData) and what lives for the whole run (GameSession). Every game object is
// a member of one of the three, reached from the game layer through the accessors below; an
// object below the game layer gets its collaborators by reference when it is made, never from
// here. StartGameSession makes the session and installs what the layers below call back through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/save_buffer.h"
#include "engine/characters/animation_intervals.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_control.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/common_event.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/common_event_scripts.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/random_next.h"
#include "engine/data/variable_store.h"
#include "engine/game/downloads/download_state.h"
#include "engine/game/downloads/download_work_folder.h"
#include "engine/game/drawing/graphic_cache.h"
#include "engine/game/drawing/map_drawing.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_start.h"
#include "engine/game/game_system.h"
#include "engine/game/input/input_state.h"
#include "engine/game/live_save_target.h"
#include "engine/game/main_loop.h"
#include "engine/game/pictures/picture_image_cache.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/game/program_end.h"
#include "engine/game/project_settings.h"
#include "engine/game/saves/save_manager.h"
#include "engine/game/settings_file.h"
#include "engine/game/sound/sound_manager.h"
#include "engine/game/windows/choice_window.h"
#include "engine/game/windows/coded_text.h"
#include "engine/game/windows/message_window.h"
#include "engine/game/windows/text_font_cache.h"

// What is loaded once at start-up (and again at each return to the title): the three databases,
// the common events and their shared scripts.
struct LoadedGameData {
    GameDatabase systemDatabase;
    GameDatabase userDatabase;
    GameDatabase changeableDatabase;
    CommonEventList commonEvents;
    CommonEventScripts commonEventScripts;

    DatabaseSet Databases() { return {systemDatabase, userDatabase, changeableDatabase}; }
};

// What the map keeps for the whole run: the pixel collision's memory of the hero's last steps
// and the walking patterns' interval table, which the run's first character update settles.
struct MapRunMemory {
    CollisionMemory collision;
    AnimationIntervals animationIntervals;
};

// A game cycle's objects, made together and never moved: each one gets the others of its own
// cycle, and the loaded data, by reference in its initialiser (the store its main interpreter,
// the windows their waiters), so a new cycle is a new GameCycle, with the parts that outlive a
// cycle copied across.
class GameCycle {
public:
    // The main interpreter starts over the loaded common events; the current map reads the
    // project's settings and keeps what lives for the run in `mapMemory`. `data` and `mapMemory`
    // must outlive the cycle.
    GameCycle(LoadedGameData& data, const ProjectSettings& project, MapRunMemory& mapMemory);
    GameCycle(const GameCycle&) = delete;
    GameCycle& operator=(const GameCycle&) = delete;

    LoadedGameData& loaded;
    MainInterpreter mainInterpreter;
    GameSystem gameSystem;
    VariableStore variables{loaded.Databases(), mainInterpreter};
    Hero hero;
    InputState input;         // copied into each new cycle: it lives for the run
    SaveBuffer saveBuffer;
    DownloadState downloads;  // copied into each new cycle: it lives for the run
    CurrentMap currentMap;  // its number and page-refresh flag are the game system's words
    LiveSaveTarget saveTarget{*this};
    SaveManager saves{saveTarget, loaded.systemDatabase, loaded.userDatabase, saveBuffer};
    // Takes the settings in force when the cycle starts; the current music and background
    // sound ids are the main interpreter's.
    SoundManager sound{loaded.systemDatabase, mainInterpreter.currentBgmId, mainInterpreter.currentBgsId};
    // Starts empty: the cycle's start deleted every graphic, so the old handles are forgotten.
    GraphicCache graphicCache;
    // The cache is new with the cycle, whose start deleted every graphic; string pictures use the
    // session's text fonts and the text settings in force.
    PictureImageCache pictureImages;
    PictureList pictures;
    // The scene's windows share their words with the commands through the game system and play
    // their effects through the cycle's sound manager.
    WindowLinks windowLinks{gameSystem, gameSystem.windowActive, mainInterpreter, LibraryDrawCalls(),
                            [this](std::int32_t id) { sound.PlayDatabaseSound(kSoundKindEffect, id, 0, 0); }};
    MessageWindow messageWindow{windowLinks};
    ChoiceWindow choiceWindow{windowLinks};
    // What the map view draws and reads: this cycle's map, hero, words and cache.
    MapDrawLinks mapDrawLinks;
    // Made anew with the sprite list (RebuildSprites, engine/game/cycle_map_drawing.h) when the loop
    // starts, a map is entered and after a load, each time the cache was emptied.
    std::unique_ptr<MapDrawing> mapDrawing;
};

// The run: the loaded data, the live cycle and every value that outlives a cycle.
class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    const ProjectSettings project;
    LoadedGameData loaded;
    MapRunMemory mapMemory;
    std::unique_ptr<GameCycle> cycle;
    GameScene scene;  // the one scene the cycles run, with the loop's pacing
    RandomNumbers random;
    FrameCounterState frameCounter;
    HeroControlMemory heroControl;  // the launch charge and the afterimages' parity
    SettingsValues settings;  // what the settings file last gave, with the effect level in force
    std::string settingsDirectory;
    GameFolders folders;
    CycleStart cycleStart;
    ProgramEnd programEnd;
    LoopWindow loopWindow;
    bool errorBoxUnattended = false;
    SaveRunState saveRun;  // the replay and what the saves log once a run
    DownloadWorkFolder downloadWork;  // where downloads arrive; removed at the end
    TextFontCache textFonts{LibraryDrawCalls()};  // made anew at each cycle's start and applied load
};

// Makes the whole session anew (the loaded data empty, a fresh cycle, every run value as at the
// start) and installs the game layer's links below it: the variable store's state link, the
// script host, the random generator, the waiter release, the command table, the error box's
// drawer and the nesting end. The game start calls it first; tests call it to start each case
// from a new game (a fake a test installs afterwards stays until it removes itself).
void StartGameSession();

// The started session. Used before StartGameSession, the program ends: a fault of the program.
GameSession& Session();
// The live cycle, or null while there is none (between a session's end and the next one's
// start). For what runs while objects go away.
GameCycle* LiveGameCycle();

// Replaces the live cycle with a fresh one: every part of the cycle made anew (the loaded data
// stays).
void StartNewGameCycle();
// Shares the loaded common events' scripts anew and starts `main` over them (the main
// interpreter's start at each new cycle).
void StartMainInterpreterOfSession(MainInterpreter& main);

// The live objects (and, declared beside their types: GetGameSystem, GetInputState,
// EngineSettings, LiveFrameCounter, GetProjectSettings).
GameCycle& CurrentGameCycle();
LoadedGameData& LoadedData();
MainInterpreter& GetMainInterpreter();
VariableStore& GetVariableStore();
Hero& GetHero();
SaveBuffer& GetSaveBuffer();
DownloadState& GetDownloadState();
// The live download's links: the cycle's variables, the start directory, the run's work folder.
DownloadLinks GameDownloadLinks();
CurrentMap& GetCurrentMap();
GameDatabase& GetSystemDatabase();
GameDatabase& GetUserDatabase();
GameDatabase& GetChangeableDatabase();
CommonEventList& GlobalCommonEvents();
TextFontCache& GetTextFontCache();
PictureList& GetPictureList();

// What the coded text reads of the live game: the project's setting bytes, the main
// interpreter's default message font size and text speed, the frame factor, the platform id and
// the system database's text colours.
CodedTextSettings LiveCodedTextSettings();
// The text font cache made anew for a cycle: the project's face (or the default), the library's
// fonts all made anew, font types 2 and 3.
void ResetTextFontCache();

// The shared commands of common event `id` (null when there is no such event). The scripts are
// shared anew first when the list changed size since they were last shared.
SharedCommands CommonEventScript(std::int32_t id);
// Shares the loaded common events' scripts anew (after the list was loaded or changed).
void ShareCommonEventScripts();
