// Loading the databases and the common events at start-up.
#include "engine/game/database_start.h"

#include "engine/data/common_event.h"
#include "engine/data/common_event_file.h"
#include "engine/data/database_loader.h"
#include "engine/game/data_file_failure.h"
#include "engine/game/game_session.h"

void LoadAllDatabases()
{
    LoadedData() = LoadedGameData();
    ReportDataFileResult(LoadDatabaseFile(GetSystemDatabase(), "BasicData\\SysDataBase"));
    ReportDataFileResult(LoadDatabaseFile(GetUserDatabase(), "BasicData\\DataBase"));
    ReportDataFileResult(LoadDatabaseFile(GetChangeableDatabase(), "BasicData\\CDataBase"));
    ReportDataFileResult(LoadCommonEvents(GlobalCommonEvents(), "BasicData\\CommonEvent.dat"));
    // The interpreters run the freshly loaded scripts from now on.
    ShareCommonEventScripts();
}
