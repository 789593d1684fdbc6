// Database loading through the file layer.
#include "engine/data/database_loader.h"

#include <string>
#include <vector>

#include "engine/data/data_file_reader.h"
#include "engine/data/database_file.h"

namespace {

bool g_namesOption = false;

}  // namespace

void SetDatabaseNamesOption(bool on)
{
    g_namesOption = on;
}

DataFileResult LoadDatabaseFile(GameDatabase& db, std::string_view name)
{
    std::vector<std::uint8_t> file;
    switch (ReadWholeDataFile(DataFilePath(std::string(name) + ".dat"), file)) {
    case DataFileReadResult::kMissing:
        return MakeDataFileResult(DataFileKind::kDatabase, DataFileOutcome::kMissing, name);
    case DataFileReadResult::kBroken:
        return MakeDataFileResult(DataFileKind::kDatabase, DataFileOutcome::kBroken, name);
    case DataFileReadResult::kRead:
        break;
    }
    DataFileResult result = ParseDatabaseFile(db, name, file);
    if (!result.IsRead() || !g_namesOption) {
        return result;
    }
    std::vector<std::uint8_t> names;
    if (ReadWholeDataFile(DataFilePath(std::string(name) + ".project"), names) != DataFileReadResult::kRead ||
        !ParseDatabaseNames(db, names)) {
        return MakeDataFileResult(DataFileKind::kDatabaseNames, DataFileOutcome::kBroken, name);
    }
    return result;
}
