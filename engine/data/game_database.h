// The three databases of one shape (system, user, changeable): a list of types, each with item
// descriptors (columns) and data records (rows), and optional editor names. The accessors never
// fail: a cell outside the data reads as a fallback value. Used by variables, commands, text,
// windows, maps and saves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One data row: its number and string values by slot.
struct DatabaseRecord {
    std::vector<std::int32_t> numbers;
    std::vector<std::string> strings = std::vector<std::string>(1);
};

// One type's contents. A descriptor is kind * 1000 + slot: kind 1 a number item, 2 a string
// item; the slot indexes the record's number or string list.
struct DatabaseTypeData {
    std::vector<std::int32_t> descriptors = std::vector<std::int32_t>(1, 2000);
    std::vector<DatabaseRecord> records = std::vector<DatabaseRecord>(1);
    // -1 unless the type's stored data began with a negative value, which is written back.
    std::int32_t leadingValue = -1;
};

// One type's editor names (filled only from a names file).
struct DatabaseTypeLayout {
    std::string typeName;
    std::string memo;
    std::vector<std::string> dataNames = std::vector<std::string>(1);
    std::vector<std::string> itemNames = std::vector<std::string>(1);
};

struct GameDatabase {
    std::uint8_t namesKept = 1;
    std::vector<DatabaseTypeData> types = std::vector<DatabaseTypeData>(1);
    std::vector<DatabaseTypeLayout> layouts = std::vector<DatabaseTypeLayout>(1);
};

inline constexpr int kDatabaseNumberKind = 1;
inline constexpr int kDatabaseStringKind = 2;

// The three databases of a game, as what reads them through variable ids holds them.
struct DatabaseSet {
    GameDatabase& systemDatabase;
    GameDatabase& userDatabase;
    GameDatabase& changeableDatabase;
};

// The engine-wide flag that the cell readers set when a type index is past the end; the
// interpreter reports and clears it.
bool IsDatabaseMissSet();
void SetDatabaseMiss();
void ClearDatabaseMiss();

// Records of type t; -1 when t is not a type or the type has no records.
int GetDatabaseDataCount(const GameDatabase& db, int t);
// Item descriptors of type t; 0 when t is not a type.
int GetDatabaseItemCount(const GameDatabase& db, int t);
// descriptor / 1000 of item f; -1 when t has no layout or f no item name there.
int GetDatabaseItemKind(const GameDatabase& db, int t, int f);

// The number in cell (t, d, f): t past the end sets the miss flag and gives 0; a cell outside
// the data (or a slot outside its record) gives -1; a string item gives 0. Also stored in *out
// when the number is found.
std::int32_t GetDatabaseInt(const GameDatabase& db, int t, int d, int f, std::int32_t* out = nullptr);
// The string in cell (t, d, f), or "<<ERROR>>" for a number item or a cell outside the data
// (t past the end also sets the miss flag).
std::string GetDatabaseString(const GameDatabase& db, int t, int d, int f, std::string* out = nullptr);

// Write a number or string item of an existing record; false, touching nothing, otherwise.
bool SetDatabaseInt(GameDatabase& db, int t, int d, int f, std::int32_t value);
bool SetDatabaseString(GameDatabase& db, int t, int d, int f, const std::string& value);

// Sets the record count of type t (new records filled to the type's number and string counts;
// data names kept in step where the type has a layout). False, touching nothing, when t is
// not a type or count is negative.
bool ResizeDatabaseData(GameDatabase& db, int t, int count);

// Editor names, or "×NoData" (Shift-JIS) when the layout or the name does not exist.
std::string GetDatabaseTypeName(const GameDatabase& db, int t);
std::string GetDatabaseDataName(const GameDatabase& db, int t, int d);
std::string GetDatabaseItemName(const GameDatabase& db, int t, int f);

// The number (kind 1) and string (kind 2) item counts of a type.
void CountDatabaseItemKinds(const DatabaseTypeData& type, int& numberCount, int& stringCount);
