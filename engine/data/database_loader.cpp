// Database loading through the file layer.
#include "engine/data/database_loader.h"

#include <string>
#include <vector>

#include "engine/data/data_file_reader.h"
#include "engine/data/database_file.h"

// Reads the whole .dat file and parses it. Only when that parse reads and kRead is asked does it
// go on to the .project file. A names file that cannot be read and one that does not parse give
// the same broken-names result. What the database parse already put into db stays in place.
DataFileResult LoadDatabaseFile(GameDatabase& db, std::string_view name, DatabaseNamesFile names)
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
    if (!result.IsRead() || names != DatabaseNamesFile::kRead) {
        return result;
    }
    std::vector<std::uint8_t> namesFile;
    if (ReadWholeDataFile(DataFilePath(std::string(name) + ".project"), namesFile) != DataFileReadResult::kRead ||
        !ParseDatabaseNames(db, namesFile)) {
        return MakeDataFileResult(DataFileKind::kDatabaseNames, DataFileOutcome::kBroken, name);
    }
    return result;
}
