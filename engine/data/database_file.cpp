// Parsing database files, names files and the changeable database's save segment.
#include "engine/data/database_file.h"

#include <algorithm>
#include <string>

#include "engine/data/data_file.h"
#include "engine/data/data_file_opening.h"
#include "engine/base/save_buffer.h"

namespace {

// Far more records than ids can name (data numbers run to 9999).
constexpr std::int64_t kMostEmptyRecords = 65536;
// Records without items in all the types of one file or segment: they cost memory but no bytes,
// so without a total a small file of many such types would ask for gigabytes.
constexpr std::int64_t kMostEmptyRecordsInAll = 4 * kMostEmptyRecords;

bool IsDatabaseMarker(std::uint8_t marker)
{
    return marker == kDatabaseMarkerA || marker == kDatabaseMarkerB;
}

bool ReadNames(DataFileCursor& in, std::vector<std::string>& names)
{
    std::int32_t count = 0;
    if (!in.ReadI32(count) || !in.CheckCount(count, 4)) {
        return false;
    }
    names.resize(static_cast<std::size_t>(count));
    for (std::string& name : names) {
        if (!in.ReadString32(name)) {
            return false;
        }
    }
    return true;
}

bool WriteDatabaseType(const DatabaseTypeData& type, SaveBuffer& out)
{
    int numberCount = 0;
    int stringCount = 0;
    CountDatabaseItemKinds(type, numberCount, stringCount);
    // The first value is always the leading value, so a reader takes the item count next; a
    // value of 0 or more would be read as the item count itself.
    const std::int32_t leading = type.leadingValue < 0 ? type.leadingValue : -1;
    bool ok = out.WriteI32(leading) && out.WriteI32(static_cast<std::int32_t>(type.descriptors.size()));
    for (std::int32_t descriptor : type.descriptors) {
        ok = ok && out.WriteI32(descriptor);
    }
    ok = ok && out.WriteI32(static_cast<std::int32_t>(type.records.size()));
    for (const DatabaseRecord& record : type.records) {
        // Exactly the counts the descriptors promise, so the reader stays in step.
        for (int i = 0; i < numberCount && ok; ++i) {
            ok = out.WriteI32(static_cast<std::size_t>(i) < record.numbers.size() ? record.numbers[static_cast<std::size_t>(i)] : 0);
        }
        for (int i = 0; i < stringCount && ok; ++i) {
            const std::string empty;
            const std::string& text =
                static_cast<std::size_t>(i) < record.strings.size() ? record.strings[static_cast<std::size_t>(i)] : empty;
            ok = text.size() < 0x7FFFFFFF && out.WriteI32(static_cast<std::int32_t>(text.size() + 1)) &&
                 out.WriteText(text) && out.WriteU8(0);
        }
        if (!ok) {
            return false;
        }
    }
    return ok;
}

// The count of types and the types, as the database file and the save segment hold them; a type
// takes at least 8 bytes, so the count is checked against the bytes left before the list is made.
bool ReadDatabaseTypes(DataFileCursor& in, std::vector<DatabaseTypeData>& types)
{
    std::int32_t typeCount = 0;
    if (!in.ReadI32(typeCount) || !in.CheckCount(typeCount, 8)) {
        return false;
    }
    types.resize(static_cast<std::size_t>(typeCount));
    // Records of item-less types take no bytes: one budget for the whole list bounds them.
    std::int64_t emptyRecordBudget = kMostEmptyRecordsInAll;
    for (DatabaseTypeData& type : types) {
        if (!ReadDatabaseType(in, type, &emptyRecordBudget)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadDatabaseRecord(DataFileCursor& in, DatabaseRecord& record, int numberCount, int stringCount)
{
    record.numbers.resize(static_cast<std::size_t>(std::max(numberCount, 0)));
    record.strings.resize(static_cast<std::size_t>(std::max(stringCount, 0)));
    for (std::int32_t& value : record.numbers) {
        if (!in.ReadI32(value)) {
            return false;
        }
    }
    for (std::string& text : record.strings) {
        if (!in.ReadString32(text)) {
            return false;
        }
    }
    return true;
}

bool ReadDatabaseType(DataFileCursor& in, DatabaseTypeData& type, std::int64_t* emptyRecordBudget)
{
    std::int64_t ownBudget = kMostEmptyRecordsInAll;
    std::int64_t& budget = emptyRecordBudget != nullptr ? *emptyRecordBudget : ownBudget;
    std::int32_t first = 0;
    if (!in.ReadI32(first)) {
        return false;
    }
    std::int32_t itemCount = first;
    type.leadingValue = -1;
    if (first < 0) {
        type.leadingValue = first;
        if (!in.ReadI32(itemCount)) {
            return false;
        }
    }
    if (!in.CheckCount(itemCount, 4)) {
        return false;
    }
    type.descriptors.resize(static_cast<std::size_t>(itemCount));
    for (std::int32_t& descriptor : type.descriptors) {
        if (!in.ReadI32(descriptor)) {
            return false;
        }
    }
    int numberCount = 0;
    int stringCount = 0;
    CountDatabaseItemKinds(type, numberCount, stringCount);
    std::int32_t dataCount = 0;
    if (!in.ReadI32(dataCount)) {
        return false;
    }
    // Every record takes at least 4 bytes per item. Records of a type without items take no
    // bytes at all, so their count is bounded instead, or a count would become a huge allocation.
    const std::int64_t bytesEach = 4 * (static_cast<std::int64_t>(numberCount) + stringCount);
    if (!in.CheckCount(dataCount, bytesEach)) {
        return false;
    }
    if (bytesEach == 0) {
        if (dataCount > std::max<std::int64_t>(in.Remaining(), kMostEmptyRecords) || dataCount > budget) {
            in.MarkFailed();
            return false;
        }
        budget -= dataCount;
    }
    type.records.assign(static_cast<std::size_t>(dataCount), DatabaseRecord());
    for (DatabaseRecord& record : type.records) {
        if (!ReadDatabaseRecord(in, record, numberCount, stringCount)) {
            return false;
        }
    }
    return true;
}

bool ReadDatabaseTypeLayout(DataFileCursor& in, DatabaseTypeLayout& layout)
{
    return in.ReadString32(layout.typeName) && ReadNames(in, layout.itemNames) && ReadNames(in, layout.dataNames) &&
           in.ReadString32(layout.memo);
}

DataFileResult ParseDatabaseFile(GameDatabase& db, std::string_view name, std::vector<std::uint8_t>& file)
{
    const auto finish = [name](DataFileOutcome outcome) {
        return MakeDataFileResult(DataFileKind::kDatabase, outcome, name);
    };
    DataFileHeader header;
    DataFileCursor in;
    const auto isMarker = [](std::uint8_t marker) { return IsDatabaseMarker(marker); };
    const DataFileOutcome opening = OpenShortDataFile(file, header, in, isMarker);
    if (opening != DataFileOutcome::kRead) {
        return finish(opening);
    }
    const bool ok = ReadDatabaseTypes(in, db.types);
    std::uint8_t marker = 0;
    if (!ok || !in.ReadU8(marker) || !IsDatabaseMarker(marker)) {
        return finish(DataFileOutcome::kBroken);
    }
    if (!VerifyDataFile(file, kShortDataFileHeader, in.Position(), header)) {
        return finish(DataFileOutcome::kTampered);
    }
    return finish(DataFileOutcome::kRead);
}

bool ParseDatabaseNames(GameDatabase& db, std::span<const std::uint8_t> file)
{
    DataFileCursor in(file);
    std::int32_t typeCount = 0;
    if (!in.ReadI32(typeCount) || !in.CheckCount(typeCount, 16)) {  // four lengths per type
        return false;
    }
    db.layouts.resize(static_cast<std::size_t>(typeCount));
    for (DatabaseTypeLayout& layout : db.layouts) {
        if (!ReadDatabaseTypeLayout(in, layout)) {
            return false;
        }
    }
    return true;
}

bool SaveChangeableDatabase(const GameDatabase& db, SaveBuffer& buffer)
{
    // Records of item-less types beyond what the reader takes (per type and in all) would make
    // a save that cannot be loaded: the save fails instead.
    std::int64_t emptyRecords = 0;
    bool readable = true;
    for (const DatabaseTypeData& type : db.types) {
        int numberCount = 0;
        int stringCount = 0;
        CountDatabaseItemKinds(type, numberCount, stringCount);
        if (numberCount + stringCount == 0) {
            const auto records = static_cast<std::int64_t>(type.records.size());
            readable = readable && records <= kMostEmptyRecords;
            emptyRecords += records;
        }
    }
    buffer.databaseToSave = true;
    bool ok = readable && emptyRecords <= kMostEmptyRecordsInAll && db.types.size() <= 0x7FFFFFFF &&
              buffer.WriteU8(kChangeableSegmentMarker) &&
              buffer.WriteU32(static_cast<std::uint32_t>(db.types.size()));
    for (const DatabaseTypeData& type : db.types) {
        ok = ok && WriteDatabaseType(type, buffer);
    }
    buffer.databaseToSave = false;
    if (!ok) {
        buffer.SetOverflow();
    }
    return ok;
}

bool LoadChangeableDatabase(GameDatabase& db, SaveBuffer& buffer)
{
    DataFileCursor& in = buffer.Reader();
    buffer.databaseToSave = true;
    std::uint8_t marker = 0;
    // The marker is skipped untested, as the writer's own files have always had it.
    const bool ok = in.ReadU8(marker) && ReadDatabaseTypes(in, db.types);
    buffer.databaseToSave = false;
    if (!ok) {
        buffer.SetOverflow();
    }
    return ok;
}
