// The common-event file "BasicData\CommonEvent.dat": a 10-byte data-file header, the marker
// 0x8F, a count, the records in id order and the marker 0x8F again. Read once at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/data/common_event.h"
#include "engine/data/data_file_result.h"
#include "engine/base/data_file_cursor.h"

inline constexpr std::uint8_t kCommonEventFileMarker = 0x8F;
inline constexpr std::uint8_t kCommonEventRecordEnd = 0x8E;

// Loads `fileName` (relative to the data folder) into `list`, emptied first. Missing when the
// file cannot be opened; refused when its first or last marker is wrong; broken when its body
// ends early or holds an impossible count; tampered on a check-byte mismatch. The list then
// holds what was read so far. Records read on past a wrong closing byte are counted.
DataFileResult LoadCommonEvents(CommonEventList& list, std::string_view fileName);

// The same over a whole file held in `file` (unscrambled in place); the list is emptied first.
DataFileResult ParseCommonEventFile(CommonEventList& list, std::string_view fileName, std::span<std::uint8_t> file);

// Reads one record at the cursor; false when the bytes run out. A wrong closing byte sets
// `closingByteWrong`, and the record still counts as read.
bool ReadCommonEvent(DataFileCursor& cursor, CommonEvent& record, bool& closingByteWrong);

