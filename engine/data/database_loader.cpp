// Database loading through the file layer.
#include "engine/data/database_loader.h"

#include <string>
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/data/data_file_reader.h"
#include "engine/data/database_file.h"
#include "engine/base/system_services.h"
#include "media/media.h"

namespace {

bool g_namesOption = false;

}  // namespace

void SetDatabaseNamesOption(bool on)
{
    g_namesOption = on;
}

bool LoadDatabaseFile(GameDatabase& db, std::string_view name)
{
    std::vector<std::uint8_t> file;
    const DataFileReadResult read = ReadWholeDataFile(DataFilePath(std::string(name) + ".dat"), file);
    if (read == DataFileReadResult::kMissing) {
        system_services::ShowMessageBox(
            SJIS_TEXT("データベースファイル読み込みに失敗、強制終了します。"),
            SJIS_TEXT("読み込みエラー"));
        EndLibrary();
        system_services::ExitProcess(1);
    }
    if (read != DataFileReadResult::kRead) {
        ShowBrokenDatabaseMessage(name);
        return false;
    }
    if (!ParseDatabaseFile(db, name, file)) {
        return false;
    }
    if (!g_namesOption) {
        return true;
    }
    std::vector<std::uint8_t> names;
    if (ReadWholeDataFile(DataFilePath(std::string(name) + ".project"), names) != DataFileReadResult::kRead) {
        return false;
    }
    return ParseDatabaseNames(db, names);
}

void LoadAllDatabases()
{
    GetSystemDatabase() = GameDatabase();
    GetUserDatabase() = GameDatabase();
    GetChangeableDatabase() = GameDatabase();
    GlobalCommonEvents() = CommonEventList();
    LoadDatabaseFile(GetSystemDatabase(), "BasicData\\SysDataBase");
    LoadDatabaseFile(GetUserDatabase(), "BasicData\\DataBase");
    LoadDatabaseFile(GetChangeableDatabase(), "BasicData\\CDataBase");
    LoadCommonEvents(GlobalCommonEvents(), "BasicData\\CommonEvent.dat");
}
