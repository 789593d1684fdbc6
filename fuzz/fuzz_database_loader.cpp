// Fuzzes the database-file parser, the names-file parser and the changeable database's save
// segment with arbitrary bytes: a player can edit or swap any of them. Nothing may read out of
// bounds or allocate from a count, and whatever loads must save and load back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/data/database_file.h"
#include "engine/base/save_buffer.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SameData(const GameDatabase& a, const GameDatabase& b)
{
    if (a.types.size() != b.types.size()) {
        return false;
    }
    for (std::size_t t = 0; t < a.types.size(); ++t) {
        const DatabaseTypeData& x = a.types[t];
        const DatabaseTypeData& y = b.types[t];
        if (x.descriptors != y.descriptors || x.leadingValue != y.leadingValue || x.records.size() != y.records.size()) {
            return false;
        }
        for (std::size_t d = 0; d < x.records.size(); ++d) {
            if (x.records[d].numbers != y.records[d].numbers || x.records[d].strings != y.records[d].strings) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();

    std::vector<std::uint8_t> file(data, data + size);
    GameDatabase db;
    bool loaded = false;
    try {
        loaded = ParseDatabaseFile(db, "BasicData\\DataBase", file).IsRead();
    } catch (const fuzz_support::ExitRequested&) {
        return 0;
    }
    if (loaded) {
        SaveBuffer buffer;
        buffer.BeginWrite();
        if (SaveChangeableDatabase(db, buffer)) {
            const std::vector<std::uint8_t> saved = buffer.Written();
            GameDatabase again;
            buffer.BeginRead(saved);
            if (!LoadChangeableDatabase(again, buffer) || !SameData(db, again)) {
                std::abort();
            }
        }
    }

    GameDatabase names;
    ParseDatabaseNames(names, std::span<const std::uint8_t>(data, size));

    SaveBuffer segment;
    segment.BeginRead(std::span<const std::uint8_t>(data, size));
    GameDatabase fromSave;
    LoadChangeableDatabase(fromSave, segment);
    return 0;
}
