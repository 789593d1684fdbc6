// Parsing the tile-set file.
#include "engine/map/tileset_file.h"

#include <vector>

#include "engine/data/data_file.h"
#include "engine/data/data_file_opening.h"

namespace {

// Nine empty strings, two bytes and two empty lists.
constexpr std::int64_t kMinRecordBytes = 9 * 4 + 1 + 4 + 1 + 4;

}  // namespace

// Fields are read in file order and the first short read stops the rest; `tileset` keeps what was
// read before it.
bool ReadTilesetRecord(DataFileCursor& cursor, Tileset& tileset)
{
    if (!cursor.ReadString32(tileset.name)) {
        return false;
    }
    // Exactly kTilesetGraphicCount names follow the tile-set name.
    for (std::string& graphic : tileset.graphicFiles) {
        if (!cursor.ReadString32(graphic)) {
            return false;
        }
    }
    // The byte in front of each list has no meaning in this program.
    return cursor.Skip(1) && ReadByteList(cursor, tileset.tags) && cursor.Skip(1) &&
           ReadByteList(cursor, tileset.flags);
}

DataFileResult ParseTilesetFile(TilesetList& list, std::string_view fileName, std::span<std::uint8_t> file)
{
    const auto finish = [fileName](DataFileOutcome outcome) {
        return MakeDataFileResult(DataFileKind::kTileset, outcome, fileName);
    };
    DataFileHeader header;
    DataFileCursor cursor;
    const auto isMarker = [](std::uint8_t marker) { return marker == kTilesetFileMarker; };
    // Header and opening-marker checks; any outcome other than read is returned unchanged.
    const DataFileOutcome opening = OpenShortDataFile(file, header, cursor, isMarker);
    if (opening != DataFileOutcome::kRead) {
        return finish(opening);
    }
    std::uint32_t count = 0;
    // Each record takes at least kMinRecordBytes (46) bytes, so a count the remaining bytes cannot
    // hold is broken before the list is resized.
    if (!cursor.ReadU32(count) || !cursor.CheckCount(count, kMinRecordBytes)) {
        return finish(DataFileOutcome::kBroken);
    }
    // Records are then read into the resized list in place.
    list.resize(count);
    for (Tileset& tileset : list) {
        if (!ReadTilesetRecord(cursor, tileset)) {
            return finish(DataFileOutcome::kBroken);
        }
    }
    std::uint8_t marker = 0;  // the closing marker
    if (!cursor.ReadU8(marker) || marker != kTilesetFileMarker) {
        return finish(DataFileOutcome::kBroken);
    }
    // The check bytes are verified over the body from the 10-byte header to the end of the closing
    // marker, only once the whole layout has parsed.
    if (!VerifyDataFile(file, kShortDataFileHeader, cursor.Position(), header)) {
        return finish(DataFileOutcome::kTampered);
    }
    return finish(DataFileOutcome::kRead);
}

