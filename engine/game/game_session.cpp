// The one game session, its start with the links it installs, its cycles and the accessors of
// the live objects.
#include "engine/game/game_session.h"

#include <string>
#include <type_traits>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/data/game_state_link.h"
#include "engine/data/interpreter/interpreter_waiters.h"
#include "engine/game/commands/command_table.h"
#include "engine/game/data_file_failure.h"
#include "engine/game/error_box.h"
#include "engine/game/game_script_host.h"
#include "engine/game/game_sound.h"
#include "engine/game/live_game_state_link.h"
#include "engine/game/pictures/picture_drawing.h"
#include "media/media.h"

namespace {

// The session of the run: made by StartGameSession, gone only at its next start or the end of
// the process. While it is replaced the pointer is already null, so an interpreter that goes
// away meanwhile finds no window to leave.
std::unique_ptr<GameSession> g_session;

ProjectSettings UnseededProjectSettings()
{
    CRuntimeRandom random;
    return MakeProjectSettings(random);
}

[[noreturn]] void EndWithoutSession()
{
    system_services::ShowMessageBox("the game session is used before it was started", "Kelvarin");
    system_services::ExitProcess(1);
}

// An interpreter that goes away, is reset or emptied stops being the live windows' waiter.
void ReleaseLiveWaiter(const EventInterpreter* interpreter)
{
    if (GameCycle* cycle = LiveGameCycle()) {
        ForgetWaiter(cycle->gameSystem, interpreter);
    }
}

// Calls nested without end: the log says where the main interpreter runs, then the library and
// the process end in order, as for a fatal data error.
void EndForNestingTooDeep()
{
    const std::string place = LiveGameCycle() != nullptr ? DescribeRunningPlace(GetMainInterpreter()) : "?";
    OutputLogFormat("Event calls nested deeper than %d levels at %s\n", kDeepestNestingLevel, place.c_str());
    EndLibrary();
    system_services::ExitProcess(1);
}

}  // namespace

// Members hold each other by reference: a cycle that moved would leave them pointing at the old.
static_assert(!std::is_move_constructible_v<GameCycle> && !std::is_move_assignable_v<GameCycle>);

namespace {

// The project's setting bytes the map and its characters read.
MapSettings MapSettingsOf(const ProjectSettings& project)
{
    const auto byte = [&project](std::size_t index) -> std::int32_t {
        return index < project.settingBytes.size() ? project.settingBytes[index] : 0;
    };
    MapSettings settings;
    settings.tileSize = byte(kSettingTileSize) > 0 ? byte(kSettingTileSize) : 16;
    settings.shakeScale = static_cast<std::int8_t>(byte(kSettingTileSize));
    settings.graphicDirections = byte(kSettingGraphicDirections);
    settings.moveDirections = byte(kSettingMoveDirections);
    settings.patterns = byte(kSettingPatterns);
    settings.halfCells = byte(kSettingHalfCells);
    settings.tallCharacters = byte(kSettingTallCharacters);
    return settings;
}

std::int32_t ShadowSettingOf(const ProjectSettings& project)
{
    return kSettingShadows < static_cast<int>(project.settingBytes.size()) ? project.settingBytes[kSettingShadows] : 0;
}

}  // namespace

GameCycle::GameCycle(LoadedGameData& data, const ProjectSettings& project, MapRunMemory& mapMemory)
    : loaded(data),
      currentMap(MapLinks{gameSystem, gameSystem, mainInterpreter, variables, loaded.systemDatabase,
                          loaded.commonEvents, loaded.commonEventScripts, mapMemory.collision,
                          MapSettingsOf(project), ReportDataFileResult, &hero, &mapMemory.animationIntervals}),
      pictures(pictureImages, PictureTextLinks{GetTextFontCache, LiveCodedTextSettings}),
      mapDrawLinks{currentMap,   hero,     mainInterpreter,       loaded.systemDatabase,
                   graphicCache, LibraryDrawCalls(), gameSystem, MapDrawHooks{[this](int aboveWindows, int group) {
                        DrawPictureLayer(LibraryDrawCalls(), pictures, aboveWindows != 0, group);
                    }},
                   ShadowSettingOf(project)}
{
    loaded.commonEventScripts.Share(loaded.commonEvents);
    StartMainInterpreter(mainInterpreter, loaded.commonEvents, loaded.commonEventScripts);
}

GameSession::GameSession() : project(UnseededProjectSettings()), cycle(std::make_unique<GameCycle>(loaded, project, mapMemory)) {}

GameSession::~GameSession()
{
    // The cycle goes first, while the data its objects point to is still there.
    cycle.reset();
}

void StartGameSession()
{
    g_session.reset();
    g_session = std::make_unique<GameSession>();
    SetGameStateLink(&LiveGameStateLink());
    SetScriptHost(&GameScriptHost());
    SetRandomNumbers(&g_session->random);
    SetWaiterRelease(ReleaseLiveWaiter);
    SetCommandTable(GameCommandTable());
    InstallErrorBoxDrawer(DrawLiveErrorBox);
    SetNestingEnd(EndForNestingTooDeep);
}

GameSession& Session()
{
    if (g_session == nullptr) {
        EndWithoutSession();
    }
    return *g_session;
}

GameCycle* LiveGameCycle()
{
    return g_session != nullptr ? g_session->cycle.get() : nullptr;
}

void StartNewGameCycle()
{
    GameSession& session = Session();
    session.cycle.reset();
    session.cycle = std::make_unique<GameCycle>(session.loaded, session.project, session.mapMemory);
    session.cycle->sound.UseSettings(SoundSettingsInForce());
}

void StartMainInterpreterOfSession(MainInterpreter& main)
{
    LoadedGameData& loaded = Session().loaded;
    loaded.commonEventScripts.Share(loaded.commonEvents);
    StartMainInterpreter(main, loaded.commonEvents, loaded.commonEventScripts);
}

GameCycle& CurrentGameCycle() { return *Session().cycle; }
LoadedGameData& LoadedData() { return Session().loaded; }
MainInterpreter& GetMainInterpreter() { return CurrentGameCycle().mainInterpreter; }
GameSystem& GetGameSystem() { return CurrentGameCycle().gameSystem; }
VariableStore& GetVariableStore() { return CurrentGameCycle().variables; }
Hero& GetHero() { return CurrentGameCycle().hero; }
InputState& GetInputState() { return CurrentGameCycle().input; }
SaveBuffer& GetSaveBuffer() { return CurrentGameCycle().saveBuffer; }
DownloadState& GetDownloadState() { return CurrentGameCycle().downloads; }
DownloadLinks GameDownloadLinks()
{
    GameSession& session = Session();
    return DownloadLinks{session.cycle->variables, session.folders.startDirectory, session.downloadWork};
}
CurrentMap& GetCurrentMap() { return CurrentGameCycle().currentMap; }
GameDatabase& GetSystemDatabase() { return LoadedData().systemDatabase; }
GameDatabase& GetUserDatabase() { return LoadedData().userDatabase; }
GameDatabase& GetChangeableDatabase() { return LoadedData().changeableDatabase; }
CommonEventList& GlobalCommonEvents() { return LoadedData().commonEvents; }
TextFontCache& GetTextFontCache() { return Session().textFonts; }
PictureList& GetPictureList() { return CurrentGameCycle().pictures; }
const ProjectSettings& GetProjectSettings() { return Session().project; }
SettingsValues& EngineSettings() { return Session().settings; }
FrameCounterState& LiveFrameCounter() { return Session().frameCounter; }

SharedCommands CommonEventScript(std::int32_t id)
{
    LoadedGameData& loaded = LoadedData();
    if (loaded.commonEventScripts.size() != loaded.commonEvents.size()) {
        loaded.commonEventScripts.Share(loaded.commonEvents);
    }
    return loaded.commonEventScripts.Script(id);
}

void ShareCommonEventScripts()
{
    LoadedGameData& loaded = LoadedData();
    loaded.commonEventScripts.Share(loaded.commonEvents);
}

CodedTextSettings LiveCodedTextSettings()
{
    const MainInterpreter& main = GetMainInterpreter();
    const GameSystem& game = GetGameSystem();
    CodedTextSettings settings;
    ApplyProjectTextSettings(settings, GetProjectSettings().settingBytes);
    settings.defaultFontSize = main.defaultFontSize;
    settings.defaultSpeed = main.textSlot11;
    settings.frameFactor = game.frameFactor;
    settings.platformId = game.osPlatformId;
    settings.systemDatabase = &GetSystemDatabase();
    return settings;
}

void ResetTextFontCache()
{
    const std::vector<std::string>& texts = GetProjectSettings().texts;
    GetTextFontCache().ResetTextFontCache(texts.size() > 3 ? texts[3] : std::string());
}
