// Tile-set files.
#include "tools/lib/tileset_file_writer.h"

#include "engine/base/data_file_body_writer.h"
#include "engine/map/tileset_file.h"

namespace toolkit {

// Writes tile-set bodies record by record with the engine's body writer and wraps them in a data
// file with a 10-byte header. An empty body from a failed write is passed through unwrapped, so an
// empty result means failure at both levels.
std::vector<std::uint8_t> MakeTilesetFileBody(const TilesetList& list)
{
    DataFileBodyWriter writer;
    writer.U8(kTilesetFileMarker);
    writer.U32(static_cast<std::uint32_t>(list.size()));
    for (const Tileset& tileset : list) {
        writer.String32(tileset.name);
        for (const std::string& graphic : tileset.graphicFiles) {
            writer.String32(graphic);
        }
        // A zero byte and a 32-bit count come before the tag bytes, and again before the flag
        // bytes, so the two lists can differ in length.
        writer.U8(0);
        writer.U32(static_cast<std::uint32_t>(tileset.tags.size()));
        writer.Bytes(tileset.tags);
        writer.U8(0);
        writer.U32(static_cast<std::uint32_t>(tileset.flags.size()));
        writer.Bytes(tileset.flags);
    }
    writer.U8(kTilesetFileMarker);
    // The result is checked once at the end; any failed write along the way empties the whole
    // body.
    return writer.Failed() ? std::vector<std::uint8_t>{} : writer.Data();
}

std::vector<std::uint8_t> MakeTilesetFile(const TilesetList& list, const DataFileSeeds& seeds)
{
    const std::vector<std::uint8_t> body = MakeTilesetFileBody(list);
    return body.empty() ? body : MakeDataFile(body, 10, seeds);
}

TilesetList SampleTilesets()
{
    TilesetList list(2);
    list[0].name = "field";
    list[0].graphicFiles = {"MapChip\\field.png", "MapChip\\water.png", "", "", "", "", "", "MapChip\\lava.png"};
    list[0].tags.assign(200, 0);
    list[0].flags.assign(200, 0);
    for (std::size_t i = 0; i < 200; ++i) {
        list[0].tags[i] = static_cast<std::uint8_t>(i % 5);
        // Flags keep the low 8 bits of i * 7: i 40 gives 280, which is stored as 24.
        list[0].flags[i] = static_cast<std::uint8_t>(i * 7);
    }
    list[1].name = "town";
    list[1].graphicFiles[0] = "MapChip\\town.png";
    list[1].tags = {1, 2};
    list[1].flags = {0x0F};
    return list;
}

}  // namespace toolkit
