// The map file's body: parsing a whole file and building one, record by record.
#include "engine/map/map_file.h"

#include <algorithm>

#include "engine/data/data_file.h"
#include "engine/data/event_command_io.h"

namespace {

// Written at the front of every built body. ParseMapFile reads this slot and ignores it.
constexpr std::int32_t kFormatNumber = 100;
constexpr std::int32_t kEventMarkValue = 12345;  // written in front of every event id; not read
// The tags are only written. Readers pass over them with SkipTag.
constexpr std::uint8_t kTagMap = 'e';
constexpr std::uint8_t kTagEvent = 'o';
constexpr std::uint8_t kTagEventEnd = 'p';
constexpr std::uint8_t kTagPage = 'y';
constexpr std::uint8_t kTagPageEnd = 'z';
constexpr std::uint8_t kTagFileEnd = 'f';

// The fewest bytes an event record and a page can take: tags, fixed fields, empty strings and
// empty lists. Counts are bounded by these before any list is sized.
constexpr std::int64_t kMinEventBytes = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;
// The page total is tag 1, head 4+4+4, conditions 37 (1 kind byte + 4 op bytes + 16 + 16 for eight
// ids), route 10, command count 4, option-list count 4 and end tag 1, which sums to 69.
constexpr std::int64_t kMinPageBytes = 1 + 4 + 4 + 4 + 37 + 10 + 4 + 4 + 1;

// Stored tags are not compared: files in use carry other values there and load all the same.
bool SkipTag(DataFileCursor& cursor)
{
    // Skip fails when no byte is left, so a missing tag still ends the read as broken.
    return cursor.Skip(1);
}

void WriteByteList(DataFileBodyWriter& writer, const std::vector<std::uint8_t>& bytes)
{
    // The count is stored as 32 bits, so a longer list fails the whole build instead of writing a
    // wrong count.
    if (bytes.size() > 0xFFFFFFFFu) {
        writer.MarkFailed();
        return;
    }
    writer.U32(static_cast<std::uint32_t>(bytes.size()));
    writer.Bytes(bytes);
}

// Zero-size maps and layers out of step with the header are refused. A written body therefore
// always holds 3 × width × height tiles, which is exactly what the reader sizes from the header.
bool TilesMatchHeader(const MapData& mapData)
{
    const MapHeader& header = mapData.header;
    if (header.width < 1 || header.height < 1) {
        return false;
    }
    for (const TileLayer& layer : mapData.tiles) {
        if (layer.size() != static_cast<std::size_t>(header.width)) {
            return false;
        }
        for (const auto& column : layer) {
            if (column.size() != static_cast<std::size_t>(header.height)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ReadMapHeader(DataFileCursor& cursor, MapHeader& header)
{
    // The chained && stops at the first failed read. Fields after it keep their earlier values.
    return cursor.ReadString32(header.name) && cursor.ReadI32(header.tilesetNumber) &&
           cursor.ReadI32(header.width) && cursor.ReadI32(header.height) && cursor.ReadI32(header.eventCount);
}

void WriteMapHeader(DataFileBodyWriter& writer, const MapHeader& header)
{
    writer.String32(header.name);
    writer.I32(header.tilesetNumber);
    writer.I32(header.width);
    writer.I32(header.height);
    writer.I32(header.eventCount);
}

bool ReadMapEventHead(DataFileCursor& cursor, MapEventRecord& record)
{
    // The four skipped bytes are the mark value that WriteMapEventHead puts in front of the id.
    return cursor.Skip(4) && cursor.ReadI32(record.id) && cursor.ReadString32(record.name) &&
           cursor.ReadI32(record.x) && cursor.ReadI32(record.y) && cursor.ReadI32(record.pageCount);
}

// The count is passed separately because WriteMapEventRecord clamps it to the pages actually held.
void WriteMapEventHead(DataFileBodyWriter& writer, const MapEventRecord& record, std::int32_t pageCount)
{
    writer.I32(kEventMarkValue);
    writer.I32(record.id);
    writer.String32(record.name);
    writer.I32(record.x);
    writer.I32(record.y);
    writer.I32(pageCount);
}

bool ReadPageHead(DataFileCursor& cursor, EventPage& page)
{
    return cursor.ReadI32(page.headNumber) && cursor.ReadString32(page.graphicName) &&
           cursor.ReadU8(page.direction) && cursor.ReadU8(page.pattern) && cursor.ReadU8(page.opacity) &&
           cursor.ReadU8(page.pageByte3);
}

void WritePageHead(DataFileBodyWriter& writer, const EventPage& page)
{
    writer.I32(page.headNumber);
    writer.String32(page.graphicName);
    writer.U8(page.direction);
    writer.U8(page.pattern);
    writer.U8(page.opacity);
    writer.U8(page.pageByte3);
}

bool ReadPageConditions(DataFileCursor& cursor, PageConditions& conditions)
{
    // These reads are not chained. The result comes from the cursor's failure state, checked once
    // at the end.
    cursor.ReadU8(conditions.triggerKind);
    for (std::uint8_t& op : conditions.ops) {
        cursor.ReadU8(op);
    }
    for (std::int32_t& id : conditions.left) {
        cursor.ReadI32(id);
    }
    for (std::int32_t& id : conditions.right) {
        cursor.ReadI32(id);
    }
    return !cursor.Failed();
}

void WritePageConditions(DataFileBodyWriter& writer, const PageConditions& conditions)
{
    writer.U8(conditions.triggerKind);
    for (std::uint8_t op : conditions.ops) {
        writer.U8(op);
    }
    for (std::int32_t id : conditions.left) {
        writer.I32(id);
    }
    for (std::int32_t id : conditions.right) {
        writer.I32(id);
    }
}

bool ReadEventPage(DataFileCursor& cursor, EventPage& page)
{
    // The order mirrors WriteEventPage. commandCount is read before the list so that
    // ReadCommandList can use it.
    return SkipTag(cursor) && ReadPageHead(cursor, page) && ReadPageConditions(cursor, page.conditions) &&
           ReadMoveRoute(cursor, page.route) && cursor.ReadI32(page.commandCount) &&
           ReadCommandList(cursor, page.commandCount, page.commands) &&
           ReadByteList(cursor, page.optionBytes) && SkipTag(cursor);
}

void WriteEventPage(DataFileBodyWriter& writer, const EventPage& page)
{
    writer.U8(kTagPage);
    WritePageHead(writer, page);
    WritePageConditions(writer, page.conditions);
    WriteMoveRoute(writer, page.route);
    // The stored count is always the list's length, whatever the page's own count says.
    if (page.commands.size() > 0x7FFFFFFFu) {
        writer.MarkFailed();
        return;
    }
    writer.I32(static_cast<std::int32_t>(page.commands.size()));
    for (const EventCommand& command : page.commands) {
        WriteCommandRecord(writer, command);
    }
    WriteByteList(writer, page.optionBytes);
    writer.U8(kTagPageEnd);
}

bool ReadMapEventRecord(DataFileCursor& cursor, MapEventRecord& record)
{
    // pageCount is bounded against the remaining bytes before any page is added. Example: 690
    // bytes left allows at most 10 pages of 69.
    if (!SkipTag(cursor) || !ReadMapEventHead(cursor, record) || !ReadByteList(cursor, record.extraBytes) ||
        !cursor.CheckCount(record.pageCount, kMinPageBytes)) {
        return false;
    }
    // The first page is read into the record's default page; a count of 0 leaves it there.
    for (std::int32_t i = 0; i < record.pageCount; ++i) {
        if (i > 0) {
            // The record starts with one default page, so only pages after the first are appended.
            record.pages.emplace_back();
        }
        if (!ReadEventPage(cursor, record.pages[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    // This consumes the event's end tag.
    return SkipTag(cursor);
}

void WriteMapEventRecord(DataFileBodyWriter& writer, const MapEventRecord& record)
{
    // Never more pages than the record holds; a count of 0 with its one default page stays 0.
    const std::int32_t pageCount = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(record.pageCount, 0, static_cast<std::int64_t>(record.pages.size())));
    writer.U8(kTagEvent);
    WriteMapEventHead(writer, record, pageCount);
    WriteByteList(writer, record.extraBytes);
    // Exactly pageCount pages are written, so the stored count and the pages agree when read back.
    for (std::int32_t i = 0; i < pageCount; ++i) {
        WriteEventPage(writer, record.pages[static_cast<std::size_t>(i)]);
    }
    writer.U8(kTagEventEnd);
}

DataFileResult ParseMapFile(MapData& mapData, std::string_view fileName, std::span<std::uint8_t> file)
{
    const auto finish = [fileName](DataFileOutcome outcome) {
        return MakeDataFileResult(DataFileKind::kMap, outcome, fileName);
    };
    // Everything is reset before reading, so a failed parse leaves an empty map with cleared
    // layers, not a mix of old and new data.
    mapData.eventIdInUse.fill(0);
    mapData.header = MapHeader{};
    for (TileLayer& layer : mapData.tiles) {
        layer.clear();
    }
    mapData.events.clear();

    DataFileHeader header;
    if (!UnscrambleDataFile(file, kLongDataFileHeader, header)) {
        return finish(DataFileOutcome::kBroken);
    }
    DataFileCursor cursor(file, kLongDataFileHeader);
    std::int32_t formatNumber = 0;  // kept by the format, used by nothing
    // The format number is read and dropped.
    if (!cursor.ReadI32(formatNumber) || !SkipTag(cursor) || !ReadMapHeader(cursor, mapData.header)) {
        return finish(DataFileOutcome::kBroken);
    }
    const std::int64_t width = mapData.header.width;
    const std::int64_t height = mapData.header.height;
    // Both below 2^31, so width * height stays below 2^62; the layers take 12 bytes a cell.
    if (width < 1 || height < 1 || width * height > cursor.Remaining() / 12) {
        // The header is zeroed so it never claims a size that the cleared layers do not have.
        mapData.header.width = 0;
        mapData.header.height = 0;
        return finish(DataFileOutcome::kBroken);
    }
    // The order is layer, then x, then y, matching BuildMapFileBody. Unchecked reads are covered
    // by the 12-bytes-a-cell test above. Example: a 100 × 100 map needs 120000 bytes.
    ResizeMapTiles(mapData, true, 0, 0);
    for (TileLayer& layer : mapData.tiles) {
        for (auto& column : layer) {
            for (std::int32_t& tile : column) {
                cursor.ReadI32(tile);
            }
        }
    }
    if (!cursor.CheckCount(mapData.header.eventCount, kMinEventBytes)) {
        return finish(DataFileOutcome::kBroken);
    }
    for (std::int32_t i = 0; i < mapData.header.eventCount; ++i) {
        // Each event starts with id -1 and takes the stored id from its record.
        mapData.events.emplace_back(-1);
        if (!ReadMapEventRecord(cursor, mapData.events.back())) {
            return finish(DataFileOutcome::kBroken);
        }
        // Duplicate ids mark the same byte. Ids outside 0 to 1023 are ignored by MarkEventIdInUse.
        MarkEventIdInUse(mapData, mapData.events.back().id, true);
    }
    if (!SkipTag(cursor)) {
        return finish(DataFileOutcome::kBroken);
    }
    // Only the bytes up to the cursor are verified. A mismatch is reported as tampered, not
    // broken, and the data already read stays in mapData.
    if (!VerifyDataFile(file, kLongDataFileHeader, cursor.Position(), header)) {
        return finish(DataFileOutcome::kTampered);
    }
    return finish(DataFileOutcome::kRead);
}

bool BuildMapFileBody(const MapData& mapData, DataFileBodyWriter& writer)
{
    // The build is refused before anything is written.
    if (!TilesMatchHeader(mapData) || mapData.events.size() > 0x7FFFFFFFu) {
        return false;
    }
    writer.I32(kFormatNumber);
    writer.U8(kTagMap);
    MapHeader header = mapData.header;
    // The count is taken from the list itself, so the reader's event count always matches the
    // records that follow.
    header.eventCount = static_cast<std::int32_t>(mapData.events.size());
    WriteMapHeader(writer, header);
    for (const TileLayer& layer : mapData.tiles) {
        for (const auto& column : layer) {
            for (std::int32_t tile : column) {
                writer.I32(tile);
            }
        }
    }
    for (const MapEventRecord& record : mapData.events) {
        WriteMapEventRecord(writer, record);
    }
    writer.U8(kTagFileEnd);
    // The writer's failure flag also covers oversized byte and command lists caught inside the
    // record writers.
    return !writer.Failed();
}

