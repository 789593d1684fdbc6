// Map files for fixtures.
#include "tools/lib/map_file_maker.h"

#include "engine/base/data_file_body_writer.h"
#include "engine/map/map_file.h"
#include "platform/text/sjis_text.h"

namespace toolkit {

// Builds map files for fixtures by passing a map through the engine's own body writer and wrapping
// the body in a data file with a 20-byte header and the given seeds. SampleMapData supplies a map
// that fills every part of that body, and callers can edit it before passing it to MakeMapFile.
std::vector<std::uint8_t> MakeMapFile(const MapData& mapData, const DataFileSeeds& seeds)
{
    DataFileBodyWriter writer;
    // A map the body writer rejects yields an empty vector rather than a partial file, so callers
    // check for empty.
    if (!BuildMapFileBody(mapData, writer)) {
        return {};
    }
    return MakeDataFile(writer.Data(), 20, seeds);
}

MapData SampleMapData()
{
    MapData data;
    data.header.name = SJIS_TEXT("テスト");
    data.header.tilesetNumber = 2;
    data.header.width = 5;
    data.header.height = 4;
    ResizeMapTiles(data, true, 0, 0);
    for (int layer = 0; layer < kTileLayerCount; ++layer) {
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 4; ++y) {
                // Every third diagonal is empty and each other tile encodes its layer, column and
                // row. Layer 1 at x 3, y 2 gives 1032, while x 1, y 2 is kEmptyTile on every
                // layer.
                data.tiles[layer][x][y] = (x + y) % 3 == 0 ? kEmptyTile : layer * 1000 + x * 10 + y;
            }
        }
    }

    MoveRoute route;
    route.setting0 = 1;
    route.setting4 = 0x5B;
    route.commands = {{10, {1, 2}, ""}, {12, {-7}, "se.wav"}, {51, {}, ""}};

    EventCommand message{{101}, 0, {SJIS_TEXT("こんにちは")}, {}};
    EventCommand branch{{111, 2000005, 3, 1}, 1, {}, {}};
    EventCommand move{{201, -1, 0}, 1, {}, {route}};
    EventCommand choices{{102, 2}, 0, {"yes", "no", ""}, {}};

    MapEventRecord first(0);
    first.name = "door";
    first.x = 1;
    first.y = 2;
    first.extraBytes = {1, 2, 3};
    first.pages[0].graphicName = "Chara\\door.png";
    first.pages[0].commands = {message, branch, move, EventCommand{}};
    first.pages[0].commandCount = 4;
    first.pages[0].optionBytes = {5, 0, 9};
    EventPage second;
    second.headNumber = 4;
    second.direction = 8;
    second.conditions.triggerKind = 1;
    second.conditions.ops = {0x21, 0x61, 0x20, 0x20};
    second.conditions.left = {2000001, 1100003, 0, 0};
    second.conditions.right = {5, 0x10, 0, 0};
    second.route = route;
    second.commands = {choices};
    second.commandCount = 1;
    first.pages.push_back(second);
    first.pages.push_back(EventPage{});
    first.pageCount = 3;

    MapEventRecord last(1023);
    last.name = SJIS_TEXT("看板");
    last.x = 4;
    last.y = 3;

    MapEventRecord middle(7);
    middle.x = 2;
    middle.pages[0].commands = {move};
    middle.pages[0].commandCount = 1;

    // The events are stored in the order 0, 1023, 7 rather than sorted by id, and eventCount is
    // set to match the three records.
    data.events = {first, last, middle};
    data.header.eventCount = 3;
    // Each id is marked in use, so the map's id bookkeeping agrees with the stored events.
    for (const MapEventRecord& record : data.events) {
        MarkEventIdInUse(data, record.id, true);
    }
    return data;
}

}  // namespace toolkit
