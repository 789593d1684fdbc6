// Reading a map file through the library's file layer.
#include <vector>

#include "engine/data/data_file_reader.h"
#include "engine/map/map_file.h"

// Reads the file whole into a local buffer; a missing or unreadable file becomes a map result
// here, and only a fully read file reaches the parser.
DataFileResult ReadMapFile(MapData& mapData, std::string_view fileName)
{
    std::vector<std::uint8_t> bytes;
    switch (ReadWholeDataFile(DataFilePath(fileName), bytes)) {
    case DataFileReadResult::kMissing:
        return MakeDataFileResult(DataFileKind::kMap, DataFileOutcome::kMissing, fileName);
    case DataFileReadResult::kBroken:
        return MakeDataFileResult(DataFileKind::kMap, DataFileOutcome::kBroken, fileName);
    case DataFileReadResult::kRead:
        break;
    }
    // ParseMapFile unscrambles `bytes` in place, so the buffer must be writable.
    return ParseMapFile(mapData, fileName, bytes);
}
