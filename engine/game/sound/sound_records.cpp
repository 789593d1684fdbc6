// Sound records read in place.
#include "engine/game/sound/sound_records.h"

namespace {

// Maps a sound kind to its database type, which sits one past the kind: kind 0 reads types[1]. A
// negative kind, or a type index at or past the end of the table, gives null. For example, with
// three types, kind 2 asks for type 3 and gets null.
const DatabaseTypeData* SoundType(const GameDatabase& db, int kind)
{
    const int type = kind + 1;
    if (kind < 0 || static_cast<std::size_t>(type) >= db.types.size()) {
        return nullptr;
    }
    return &db.types[static_cast<std::size_t>(type)];
}

}  // namespace

std::int32_t SoundRecordCount(const GameDatabase& db, int kind)
{
    const DatabaseTypeData* type = SoundType(db, kind);
    // A missing type counts as zero records, so HasSoundRecord and SoundFileName reject every id
    // of that kind.
    return type == nullptr ? 0 : static_cast<std::int32_t>(type->records.size());
}

bool HasSoundRecord(const GameDatabase& db, int kind, std::int32_t id)
{
    return id >= 0 && id < SoundRecordCount(db, kind);
}

const std::string* SoundFileName(const GameDatabase& db, int kind, std::int32_t id)
{
    if (!HasSoundRecord(db, kind, id)) {
        return nullptr;
    }
    const DatabaseTypeData& type = *SoundType(db, kind);
    if (type.descriptors.empty()) {
        return nullptr;
    }
    // The file-name item's descriptor packs a value kind into its thousands and a slot into its
    // remainder. For example, kDatabaseStringKind * 1000 + 4 means string slot 4 of each record. A
    // descriptor of any other kind yields no name.
    const std::int32_t descriptor = type.descriptors[kSoundItemFileName];
    if (descriptor / 1000 != kDatabaseStringKind) {
        return nullptr;
    }
    const std::size_t slot = static_cast<std::size_t>(descriptor % 1000);
    const DatabaseRecord& record = type.records[static_cast<std::size_t>(id)];
    // A record with fewer strings than the slot gives null rather than reading past its string
    // list.
    return slot < record.strings.size() ? &record.strings[slot] : nullptr;
}

std::int32_t SoundRecordNumber(const GameDatabase& db, int kind, std::int32_t id, int item)
{
    // Unlike the other readers, this one does no range check of its own on kind or id; the
    // database reader handles those.
    return GetDatabaseInt(db, kind + 1, id, item);
}
