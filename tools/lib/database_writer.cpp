// Database and names files.
#include "tools/lib/database_writer.h"

#include "platform/text/sjis_text.h"

namespace toolkit {

void WriteDatabaseType(ByteWriter& out, const DatabaseTypeData& type)
{
    int numberCount = 0;
    int stringCount = 0;
    // The number and string counts come from the descriptors, not from the records.
    CountDatabaseItemKinds(type, numberCount, stringCount);
    // A leading value of -1 or above is not written, so the type starts straight with its item
    // count.
    if (type.leadingValue < -1) {
        out.I32(type.leadingValue);
    }
    out.I32(static_cast<std::int32_t>(type.descriptors.size()));
    for (std::int32_t descriptor : type.descriptors) {
        out.I32(descriptor);
    }
    out.I32(static_cast<std::int32_t>(type.records.size()));
    for (const DatabaseRecord& record : type.records) {
        for (int i = 0; i < numberCount; ++i) {
            // Missing numbers are written as 0 and numbers beyond the count are dropped, so every
            // record has the same length.
            out.I32(static_cast<std::size_t>(i) < record.numbers.size() ? record.numbers[static_cast<std::size_t>(i)] : 0);
        }
        for (int i = 0; i < stringCount; ++i) {
            // Missing strings are written as empty strings ("" with length 1), and strings beyond
            // the count are dropped.
            out.String32(static_cast<std::size_t>(i) < record.strings.size() ? record.strings[static_cast<std::size_t>(i)]
                                                                              : std::string());
        }
    }
}

std::vector<std::uint8_t> MakeDatabaseBody(const GameDatabase& db, const DatabaseFileOptions& options)
{
    ByteWriter out;
    // Opening marker, then the type count, then each type in order.
    out.U8(options.openingMarker).I32(static_cast<std::int32_t>(db.types.size()));
    for (const DatabaseTypeData& type : db.types) {
        WriteDatabaseType(out, type);
    }
    out.U8(options.closingMarker);
    return out.Take();
}

std::vector<std::uint8_t> MakeDatabaseFile(const GameDatabase& db, const DatabaseFileOptions& options)
{
    // Header length 10, with the seeds from the options.
    return MakeDataFile(MakeDatabaseBody(db, options), 10, options.seeds);
}

// The names file is returned as a plain body, with no header and no scrambling. Each layout gives
// its type name, counted item names, counted data names and memo.
std::vector<std::uint8_t> MakeDatabaseNamesFile(const GameDatabase& db)
{
    ByteWriter out;
    out.I32(static_cast<std::int32_t>(db.layouts.size()));
    for (const DatabaseTypeLayout& layout : db.layouts) {
        out.String32(layout.typeName);
        out.I32(static_cast<std::int32_t>(layout.itemNames.size()));
        for (const std::string& name : layout.itemNames) {
            out.String32(name);
        }
        out.I32(static_cast<std::int32_t>(layout.dataNames.size()));
        for (const std::string& name : layout.dataNames) {
            out.String32(name);
        }
        out.String32(layout.memo);
    }
    return out.Take();
}

bool WriteDatabaseFile(const std::filesystem::path& dataFolder, const char* baseName, const GameDatabase& db,
                       const DatabaseFileOptions& options)
{
    // For example, baseName "X" writes <dataFolder>/BasicData/X.dat, creating BasicData if needed.
    return WriteFileBytes(dataFolder / "BasicData" / (std::string(baseName) + ".dat"), MakeDatabaseFile(db, options));
}

GameDatabase SampleDatabase()
{
    GameDatabase db;
    db.types.resize(3);
    DatabaseTypeData& items = db.types[0];
    items.descriptors = {1000, 2000, 1001, 2001, 3000};
    items.records = {
        {{10, -20}, {"sword", SJIS_TEXT("剣")}},
        {{30, 2147483647}, {"", "shield"}},
    };
    DatabaseTypeData& led = db.types[1];
    // -7 is below -1, so it is written before this type's item count.
    led.leadingValue = -7;
    led.descriptors = {1000};
    led.records = {{{5}, {}}, {{6}, {}}, {{7}, {}}};
    DatabaseTypeData& empty = db.types[2];
    // With no records, this type is written as its descriptors and a zero record count.
    empty.descriptors = {2000, 1000};
    empty.records.clear();
    return db;
}

}  // namespace toolkit
