// Parsing the tile-set file.
#include "engine/map/tileset_file.h"

#include <vector>

#include "engine/data/data_file.h"
#include "engine/base/system_services.h"

namespace {

// Nine empty strings, two bytes and two empty lists.
constexpr std::int64_t kMinRecordBytes = 9 * 4 + 1 + 4 + 1 + 4;

bool Refuse()
{
    system_services::ShowMessageBox(SJIS_TEXT("タイルセットデータの読み込みに失敗しました"),
                                    SJIS_TEXT("ファイル読み込みエラー"));
    return false;
}

}  // namespace

bool ReadTilesetRecord(DataFileCursor& cursor, Tileset& tileset)
{
    if (!cursor.ReadString32(tileset.name)) {
        return false;
    }
    for (std::string& graphic : tileset.graphicFiles) {
        if (!cursor.ReadString32(graphic)) {
            return false;
        }
    }
    // The byte in front of each list has no meaning in this program.
    return cursor.Skip(1) && ReadByteList(cursor, tileset.tags) && cursor.Skip(1) &&
           ReadByteList(cursor, tileset.flags);
}

bool ParseTilesetFile(TilesetList& list, std::string_view fileName, std::span<std::uint8_t> file)
{
    DataFileHeader header;
    if (!UnscrambleDataFile(fileName, file, kShortDataFileHeader, header)) {
        return Refuse();
    }
    DataFileCursor cursor(file, kShortDataFileHeader);
    std::uint8_t marker = 0;
    if (!cursor.ReadU8(marker)) {
        return Refuse();
    }
    if (marker != kTilesetFileMarker) {
        return false;
    }
    std::uint32_t count = 0;
    if (!cursor.ReadU32(count) || !cursor.CheckCount(count, kMinRecordBytes)) {
        return Refuse();
    }
    list.resize(count);
    for (Tileset& tileset : list) {
        if (!ReadTilesetRecord(cursor, tileset)) {
            return Refuse();
        }
    }
    if (!cursor.ReadU8(marker) || marker != kTilesetFileMarker) {
        return Refuse();
    }
    VerifyDataFile(fileName, file, kShortDataFileHeader, cursor.Position(), header);
    return true;
}

