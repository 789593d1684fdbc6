// What a data-file loader found: read, missing, broken or tampered, and what the message about it
// needs. The codec and the loaders only return it; the game decides what the player sees and
// whether the game goes on (engine/game/data_file_failure.h).
#pragma once

#include <string>
#include <string_view>

enum class DataFileOutcome {
    kRead,      // read whole
    kMissing,   // the file could not be opened
    kBroken,    // too short, cut off, an impossible count or a wrong closing marker
    kTampered,  // the check byte does not match the body
    kRefused,   // a file of another kind (a wrong opening marker): refused without a word
};

// Which loader: the messages and what follows them differ by kind.
enum class DataFileKind {
    kDatabase,       // a database file
    kDatabaseNames,  // a database's optional names file
    kCommonEvents,   // the common-event file
    kTileset,        // the tile-set file
    kMap,            // a map file
};

struct DataFileResult {
    DataFileKind kind = DataFileKind::kDatabase;
    DataFileOutcome outcome = DataFileOutcome::kRead;
    std::string fileName;  // as the messages name it
    // Common-event records whose closing byte was wrong; reading went on past each of them.
    int badRecordEnds = 0;

    bool IsRead() const { return outcome == DataFileOutcome::kRead; }
    explicit operator bool() const { return IsRead(); }
};

inline DataFileResult MakeDataFileResult(DataFileKind kind, DataFileOutcome outcome, std::string_view fileName)
{
    DataFileResult result;
    result.kind = kind;
    result.outcome = outcome;
    result.fileName = std::string(fileName);
    return result;
}
