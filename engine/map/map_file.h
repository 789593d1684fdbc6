// Map files: one map in the engine's data-file form (20-byte header, scrambled body). The
// current map reads one when a map is entered; the writer is the reader's counterpart for an
// editor, tests and the demo game. Records are read over the bounded cursor: a body that does
// not follow the layout is refused, never read past.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/data_file_body_writer.h"
#include "engine/base/data_file_cursor.h"
#include "engine/data/data_file_result.h"
#include "engine/map/map_data.h"

// Reads the map file `fileName` (relative to the data folder; it may lie in an archive).
// Missing, broken or tampered as the parser finds it; the game cannot go on with any of these.
DataFileResult ReadMapFile(MapData& mapData, std::string_view fileName);

// Writes `mapData` as the map file `fileName` (relative to the data folder). The old file is
// replaced only once the new one is whole: false, with the old file untouched, when the map
// cannot be stored (a record the layout cannot hold) or the file cannot be written.
bool WriteMapFile(const MapData& mapData, std::string_view fileName);

// Parses a whole map file held in `file` (unscrambled in place). Broken when the file is shorter
// than its header, has a size below 1 cell, counts the bytes cannot hold, or a body that ends
// early; tampered on a check-byte mismatch; `mapData` then holds what was read so far.
// `fileName` only names the file in the result.
DataFileResult ParseMapFile(MapData& mapData, std::string_view fileName, std::span<std::uint8_t> file);

// The plain body of a map file (the bytes behind the header); false when the map cannot be
// stored: tiles that do not match the header's size, or a record the layout cannot hold.
bool BuildMapFileBody(const MapData& mapData, DataFileBodyWriter& writer);

// Record readers and writers at the cursor, in the map file's layout.
bool ReadMapHeader(DataFileCursor& cursor, MapHeader& header);
void WriteMapHeader(DataFileBodyWriter& writer, const MapHeader& header);
bool ReadMapEventRecord(DataFileCursor& cursor, MapEventRecord& record);
void WriteMapEventRecord(DataFileBodyWriter& writer, const MapEventRecord& record);
bool ReadMapEventHead(DataFileCursor& cursor, MapEventRecord& record);
void WriteMapEventHead(DataFileBodyWriter& writer, const MapEventRecord& record, std::int32_t pageCount);
bool ReadEventPage(DataFileCursor& cursor, EventPage& page);
void WriteEventPage(DataFileBodyWriter& writer, const EventPage& page);
bool ReadPageHead(DataFileCursor& cursor, EventPage& page);
void WritePageHead(DataFileBodyWriter& writer, const EventPage& page);
bool ReadPageConditions(DataFileCursor& cursor, PageConditions& conditions);
void WritePageConditions(DataFileBodyWriter& writer, const PageConditions& conditions);

