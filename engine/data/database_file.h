// The database files ("BasicData\\SysDataBase.dat", "BasicData\\DataBase.dat",
// "BasicData\\CDataBase.dat"), the optional names file (".project") and the changeable
// database's segment of a save. Parsing works on bytes already read; the loaders that read
// the files through the file layer are in database_loader.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/data_file_cursor.h"
#include "engine/data/data_file_result.h"
#include "engine/data/game_database.h"

class SaveBuffer;

inline constexpr std::uint8_t kDatabaseMarkerA = 0xC0;
inline constexpr std::uint8_t kDatabaseMarkerB = 0xC1;
inline constexpr std::uint8_t kChangeableSegmentMarker = 0x6F;  // "o"

// Reads one type at the cursor (a database file or a save segment). False when its data runs
// past the end or holds an impossible count; what was read so far stays. Records of a type
// without items take no bytes: `emptyRecordBudget`, shared by the types of one file or segment,
// bounds how many of them it may hold in all (a budget of its own when null).
bool ReadDatabaseType(DataFileCursor& in, DatabaseTypeData& type, std::int64_t* emptyRecordBudget = nullptr);
// Reads one record with `numberCount` numbers and `stringCount` strings.
bool ReadDatabaseRecord(DataFileCursor& in, DatabaseRecord& record, int numberCount, int stringCount);
// Reads one type's names from a names file.
bool ReadDatabaseTypeLayout(DataFileCursor& in, DatabaseTypeLayout& layout);

// Parses a whole database file (`file`: header and scrambled body; unscrambled in place) into
// `db`, whose type list takes the file's type count. `name` is the name without the data
// folder and ".dat", for the messages. A wrong opening marker is refused; a file that is too
// short, runs out, holds an impossible count or has a wrong closing marker is broken; a wrong
// check byte is tampered.
DataFileResult ParseDatabaseFile(GameDatabase& db, std::string_view name, std::vector<std::uint8_t>& file);

// Parses a names file (plain bytes) into db's layouts. False when it is broken.
bool ParseDatabaseNames(GameDatabase& db, std::span<const std::uint8_t> file);

// Appends the changeable database's segment to the save buffer; false when it does not fit.
bool SaveChangeableDatabase(const GameDatabase& db, SaveBuffer& buffer);
// Reads the segment at the save buffer's read cursor into `db`. False (with the buffer's
// overflow flag) when it is cut short or holds a negative count; what was read so far stays.
bool LoadChangeableDatabase(GameDatabase& db, SaveBuffer& buffer);
