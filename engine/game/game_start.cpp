// The game's start-up and shut-down.
#include "engine/game/game_start.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/characters/map_report.h"
#include "engine/game/database_start.h"
#include "engine/game/error_box.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_session.h"
#include "engine/game/graphics_restore.h"
#include "engine/game/main_loop.h"
#include "engine/game/program_end.h"
#include "engine/game/project_settings.h"
#include "engine/game/settings_file.h"
#include "media/media.h"

namespace {

// The game's private fonts of the start directory, registered in this order.
std::vector<std::string> RegisterPrivateFonts()
{
    std::vector<std::string> fonts;
    for (const char* extension : {".ttf", ".ttc"}) {
        for (const std::string& name : system_services::ListCurrentFolderFiles(extension)) {
            fonts.push_back(name);
            system_services::AddFontResourceFile(name);
        }
    }
    return fonts;
}

// The first-start box, the settings as the start leaves them, and the library's start; false,
// after the failed start's box, when the library did not start. From the first box on, until
// this returns, a lost display ends the program at once, as a failed start ends (nothing written
// after the failure, the same box and code): the window system's calls that noticed it cannot be
// returned to. Once it has returned, a lost display closes the window and the game ends in order.
bool StartLibrary(const SettingsValues& settings)
{
    const system_services::StartDisplayLossGuard endOnLoss(SJIS_TEXT("起動に失敗しました"), SJIS_TEXT("エラー"), -1);
    if (settings.start == -1) {
        system_services::ShowMessageBox(
            SJIS_TEXT("これから3Dモード（DirectDraw使用）で起動します。\n描画が乱れる場合や何も映らない場合は「Config.exe」で描画モードを\n「ソフトウェア」に変更してください。"),
            SJIS_TEXT("メッセージ"));
    }
    if (settings.softMode == 1) {
        WriteSettingsFile(1, 1, 0);
        SetTextureGraphics(0);
        SetUseDirectDraw(0);
        RefreshDrawState(1);
    } else {
        WriteSettingsFile(1, settings.softMode, 0);
    }
    SetWindowCaption(
        SJIS_TEXT("ケルヴァレスト  - Kelvarin Orrest -           [Alt+F4:ゲーム終了  F9:マウス範囲ロックON/OFF]").c_str());
    if (InitLibrary() == -1) {
        system_services::ShowMessageBox(SJIS_TEXT("起動に失敗しました"), SJIS_TEXT("エラー"));
        return false;
    }
    return true;
}

}  // namespace

const std::string& GameStartDirectory()
{
    return Session().folders.startDirectory;
}

const std::string& GameDataFolder()
{
    return Session().folders.dataFolder;
}

std::string LiveMapReport()
{
    GameCycle* cycle = LiveGameCycle();
    return cycle != nullptr ? DescribeCurrentMap(cycle->currentMap, cycle->variables) : std::string();
}

int RunGame(const RunOptions& options)
{
    StartGameSession();
    EndAfterPasses(options.endAfterPasses);
    SetErrorBoxUnattended(options.unattended);
    ReportEveryPasses(options.reportEveryPasses, options.passReport);
    // Settings that precede the library's start.
    SetWindowIconResource(101);
    SetTextureGraphics(1);
    SetTextureFilter(0);
    GameFolders& folders = Session().folders;
    // The whole path, however deep: a shortened one names another folder, and the settings,
    // the saves and the downloads would be made there. A folder that cannot be named at all
    // would put them at the root of the machine, so the game does not start.
    const std::optional<std::string> startDirectory = system_services::GetCurrentDirectory();
    if (!startDirectory || startDirectory->empty()) {
        system_services::ShowMessageBox(SJIS_TEXT("起動に失敗しました"), SJIS_TEXT("エラー"));
        return -1;
    }
    folders.startDirectory = *startDirectory;
    folders.dataFolder = folders.startDirectory + "\\" + "Kelvarin\\";
    SetSettingsDirectory(folders.startDirectory);
    SetRunInBackground(0);
    SetLogFileOutput(0);
    SetScreenResolution(640, 480, 32, 60);
    SetCycleFrameFactor(FrameFactorOf(GetProjectSettings()));
    SetWindowCaption(SJIS_TEXT("ケルヴァレスト起動中　しばらくお待ち下さい").c_str());
    const std::vector<std::string> fonts = RegisterPrivateFonts();

    SettingsValues settings;
    ReadSettingsFile(settings);
    ChangeWindowMode(settings.windowMode);
    if (!StartLibrary(settings)) {
        return -1;
    }
    // Software drawing reports no video memory: both figures stay 0.
    std::uint32_t totalMemory = 0;
    std::uint32_t freeMemory = 0;
    QueryVideoMemory(&totalMemory, &freeMemory);
    OutputLogFormat(SJIS_TEXT("ビデオメモリ: %d.%d MB\n").c_str(), static_cast<int>(totalMemory / 1000000),
                    static_cast<int>((totalMemory / 100000) % 10));
    WriteSettingsFile(0, settings.softMode, 0);
    SetMouseCursorVisible(0);
    SetUseArchive(1);
    SetArchiveFileExtension("data");
    SetArchiveKeyText("~KMD3*9h");
    SetTransparentColour(254, 0, 255);
    LoadAllDatabases();
    SetFirstCycle(true);
    {
        GameScene& scene = Session().scene;
        SetGraphicsRestoreHandler(RestoreGameGraphics);
        SetLoopWindowMode(settings.windowMode);
        RunGameCycles(scene);

        // Shut-down.
        DeleteAllSoundHandles(0);
        InitFontSystem();
        EndLibrary();
        Session().downloadWork.Remove();
        WriteSettingsFile(0, settings.softMode, EngineSettings().effectLevel);
        system_services::SetCurrentDirectory(folders.startDirectory);
        for (const std::string& font : fonts) {
            system_services::RemoveFontResourceFile(font);
        }
    }
    return 0;
}
