// Database records and their accessors.
#include "engine/data/game_database.h"

#include <type_traits>

#include "engine/base/system_services.h"

namespace {

// Set only by the cell readers, when t is past the end of the type list. It stays set until
// ClearDatabaseMiss is called.
bool g_databaseMiss = false;

const char kErrorText[] = "<<ERROR>>";

// The sign is tested before the cast, so -1 fails instead of becoming a huge size_t index.
bool InList(int index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The record and slot of a cell of the given kind, or null when the cell is not there.
template <typename Database>
auto* FindRecord(Database& db, int t, int d, int f, int kind, int& slot)
{
    using Record = std::conditional_t<std::is_const_v<Database>, const DatabaseRecord, DatabaseRecord>;
    // Typed so both returns give the same pointer type. A const database yields a const record.
    Record* none = nullptr;
    if (!InList(t, db.types.size())) {
        return none;
    }
    auto& type = db.types[static_cast<std::size_t>(t)];
    if (!InList(d, type.records.size()) || !InList(f, type.descriptors.size())) {
        return none;
    }
    std::int32_t descriptor = type.descriptors[static_cast<std::size_t>(f)];
    // Descriptor 2003 is kind 2, slot 3; asking for kind 1 there gives null. The slot is not
    // checked against the record here, so every caller bounds it itself.
    if (descriptor / 1000 != kind) {
        return none;
    }
    slot = descriptor % 1000;
    return &type.records[static_cast<std::size_t>(d)];
}

std::string NoData()
{
    return SJIS_TEXT("×NoData");
}

}  // namespace

bool IsDatabaseMissSet()
{
    return g_databaseMiss;
}

void SetDatabaseMiss()
{
    g_databaseMiss = true;
}

void ClearDatabaseMiss()
{
    g_databaseMiss = false;
}

int GetDatabaseDataCount(const GameDatabase& db, int t)
{
    // An empty type gives -1, not 0. GetDatabaseInt's test d >= -1 then rejects every d of such a
    // type.
    if (!InList(t, db.types.size()) || db.types[static_cast<std::size_t>(t)].records.empty()) {
        return -1;
    }
    return static_cast<int>(db.types[static_cast<std::size_t>(t)].records.size());
}

int GetDatabaseItemCount(const GameDatabase& db, int t)
{
    if (!InList(t, db.types.size())) {
        return 0;
    }
    return static_cast<int>(db.types[static_cast<std::size_t>(t)].descriptors.size());
}

int GetDatabaseItemKind(const GameDatabase& db, int t, int f)
{
    // Also needs the names layout. Without a layout or item name for (t, f), a type that has
    // descriptors still gives -1.
    if (!InList(t, db.layouts.size()) || !InList(f, db.layouts[static_cast<std::size_t>(t)].itemNames.size()) ||
        !InList(t, db.types.size()) || !InList(f, db.types[static_cast<std::size_t>(t)].descriptors.size())) {
        return -1;
    }
    return db.types[static_cast<std::size_t>(t)].descriptors[static_cast<std::size_t>(f)] / 1000;
}

std::int32_t GetDatabaseInt(const GameDatabase& db, int t, int d, int f, std::int32_t* out)
{
    // Only a t past the end sets the miss flag and gives 0. A negative t fails the next test and
    // gives -1 with no flag.
    if (t >= 0 && static_cast<std::size_t>(t) >= db.types.size()) {
        SetDatabaseMiss();
        return 0;
    }
    if (t < 0 || d < 0 || d >= GetDatabaseDataCount(db, t) || f < 0 || f >= GetDatabaseItemCount(db, t)) {
        return -1;
    }
    // A string item gives 0 before any lookup, so it can never be told apart from a stored 0.
    if (db.types[static_cast<std::size_t>(t)].descriptors[static_cast<std::size_t>(f)] / 1000 != kDatabaseNumberKind) {
        return 0;
    }
    int slot = 0;
    const DatabaseRecord* record = FindRecord(db, t, d, f, kDatabaseNumberKind, slot);
    if (record == nullptr || !InList(slot, record->numbers.size())) {
        return -1;  // a descriptor naming a slot the record does not have
    }
    std::int32_t value = record->numbers[static_cast<std::size_t>(slot)];
    if (out != nullptr) {
        *out = value;
    }
    return value;
}

std::string GetDatabaseString(const GameDatabase& db, int t, int d, int f, std::string* out)
{
    // Same miss rule as GetDatabaseInt. A number item and every other absent cell give the same
    // error text, and *out is written only when a string is found.
    if (t >= 0 && static_cast<std::size_t>(t) >= db.types.size()) {
        SetDatabaseMiss();
        return kErrorText;
    }
    int slot = 0;
    const DatabaseRecord* record = FindRecord(db, t, d, f, kDatabaseStringKind, slot);
    if (record == nullptr || !InList(slot, record->strings.size())) {
        return kErrorText;
    }
    const std::string& value = record->strings[static_cast<std::size_t>(slot)];
    if (out != nullptr) {
        *out = value;
    }
    return value;
}

bool SetDatabaseInt(GameDatabase& db, int t, int d, int f, std::int32_t value)
{
    int slot = 0;
    // Setters never touch the miss flag; a bad t or kind just gives false.
    DatabaseRecord* record = FindRecord(db, t, d, f, kDatabaseNumberKind, slot);
    if (record == nullptr || !InList(slot, record->numbers.size())) {
        return false;
    }
    record->numbers[static_cast<std::size_t>(slot)] = value;
    return true;
}

bool SetDatabaseString(GameDatabase& db, int t, int d, int f, const std::string& value)
{
    int slot = 0;
    DatabaseRecord* record = FindRecord(db, t, d, f, kDatabaseStringKind, slot);
    if (record == nullptr || !InList(slot, record->strings.size())) {
        return false;
    }
    record->strings[static_cast<std::size_t>(slot)] = value;
    return true;
}

void CountDatabaseItemKinds(const DatabaseTypeData& type, int& numberCount, int& stringCount)
{
    numberCount = 0;
    stringCount = 0;
    for (std::int32_t descriptor : type.descriptors) {
        // Each comparison adds 0 or 1. Descriptors of any other kind count toward neither total.
        numberCount += descriptor / 1000 == kDatabaseNumberKind;
        stringCount += descriptor / 1000 == kDatabaseStringKind;
    }
}

bool ResizeDatabaseData(GameDatabase& db, int t, int count)
{
    if (!InList(t, db.types.size()) || count < 0) {
        return false;
    }
    DatabaseTypeData& type = db.types[static_cast<std::size_t>(t)];
    // Without a names file there is one layout for many types: names are kept only where the
    // type has its own layout.
    DatabaseTypeLayout* layout =
        db.namesKept != 0 && InList(t, db.layouts.size()) ? &db.layouts[static_cast<std::size_t>(t)] : nullptr;
    const std::size_t before = type.records.size();
    // New records start with no numbers and one string. The loop below then brings every record,
    // old ones included, to the type's counts.
    type.records.resize(static_cast<std::size_t>(count));
    if (layout != nullptr) {
        if (static_cast<std::size_t>(count) > before) {
            // The names list grows by the number of records added, not to count. With 3 records, 5
            // names and a new count of 4, the list becomes 6 names.
            layout->dataNames.resize(layout->dataNames.size() + (static_cast<std::size_t>(count) - before));
        } else if (layout->dataNames.size() > static_cast<std::size_t>(count)) {
            // On shrinking, names are trimmed only when there are more of them than the new count.
            layout->dataNames.resize(static_cast<std::size_t>(count));
        }
    }
    int numberCount = 0;
    int stringCount = 0;
    CountDatabaseItemKinds(type, numberCount, stringCount);
    for (DatabaseRecord& record : type.records) {
        // With descriptors 1000, 2000 and 2001, every record gets 1 number and 2 strings. A record
        // that held more loses the rest, and new numbers are 0.
        record.numbers.resize(static_cast<std::size_t>(numberCount), 0);
        record.strings.resize(static_cast<std::size_t>(stringCount));
    }
    return true;
}

std::string GetDatabaseTypeName(const GameDatabase& db, int t)
{
    // Names come only from layouts, never from the type data, so a type with no layout reads as
    // ×NoData.
    if (!InList(t, db.layouts.size())) {
        return NoData();
    }
    return db.layouts[static_cast<std::size_t>(t)].typeName;
}

std::string GetDatabaseDataName(const GameDatabase& db, int t, int d)
{
    if (!InList(t, db.layouts.size()) || !InList(d, db.layouts[static_cast<std::size_t>(t)].dataNames.size())) {
        return NoData();
    }
    return db.layouts[static_cast<std::size_t>(t)].dataNames[static_cast<std::size_t>(d)];
}

std::string GetDatabaseItemName(const GameDatabase& db, int t, int f)
{
    if (!InList(t, db.layouts.size()) || !InList(f, db.layouts[static_cast<std::size_t>(t)].itemNames.size())) {
        return NoData();
    }
    return db.layouts[static_cast<std::size_t>(t)].itemNames[static_cast<std::size_t>(f)];
}
